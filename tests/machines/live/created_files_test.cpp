// What an emergency end (and the live machine's own removal) removes: a file the process created
// by the name it was created under, and only while that name still holds it.
#include "machines/live/ending/created_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Creates `name` in the current directory, as the live machine does, and notes it.
void createAndNote(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    platform::live::noteCreatedFile(name, platform::live::identityOfOpenFile(fd));
    ::close(fd);
}

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The held directory is the process's for good: the files are created and removed in a child.
TEST(CreatedFiles, ANameIsRemovedOnlyWhileItStillHoldsTheFileThatWasCreated) {
    support::TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(1);
        createAndNote("kept");   // still where it was made
        createAndNote("moved");  // moved away, and a file put in its place
        fs::rename("moved", "moved.away");
        std::ofstream("moved") << "planted";
        createAndNote("linked");  // moved away, and a link to it put in its place
        fs::rename("linked", "linked.away");
        fs::create_symlink("linked.away", "linked");
        const bool told = platform::live::stillHoldsWhatWasCreated("kept") &&
                          !platform::live::stillHoldsWhatWasCreated("moved") &&
                          !platform::live::stillHoldsWhatWasCreated("linked");
        platform::live::removeCreatedFiles();
        ::_exit(told ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(dir.path() / "kept"));
    EXPECT_EQ(contents(dir.path() / "moved"), "planted");
    EXPECT_TRUE(fs::exists(dir.path() / "moved.away"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "linked"));
    EXPECT_TRUE(fs::exists(dir.path() / "linked.away"));
}

}  // namespace
