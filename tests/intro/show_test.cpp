// The whole show on the virtual machine: the frames each step spends, the values handed from
// scene to scene, the screen after chosen steps, and the time line against the song.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"
#include "support/keys.h"
#include "support/run_limit.h"
#include "support/temp_dir.h"

namespace {

using platform::VirtualMachine;
using support::typed;
constexpr std::int64_t kUnitsPerRetrace = VirtualMachine::kUnitsPerRetrace;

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
    std::map<std::string, StepRecord, std::less<>> steps;  // by name, and the ending
    std::string console;
    std::vector<std::uint64_t> hashes;
    std::vector<std::int64_t> hashRetraces;  // the retrace of each hash
    std::int64_t audioStart = 0;
    bool leftNothing = false;
};

ShowRun runShow(std::vector<platform::Key> keys, int extraRetracesPerFrame = 0) {
    support::TempDir dir;
    support::LimitedMachine machine(
        {.keys = std::move(keys),
         .timeOfDay = {.hours = 21, .minutes = 30, .seconds = 15, .hundredths = 42},
         .directory = dir.path().string(),
         .extraRetracesPerFrame = extraRetracesPerFrame});
    VirtualMachine& vm = machine.vm;
    ShowRun run;
    run.exitCode = intro::runIntro(vm, [&](const intro::Step& step, const core::State& state,
                                           music::Position song) {
        run.steps[std::string(step.name)] = {vm.now(), vm.retrace(), state, song, vm.frameBuffer()};
    });
    run.console = vm.console();
    run.hashes = vm.scanoutHashes();
    run.hashRetraces = vm.scanoutRetraces();
    run.audioStart = vm.audioStart();
    run.leftNothing = dir.empty();
    return run;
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
    EXPECT_EQ(show().steps.size(), intro::steps().size() + 1);
}

TEST(Show, EveryStepTakesTheTimeItsPaceDeclares) {
    const auto& steps = show().steps;
    const auto all = intro::steps();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const intro::Step& step = all[k];
        const std::string_view next = k + 1 < all.size() ? all[k + 1].name : intro::kEnding.name;
        const auto begin = steps.find(step.name), end = steps.find(next);
        ASSERT_TRUE(begin != steps.end() && end != steps.end())
            << step.name << " or the step after it never began";
        if (step.pace.music)
            continue;  // until a row of the song: the time line below checks these
        const std::int64_t pause = step.pace.delay_ms * VirtualMachine::kUnitsPerSecond / 1000;
        if (step.pace.frames == 0)
            EXPECT_EQ(end->second.time, begin->second.time + pause) << step.name;
        else
            EXPECT_EQ(end->second.retrace - (begin->second.time + pause) / kUnitsPerRetrace,
                      step.pace.frames)
                << step.name;
    }
}

TEST(Show, ScenesHandTheirValuesOn) {
    const auto& steps = show().steps;
    EXPECT_EQ(steps.at("dot-object").state.apux, 0);
    EXPECT_EQ(steps.at("dot-object").state.apuy, 40);
    const core::State& figure = steps.at("figure").state;
    EXPECT_EQ(figure.i, 18);
    EXPECT_EQ(figure.kx, 151);
    EXPECT_EQ(figure.ky, 151);
    EXPECT_EQ(figure.kz, 151);
    EXPECT_EQ(steps.at("closing-line").state.i, 800);
    EXPECT_EQ(steps.at("closing-line").state.kx, 311);
    const core::State& fade =
        steps.at("greeting-fade").state;  // the targets set by the page's colours
    EXPECT_EQ((core::Rgb{fade.apured, fade.apugreen, fade.apublue}), (core::Rgb{34, 15, 20}));
    EXPECT_EQ((core::Rgb{fade.apured2, fade.apugreen2, fade.apublue2}), (core::Rgb{0, 26, 28}));
    // The wave levels move on through the three wavy wipes: the curtains leave y0 + 120.
    EXPECT_EQ(steps.at("cover-and-rebuild").state.ylarivi[0],
              steps.at("cover-and-rebuild").state.alarivi[0] - 27 + 120);
    EXPECT_EQ(steps.at("figure").state.xhc, 0);  // wipe 9 sets it
    EXPECT_EQ(steps.at("whiten-dot-colour").state.xlc, 10);
}

