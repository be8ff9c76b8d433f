// The module file's failures that need a process of their own: another user's rights, a
// file-size limit.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "intro/module_file_rig.h"
#include "support/temp_dir.h"

namespace {

using intro_test::writeModule;
using intro_test::Written;

// Whether `check` holds in a child process, which may change its own identity and limits.
bool holdsInAChild(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0)
        _exit(check() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(ModuleFile, UnwritableDirectoryIsRuntimeError5) {
    support::TempDir dir;
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Permission bits do not stop root, so the check runs in a child that drops to nobody, with
    // no supplementary group left that could own the folder.
    EXPECT_TRUE(holdsInAChild([&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return false;
        const Written w = writeModule(dir.path().string(), 1'000'000);
        return w.console == "\nDecompressing..\nRuntime error 5\n" && w.exitCode == 5;
    }));
    EXPECT_TRUE(dir.empty());
}

TEST(ModuleFile, AFileSizeLimitIsDiskWriteErrorAndLeavesNothing) {
    support::TempDir dir;
    // A file-size limit of 20 KiB, below the module's size, stands for a disk that fills up
    // during the write: the write stores 20,480 bytes, the next fails with EFBIG (the signal the
    // limit raises ignored, as the live machine does).
    EXPECT_TRUE(holdsInAChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 20480, .rlim_max = 20480};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        const Written w = writeModule(dir.path().string(), 1'000'000);
        return w.console == "\nDecompressing..\nRuntime error 101\n" && w.exitCode == 101;
    }));
    EXPECT_TRUE(dir.empty());
}

}  // namespace
