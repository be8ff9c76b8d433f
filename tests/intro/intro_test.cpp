// The main routine around the show: what it leaves behind and how it ends.
#include "intro/intro.h"

#include <gtest/gtest.h>

#include <fstream>

#include "machines/virtual/virtual_machine.h"
#include "support/keys.h"
#include "support/run_limit.h"
#include "support/temp_dir.h"

namespace {

constexpr std::string_view kFarewell =
    "\n Thanx for watching!! Don't take this intro too seriously!\n\n";

using support::typed;

TEST(Intro, AnExistingXIsLeftAsItWasAndNothingElseRemains) {
    support::TempDir dir;
    { std::ofstream(dir.path() / "x") << "someone's notes"; }
    support::LimitedMachine machine(
        {.keys = typed("n4"), .directory = dir.path().string(), .recordScanouts = false});
    platform::VirtualMachine& vm = machine.vm;
    EXPECT_EQ(intro::runIntro(vm), 0);
    std::ifstream in(dir.path() / "x");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Intro, ClosingTheWindowEndsTheShowLikeItsEnd) {
    // At the title screen, during the picture's set-up and during a music wait.
    for (const std::int64_t retrace : {700, 1, 100}) {
        SCOPED_TRACE(retrace);
        support::TempDir dir;
        platform::VirtualMachine vm(
            {.keys = typed("n2"), .directory = dir.path().string(), .quitAtRetrace = retrace});
        EXPECT_EQ(intro::runIntro(vm), 0);
        EXPECT_TRUE(vm.console().ends_with(kFarewell));
        EXPECT_FALSE(vm.inGraphicsMode());
        EXPECT_FALSE(vm.audioRunning());
        EXPECT_TRUE(dir.empty());
        EXPECT_LE(vm.retrace(), retrace);
    }
}

TEST(Intro, TheCardIsHeardAndAPortGivenByHandIsNot) {
    for (const bool card : {true, false}) {
        support::TempDir dir;
        platform::VirtualMachine vm({.keys = typed(card ? "y" : "n3"),
                                     .environment = {{"ULTRASND", "240,1,1,5,5"}},
                                     .directory = dir.path().string(),
                                     .quitAtRetrace = 200});
        EXPECT_EQ(intro::runIntro(vm), 0);
        EXPECT_EQ(vm.audioDevice(), card);
    }
}

TEST(Intro, AFailedDeletionIsNotReportedAndLeavesTheOneByteFile) {
    support::TempDir dir;
    support::LimitedMachine machine({.keys = typed("n2"),
                                     .directory = dir.path().string(),
                                     .fileFaults = {{platform::FileOperation::Remove, "x", 5}},
                                     .recordScanouts = false});
    platform::VirtualMachine& vm = machine.vm;
    EXPECT_EQ(intro::runIntro(vm), 0);
    EXPECT_TRUE(vm.console().ends_with(kFarewell));
    std::ifstream in(dir.path() / "x", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(1, '\x01'));
}

// Someone with write access to the folder puts a hard link to another file at the module's name
// while the player loads it: the hand-off empties the module through the handle that wrote it,
// and the other file keeps what it holds.
TEST(Intro, TheHandOffNeverWritesAFilePlantedAtTheModulesName) {
    support::TempDir dir;
    { std::ofstream(dir.path() / "notes") << "someone's notes"; }
    bool planted = false;
    platform::VirtualMachine vm({.keys = typed("n2"),
                                 .directory = dir.path().string(),
                                 .recordScanouts = false,
                                 .quitAtRetrace = 200,
                                 .onFileRead = [&](std::string_view) {
                                     std::error_code error;
                                     std::filesystem::remove(dir.path() / "x", error);
                                     std::filesystem::create_hard_link(dir.path() / "notes",
                                                                       dir.path() / "x", error);
                                     planted = !error;
                                 }});
    EXPECT_EQ(intro::runIntro(vm), 0);
    if (!planted)  // the name of a file removed while open stays taken until it is closed
        GTEST_SKIP() << "this system keeps an open file's name (wine, older Windows)";
    std::ifstream in(dir.path() / "notes");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes");
}

// The window and the sound device are where a library may end the process (a window system
// that dies while the window opens, a sound server without a device): the module file is gone
// before either is asked for.
TEST(Intro, TheModuleFileIsGoneBeforeTheWindowAndTheSoundStart) {
    for (const bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "port");
        support::TempDir dir;
        int filesAtFirstScanout = -1;
        int filesAtSoundStart = -1;
        const auto files = [&] {
            return static_cast<int>(
                std::distance(std::filesystem::directory_iterator(dir.path()), {}));
        };
        platform::VirtualMachine vm(
            {.keys = typed(card ? "y" : "n2"),
             .environment = {{"ULTRASND", "220"}},
             .directory = dir.path().string(),
             .recordScanouts = false,
             .quitAtRetrace = 100,
             .onScanout =
                 [&](std::int64_t, const platform::Scanout&) {
                     if (filesAtFirstScanout < 0)
                         filesAtFirstScanout = files();
                 },
             .onAudioStart = [&](std::int64_t,
                                 platform::AudioOutput) { filesAtSoundStart = files(); }});
        EXPECT_EQ(intro::runIntro(vm), 0);
        EXPECT_EQ(filesAtFirstScanout, 0);
        EXPECT_EQ(filesAtSoundStart, 0);
    }
}

TEST(Intro, APlayerThatCannotStartLeavesNoModuleFile) {
    support::TempDir dir;
    platform::VirtualMachine vm({.keys = typed("n2"),
                                 .directory = dir.path().string(),
                                 .fileFaults = {{platform::FileOperation::Read, "x", 2}}});
    EXPECT_EQ(intro::runIntro(vm), 1);
    EXPECT_TRUE(vm.console().ends_with("Couldn't Find Module File!"));
    EXPECT_TRUE(dir.empty());
}

TEST(Intro, RefusalsEndBeforeTheWindowOpens) {
    support::TempDir dir;
    platform::VirtualMachine noSpace(
        {.keys = typed("n1"), .freeSpace = 100, .directory = dir.path().string()});
    EXPECT_EQ(intro::runIntro(noSpace), 0);
    EXPECT_TRUE(noSpace.scanoutHashes().empty());
    EXPECT_TRUE(dir.empty());
    platform::VirtualMachine noCard({.keys = typed("Y"), .directory = dir.path().string()});
    EXPECT_EQ(intro::runIntro(noCard), 0);
    EXPECT_TRUE(noCard.console().ends_with("Couldn't find ULTRASND environment variable!\n\n"));
}

}  // namespace