TEST(Show, ScreenAfterTheFillingWipes) {
    const auto all = [](const platform::FrameBuffer& fb, int first, int last, std::uint8_t c) {
        for (int i = first * 320; i < (last + 1) * 320; ++i)
            if (fb[i] != c)
                return false;
        return true;
    };
    EXPECT_TRUE(all(show().steps.at("cover-and-rebuild").screen, 0, 199, 2));  // after wipe 6
    EXPECT_TRUE(all(show().steps.at("figure").screen, 20, 178, 8));            // after wipe 9
    EXPECT_TRUE(all(show().steps.at("ending").screen, 0, 199, 0));             // after wipe 10
}

TEST(Show, StopComesInTheLastPatternOfTheFirstRun) {
    EXPECT_EQ(show().steps.at("ending").song.order, 9);
}

// The hash of the frame `offset` retraces after `step` began (0: the frame in progress then).
std::optional<std::uint64_t> frameHash(const ShowRun& run, std::string_view step,
                                       std::int64_t offset) {
    const auto begin = run.steps.find(step);
    if (begin == run.steps.end())
        return std::nullopt;
    const auto at = std::ranges::find(run.hashRetraces, begin->second.retrace + offset);
    if (at == run.hashRetraces.end())
        return std::nullopt;
    return run.hashes[static_cast<std::size_t>(at - run.hashRetraces.begin())];
}

