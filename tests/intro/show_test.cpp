// The whole show on the virtual machine: the frames each step spends, the values handed from
// scene to scene, the screen after chosen steps, and the time line against the song.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "intro/intro.h"
#include "platform/virtual/virtual_machine.h"
#include "support/temp_dir.h"

namespace {

using platform::VirtualMachine;

// What the show looked like as each step began.
struct StepRecord {
    std::int64_t time = 0;  // virtual machine units
    std::int64_t retrace = 0;
    core::State state;
    music::Position song;
    platform::FrameBuffer screen{};
};

struct ShowRun {
    int exitCode = -1;
    std::map<int, StepRecord> steps;  // 1..36
    std::string console;
    std::vector<std::uint64_t> hashes;
    std::int64_t audioStart = 0;
    bool leftNothing = false;
};

ShowRun runShow(std::vector<platform::Key> keys, int extraRetracesPerFrame = 0) {
    support::TempDir dir;
    VirtualMachine vm({.keys = std::move(keys),
                       .timeOfDay = {.hours = 21, .minutes = 30, .seconds = 15, .hundredths = 42},
                       .directory = dir.path(),
                       .extraRetracesPerFrame = extraRetracesPerFrame});
    ShowRun run;
    run.exitCode =
        intro::runIntro(vm, [&](int step, const core::State& state, music::Position song) {
            run.steps[step] = {vm.now(), vm.retrace(), state, song, vm.frameBuffer()};
        });
    run.console = vm.console();
    run.hashes = vm.scanoutHashes();
    run.audioStart = vm.audioStart();
    run.leftNothing = dir.empty();
    return run;
}

std::vector<platform::Key> typed(std::string_view text) {
    std::vector<platform::Key> keys;
    for (char c : text)
        keys.push_back({.byte = static_cast<std::uint8_t>(c)});
    return keys;
}

const ShowRun& show() {
    static const ShowRun run = runShow(typed("n2"));
    return run;
}

constexpr std::string_view kFarewell =
    "\n Thanx for watching!! Don't take this intro too seriously!\n\n";

TEST(Show, RunsFromTheDialogToTheFarewellAndLeavesNothing) {
    EXPECT_EQ(show().exitCode, 0);
    EXPECT_TRUE(show().console.ends_with(kFarewell));
    EXPECT_TRUE(show().leftNothing);
    EXPECT_EQ(show().steps.size(), 36u);
}

TEST(Show, EveryPacedStepSpendsItsFrames) {
    const std::map<int, int> frames{{2, 1},   {4, 1},    {6, 1},    {7, 160},  {8, 200},
                                    {9, 36},  {11, 401}, {12, 200}, {13, 160}, {15, 64},
                                    {16, 1},  {17, 72},  {18, 871}, {20, 121}, {22, 70},
                                    {24, 75}, {29, 19},  {31, 160}, {32, 880}, {35, 160}};
    for (const auto& [step, count] : frames) {
        const auto& steps = show().steps;
        EXPECT_EQ(steps.at(step + 1).retrace - steps.at(step).retrace, count) << "step " << step;
    }
    for (int step : {14, 19, 21, 25, 26, 33}) {  // no frame at all
        EXPECT_EQ(show().steps.at(step + 1).time, show().steps.at(step).time) << "step " << step;
    }
}

TEST(Show, ScenesHandTheirValuesOn) {
    const auto& steps = show().steps;
    EXPECT_EQ(steps.at(18).state.apux, 0);
    EXPECT_EQ(steps.at(18).state.apuy, 40);
    const core::State& figure = steps.at(32).state;
    EXPECT_EQ(figure.i, 18);
    EXPECT_EQ(figure.kx, 151);
    EXPECT_EQ(figure.ky, 151);
    EXPECT_EQ(figure.kz, 151);
    EXPECT_EQ(steps.at(33).state.i, 800);
    EXPECT_EQ(steps.at(33).state.kx, 311);
    const core::State& fade = steps.at(29).state;  // the targets set by the page's colours
    EXPECT_EQ((core::Rgb{fade.apured, fade.apugreen, fade.apublue}), (core::Rgb{34, 15, 20}));
    EXPECT_EQ((core::Rgb{fade.apured2, fade.apugreen2, fade.apublue2}), (core::Rgb{0, 26, 28}));
    // The wave levels move on through the three wavy wipes: the curtains leave y0 + 120.
    EXPECT_EQ(steps.at(21).state.ylarivi[0], steps.at(21).state.alarivi[0] - 27 + 120);
    EXPECT_EQ(steps.at(32).state.xhc, 0);  // wipe 9 sets it
    EXPECT_EQ(steps.at(19).state.xlc, 10);
}

TEST(Show, ScreenAfterTheFillingWipes) {
    const auto all = [](const platform::FrameBuffer& fb, int first, int last, std::uint8_t c) {
        for (int i = first * 320; i < (last + 1) * 320; ++i)
            if (fb[i] != c)
                return false;
        return true;
    };
    EXPECT_TRUE(all(show().steps.at(21).screen, 0, 199, 2));   // after wipe 6
    EXPECT_TRUE(all(show().steps.at(32).screen, 20, 178, 8));  // after wipe 9
    EXPECT_TRUE(all(show().steps.at(36).screen, 0, 199, 0));   // after wipe 10
}

TEST(Show, StopComesInTheLastPatternOfTheFirstRun) {
    EXPECT_EQ(show().steps.at(36).song.order, 9);
}

TEST(Show, FramesAreExactlyAsRecorded) {
    // Scanout hashes of the run above at frames from every stretch of the show (the shut eye,
    // the squash, the title, the cross sweep, the fade, the dots, the tongue, the dissolve, the
    // figure, the closing line, the last wipe): any change to any scene shows here.
    const std::map<std::size_t, std::uint64_t> expected{
        {130, 0x2bfae0b684493da5ull},  {500, 0x92835eb175a6741eull},  {630, 0x359c80d58857aff8ull},
        {1100, 0x0a64511b77672c8aull}, {1760, 0x72f8cc7839165819ull}, {2300, 0x09581d0034b3ca11ull},
        {2950, 0xf650c3cf99456203ull}, {3200, 0x7eb5c6ed6ffd1d31ull}, {4000, 0x280922f730b83b99ull},
        {4550, 0xcbb9898d3dc340e6ull}, {4700, 0x3bfecdd63b1ffc91ull},
    };
    for (const auto& [frame, hash] : expected)
        EXPECT_EQ(show().hashes.at(frame), hash) << "frame " << frame;
}

TEST(Show, KeysPressedDuringTheShowChangeNothing) {
    const ShowRun pressed = runShow(typed("n2 yn\x1b\r12qQ"));
    EXPECT_EQ(pressed.hashes, show().hashes);
}

// ---- The time line against the song ---------------------------------------------------------
// The song plays rows of 6 and 5 ticks alternately at 51 ticks a second, 352 ticks a pattern.

constexpr std::int64_t kUnitsPerRetrace = VirtualMachine::kUnitsPerRetrace;

std::int64_t rowTick(int order, int row) {
    return order * 352 + 6 * ((row + 1) / 2) + 5 * (row / 2);
}

std::int64_t songTime(std::int64_t audioStart, std::int64_t tick) {
    return audioStart + tick * VirtualMachine::kUnitsPerSecond / 51;
}

// The script's time line computed from its frame counts and the song's row times: paced steps
// add whole retraces, waits run to the start of the awaited row.
class TimeLine {
  public:
    TimeLine(std::int64_t audioStart, std::int64_t now) : audioStart_(audioStart), now_(now) {}
    std::int64_t now() const { return now_; }
    void frames(int n) { now_ = (now_ / kUnitsPerRetrace + n) * kUnitsPerRetrace; }
    void delayMs(int ms) { now_ += ms * VirtualMachine::kUnitsPerSecond / 1000; }
    void rowChanges(int n) {
        std::int64_t tick = currentTick();
        for (int k = 0; k < n; ++k)
            tick = nextRowTick(tick);
        now_ = songTime(audioStart_, tick);
    }
    void rowsAhead(int n) { rowChanges(n); }  // rows run on one by one: n rows on is n changes

