#include "intro/dialog.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/assets.h"
#include "core/exit.h"
#include "platform/virtual/virtual_machine.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/temp_dir.h"

namespace {

using platform::Key;

using support::fileBytes;
using support::typed;

constexpr std::string_view kQuestion = "\nHave you got GUS installed in your computer? (Y/N)";
constexpr std::string_view kPortText =
    "\n\nDamn! You'll miss a lot! Now, enter a free base\n"
    "address for the player.. Type in the 'x' only.\n"
    "(2x0h x=2 220h) X must be between 1-6.\n\n";

struct DialogCase {
    const char* name;
    std::vector<Key> keys;
    std::map<std::string, std::string> environment;
    std::string console;  // everything printed by the question and the port choice
    int exitCode;         // -1: the dialog goes on
    bool gushere;
    std::uint16_t xhc;
};

class DialogTranscript : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTranscript, PrintsAndDecides) {
    const DialogCase& c = GetParam();
    platform::VirtualMachine vm({.keys = c.keys, .environment = c.environment});
    core::State state;
    int exitCode = -1;
    try {
        intro::askSoundCard(vm, state);
    } catch (const core::ProgramExit& exit) {
        exitCode = exit.code;
    }
    EXPECT_EQ(vm.console(), c.console);
    EXPECT_EQ(exitCode, c.exitCode);
    if (exitCode == -1) {
        EXPECT_EQ(state.gushere, c.gushere);
        EXPECT_EQ(state.xhc, c.xhc);
    }
}

const std::string q(kQuestion);
const std::map<std::string, std::string> kCard{{"ULTRASND", "220,1,1,5,5"}};
const std::string kNoVariable = "\n\nCouldn't find ULTRASND environment variable!\n\n";

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogTranscript,
    testing::Values(
        DialogCase{"YesWithCard", typed("Y"), kCard, q, -1, true, 0},
        DialogCase{"LowerCaseYes", typed("y"), kCard, q, -1, true, 0},
        DialogCase{"YesWithoutVariable", typed("Y"), {}, q + kNoVariable, 0, false, 0},
        DialogCase{
            "YesWithEmptyVariable", typed("Y"), {{"ULTRASND", ""}}, q + kNoVariable, 0, false, 0},
        DialogCase{"VariableNameIsUpperCase",
                   typed("Y"),
                   {{"ultrasnd", "220"}},
                   q + kNoVariable,
                   0,
                   false,
                   0},
        DialogCase{"NoThenTwo", typed("N2"), {}, q + std::string(kPortText), -1, false, 0x220},
        DialogCase{"PortKeysOutsideOneToSixIgnored",
                   typed("n073"),
                   {},
                   q + std::string(kPortText),
                   -1,
                   false,
                   0x230},
        DialogCase{"OtherKeyRepeatsQuestion", typed("aY"), kCard, q + q, -1, true, 0},
        // An extended key: its zero byte repeats the question, its scan code 59h answers yes.
        DialogCase{"ExtendedKeyScanCodeY",
                   {{Key::Kind::Byte, 0}, {Key::Kind::Byte, 0x59}},
                   kCard,
                   q + q,
                   -1,
                   true,
                   0},
        DialogCase{"BreakAtQuestion", {{Key::Kind::Break, 0}}, {}, q + "^C\n", 255, false, 0},
        DialogCase{"BreakAtPort",
                   {{Key::Kind::Byte, 'N'}, {Key::Kind::Break, 0}},
                   {},
                   q + std::string(kPortText) + "^C\n",
                   255,
                   false,
                   0},
        DialogCase{"InputEndsAtQuestion", {}, {}, q, 1, false, 0},
        DialogCase{"InputEndsAtPort", typed("N9"), {}, q + std::string(kPortText), 1, false, 0}),
    [](const auto& test) { return test.param.name; });

TEST(Dialog, InputEndingSaysSoOnTheErrorStream) {
    platform::VirtualMachine vm;
    core::State state;
    EXPECT_THROW(intro::askSoundCard(vm, state), core::ProgramExit);
    EXPECT_EQ(vm.errors(), "intro: the input ended while a key was awaited\n");
}

// ---- The disk check and the module file ------------------------------------------------------

struct Written {
    std::string console;
    int exitCode = -1;  // -1: written
    std::string name;
};

Written writeModule(const std::string& dir, std::int32_t freeSpace) {
    platform::VirtualMachine vm({.freeSpace = freeSpace, .directory = dir});
    Written w;
    try {
        const intro::ModuleFileOpen file = intro::writeModuleFile(vm);
        w.name = file.name;
        vm.closeFile(file.handle);
    } catch (const core::ProgramExit& exit) {
        w.exitCode = exit.code;
    }
    w.console = vm.console();
    return w;
}

const std::string kTune(assets::tune().begin(), assets::tune().end());
const std::string kNoSpace =
    "\nDecompressing..\nSorry, not enough free diskspace available!\n"
    "At least 25 000 bytes free diskspace needed to run this intro.\n";

TEST(ModuleFile, DiskCheckBoundary) {
    struct Case {
        std::int32_t free;
        bool passes;
    };
    for (const Case c : {Case{25000, true}, Case{24999, false}, Case{-1, false},
                         Case{std::numeric_limits<std::int32_t>::max(), true}}) {
        support::TempDir dir;
        const Written w = writeModule(dir.path(), c.free);
        SCOPED_TRACE(c.free);
        if (c.passes) {
            EXPECT_EQ(w.console, "\nDecompressing..");
            EXPECT_EQ(w.name, "x");
            EXPECT_EQ(fileBytes(dir.path() / "x"), kTune);
        } else {
            EXPECT_EQ(w.console, kNoSpace);
            EXPECT_EQ(w.exitCode, 0);
            EXPECT_TRUE(dir.empty());
        }
    }
}

TEST(ModuleFile, ExistingFilesAndLinksAreNeverTouched) {
    support::TempDir dir;
    { std::ofstream(dir.path() / "x") << "precious"; }
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "x.001");
    const Written w = writeModule(dir.path(), 1'000'000);
    EXPECT_EQ(w.name, "x.002");
    EXPECT_EQ(fileBytes(dir.path() / "x"), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
    EXPECT_EQ(fileBytes(dir.path() / "x.002"), kTune);
}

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
        const Written w = writeModule(dir.path(), 1'000'000);
        return w.console == "\nDecompressing..\nRuntime error 5\n" && w.exitCode == 5;
    }));
    EXPECT_TRUE(dir.empty());
}

TEST(ModuleFile, MissingDirectoryIsRuntimeError3) {
    const Written w = writeModule("/nonexistent-intro-dir/sub", 1'000'000);
    EXPECT_EQ(w.console, "\nDecompressing..\nRuntime error 3\n");
    EXPECT_EQ(w.exitCode, 3);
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
        const Written w = writeModule(dir.path(), 1'000'000);
        return w.console == "\nDecompressing..\nRuntime error 101\n" && w.exitCode == 101;
    }));
    EXPECT_TRUE(dir.empty());
}

}  // namespace