std::string hex(std::uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(Show, FramesAreExactlyAsRecorded) {
    // Scanout hashes of the run above, each named by its step and the retraces since that step
    // began, from every stretch of the show (the shut eye, the squash, the title, the cross
    // sweep, the fade, the dots, the tongue, the dissolved page, the figure, the closing line,
    // the last wipe): a change to one scene fails here under that scene's name alone. A scene
    // changed on purpose: paste the new value the failure prints.
    struct Golden {
        std::string_view step;
        std::int64_t offset;
        std::uint64_t hash;
    };
    const Golden expected[] = {
        {"wait-row-20", 9, 0x2bfae0b684493da5ull},
        {"wipe-2-squash", 98, 0x92835eb175a6741eull},
        {"title", 28, 0x8aacc1bcd3f5a4e5ull},
        {"wipe-3-cross-sweep", 134, 0xaaa5625c990eb0bcull},
        {"fade-to-background", 33, 0xfdb6fbe7cd14915full},
        {"dot-object", 436, 0x09581d0034b3ca11ull},
        {"tongue", 24, 0xf650c3cf99456203ull},
        {"hold-greetings", 13, 0x7eb5c6ed6ffd1d31ull},
        {"figure", 399, 0x280922f730b83b99ull},
        {"hold-closing-line", 69, 0xcbb9898d3dc340e6ull},
        {"wipe-10-three-band-clear", 103, 0x3bfecdd63b1ffc91ull},
    };
    for (const Golden& golden : expected) {
        const std::optional<std::uint64_t> hash = frameHash(show(), golden.step, golden.offset);
        ASSERT_TRUE(hash) << golden.step << " + " << golden.offset << ": no such frame";
        EXPECT_EQ(*hash, golden.hash)
            << golden.step << " + " << golden.offset << ": now " << hex(*hash) << "ull";
    }
}

TEST(Show, KeysPressedDuringTheShowChangeNothing) {
    const ShowRun pressed = runShow(typed("n2 yn\x1b\r12qQ"));
    EXPECT_EQ(pressed.hashes, show().hashes);
}

// ---- The time line against the song ---------------------------------------------------------
// The song plays rows of 6 and 5 ticks alternately at 51 ticks a second, 352 ticks a pattern.

std::int64_t rowTick(int order, int row) {
    return order * 352 + 6 * ((row + 1) / 2) + 5 * (row / 2);
}

std::int64_t songTime(std::int64_t audioStart, std::int64_t tick) {
    return audioStart + tick * VirtualMachine::kUnitsPerSecond / 51;
}

// The script's time line computed from its steps' paces and the song's row times: paced steps
// add their pause and whole retraces, waits run to the start of the awaited row.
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
    // The paced steps from `first` up to, not including, `end`.
    void pacedSteps(std::string_view first, std::string_view end) {
        const auto all = intro::steps();
        auto step = std::ranges::find(all, first, &intro::Step::name);
        for (; step != all.end() && step->name != end; ++step) {
            EXPECT_FALSE(step->pace.music) << step->name;
            delayMs(step->pace.delay_ms);
            frames(step->pace.frames);
        }
    }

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

double seconds(std::int64_t units) {
    return static_cast<double>(units) / static_cast<double>(VirtualMachine::kUnitsPerSecond);
}

// Whether a time lies within `tolerance` units of the expected one.
testing::AssertionResult within(std::int64_t time, std::int64_t expected, std::int64_t tolerance) {
    if (std::abs(time - expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << time << " is not within " << tolerance << " units of " << expected;
}

TEST(Show, KeepsInStepWithTheSong) {
    const ShowRun& run = show();
    const std::int64_t a = run.audioStart;
    // The eye blink ends on row 32 of position 0, and the wait for position 2 when it begins.
    EXPECT_TRUE(
        within(run.steps.at("bank-build").time, songTime(a, rowTick(0, 32)), kUnitsPerRetrace));
    EXPECT_TRUE(within(run.steps.at("wipe-3-cross-sweep").time, songTime(a, rowTick(2, 0)),
                       kUnitsPerRetrace));

    TimeLine t(a, run.steps.at("wipe-3-cross-sweep").time);
    t.pacedSteps("wipe-3-cross-sweep", "tongue");
    for (int cycle = 0; cycle < 2; ++cycle) {  // the tongue
        t.rowChanges(4);
        t.frames(1);
        t.rowsAhead(4);
        t.frames(1);
        t.rowsAhead(2);
        t.frames(1);
    }
    t.pacedSteps("wipe-8-wavy-closing", "hold-greetings");  // the dissolve shown building up
    const std::int64_t pageShown =
        100 * VirtualMachine::kUnitsPerSecond / 1000 + 32 * kUnitsPerRetrace;
    t.rowChanges(16);
    t.pacedSteps("greeting-fade", "hold-faded-greetings");
    t.rowChanges(16);
    t.pacedSteps("wipe-9-push-down-bar", "figure");
    EXPECT_TRUE(within(run.steps.at("figure").time, t.now(), kFewFrames));
    t.pacedSteps("figure", "hold-closing-line");
    EXPECT_TRUE(within(run.steps.at("closing-line").time, t.now(), kFewFrames));
    EXPECT_NEAR(seconds(t.now() - a), 64.0, 1.0);
    t.rowChanges(16);
    t.pacedSteps("wipe-10-three-band-clear", intro::kEnding.name);
    EXPECT_TRUE(within(run.steps.at("ending").time, t.now(), kFewFrames));
    // Without the dissolve's time on screen the ending would come about 68 s into the song.
    const double ending = seconds(t.now() - pageShown - a);
    EXPECT_NEAR(ending, 68.0, 1.0);
}

TEST(Show, SlowMachineStillEndsInOrder) {
    const ShowRun slow = runShow(typed("n2"), /*extraRetracesPerFrame=*/1);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_TRUE(slow.console.ends_with(kFarewell));
    // Position 2 has begun before its wait, which so takes no time.
    EXPECT_GE(slow.steps.at("wait-position-2").song.order, 2);
    EXPECT_EQ(slow.steps.at("wipe-3-cross-sweep").time, slow.steps.at("wait-position-2").time);
    EXPECT_EQ(slow.steps.size(), intro::steps().size() + 1);
}

}  // namespace