  private:
    std::int64_t currentTick() const {
        return (now_ - audioStart_) * 51 / VirtualMachine::kUnitsPerSecond;
    }
    static std::int64_t nextRowTick(std::int64_t tick) {
        const std::int64_t pattern = tick / 352 * 352;
        for (int row = 0; row < 64; ++row)
            if (pattern + rowTick(0, row) > tick)
                return pattern + rowTick(0, row);
        return pattern + 352;
    }
    std::int64_t audioStart_;
    std::int64_t now_;
};

constexpr std::int64_t kFewFrames = 3 * kUnitsPerRetrace;

TEST(Show, KeepsInStepWithTheSong) {
    const ShowRun& run = show();
    const std::int64_t a = run.audioStart;
    // The eye blink ends on row 32 of position 0, and the wait of step 10 when position 2 begins.
    EXPECT_NEAR(run.steps.at(6).time, songTime(a, rowTick(0, 32)), kUnitsPerRetrace);
    EXPECT_NEAR(run.steps.at(11).time, songTime(a, rowTick(2, 0)), kUnitsPerRetrace);

    TimeLine t(a, run.steps.at(11).time);
    t.frames(401 + 200 + 160 + 64 + 1 + 72 + 871 + 121 + 70);
    for (int cycle = 0; cycle < 2; ++cycle) {  // the tongue
        t.rowChanges(4);
        t.frames(1);
        t.rowsAhead(4);
        t.frames(1);
        t.rowsAhead(2);
        t.frames(1);
    }
    t.frames(75);
    const std::int64_t pageShown =
        100 * VirtualMachine::kUnitsPerSecond / 1000 + 32 * kUnitsPerRetrace;
    t.delayMs(100);
    t.frames(32);  // the dissolve, shown building up
    t.rowChanges(16);
    t.frames(19);
    t.rowChanges(16);
    t.frames(160);
    EXPECT_NEAR(run.steps.at(32).time, t.now(), kFewFrames);
    t.frames(880);
    EXPECT_NEAR(run.steps.at(33).time, t.now(), kFewFrames);
    EXPECT_NEAR(static_cast<double>(t.now() - a) / VirtualMachine::kUnitsPerSecond, 64.0, 1.0);
    t.rowChanges(16);
    t.frames(160);
    EXPECT_NEAR(run.steps.at(36).time, t.now(), kFewFrames);
    // Without the dissolve's time on screen the ending would come about 68 s into the song.
    const double ending =
        static_cast<double>(t.now() - pageShown - a) / VirtualMachine::kUnitsPerSecond;
    EXPECT_NEAR(ending, 68.0, 1.0);
}

TEST(Show, SlowMachineStillEndsInOrder) {
    const ShowRun slow = runShow(typed("n2"), /*extraRetracesPerFrame=*/1);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_TRUE(slow.console.ends_with(kFarewell));
    // Position 2 has begun before step 10, which so takes no time.
    EXPECT_GE(slow.steps.at(10).song.order, 2);
    EXPECT_EQ(slow.steps.at(11).time, slow.steps.at(10).time);
    EXPECT_EQ(slow.steps.size(), 36u);
}

}  // namespace
