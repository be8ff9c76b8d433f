// Finding the helper programs: an executable file, never a folder, never for an empty name.
#include "capture/subprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FindExecutable, FindsOnlyExecutableFiles) {
    const support::TempDir folder;
    const fs::path first = folder.path() / "first";
    const fs::path second = folder.path() / "second";
    fs::create_directories(first / "tool");  // a folder of that name comes first in PATH
    fs::create_directory(second);
    std::ofstream(second / "tool") << "#!/bin/sh\n";
    fs::permissions(second / "tool", fs::perms::owner_all);
    std::ofstream(second / "plain") << "text";
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    ::setenv("PATH", (first.string() + ":" + second.string()).c_str(), 1);
    EXPECT_EQ(capture::findExecutable("tool"), (second / "tool").string());
    EXPECT_EQ(capture::findExecutable(""), std::nullopt);
    EXPECT_EQ(capture::findExecutable("plain"), std::nullopt);
    EXPECT_EQ(capture::findExecutable((first / "tool").string()), std::nullopt);
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
