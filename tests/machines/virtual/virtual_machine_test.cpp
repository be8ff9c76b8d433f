#include "machines/virtual/virtual_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <span>

#include "platform/scanout_hash.h"

namespace {

using platform::VirtualMachine;

TEST(VirtualMachine, RetracesComeEverySeventiethOfASecondAndNeverTwice) {
    VirtualMachine vm;
    vm.waitRetrace();
    EXPECT_EQ(vm.now(), VirtualMachine::kUnitsPerRetrace);
    vm.pause();  // a little into the frame: the next wait still ends at the next retrace
    vm.waitRetrace();
    EXPECT_EQ(vm.retrace(), 2);
    EXPECT_EQ(vm.now(), 2 * VirtualMachine::kUnitsPerRetrace);
    vm.delay(1000);
    EXPECT_EQ(vm.retrace(), 72);
}

TEST(VirtualMachine, RecordsOneScanoutPerRetraceInGraphicsModeOnly) {
    VirtualMachine vm({.keepScanouts = true});
    vm.waitRetrace();  // text mode: nothing recorded
    ASSERT_FALSE(vm.graphicsMode());
    vm.frameBuffer()[0] = 7;
    vm.waitRetrace();  // retrace 2: what is drawn now, during its blank, is what it shows
    vm.frameBuffer()[0] = 9;
    vm.delay(50);  // retraces 3, 4 and 5 pass during the delay, each showing the 9
    vm.frameBuffer()[0] = 11;
    vm.waitRetrace();  // retrace 6
    vm.frameBuffer()[0] = 13;
    vm.textMode();  // the frame of retrace 6 is complete
    vm.waitRetrace();
    ASSERT_EQ(vm.scanouts().size(), 5u);
    EXPECT_EQ(vm.scanoutRetraces(), (std::vector<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(vm.scanouts()[0].pixels[0], 9);
    EXPECT_EQ(vm.scanouts()[3].pixels[0], 9);
    EXPECT_EQ(vm.scanouts()[4].pixels[0], 13);
    EXPECT_EQ(vm.scanoutHashes()[1], platform::hashScanout(vm.scanouts()[1]));
}

TEST(VirtualMachine, SoundIsPulledUpToTheFrameBeingHeard) {
    std::int64_t pulled = 0;
    VirtualMachine vm({.recordSound = true});
    vm.startAudio(
        [&](std::span<float> out) {
            for (std::size_t i = 0; i < out.size(); i += 2)
                out[i] = out[i + 1] = static_cast<float>(pulled++);
        },
        platform::AudioOutput::Silent);
    EXPECT_EQ(vm.audibleFrame(), 0);
    vm.delay(10);
    EXPECT_EQ(vm.audibleFrame(), 480);
    EXPECT_EQ(pulled, 481);
    vm.waitRetrace();  // the retrace at 1/70 s: frame 685.7 is being heard
    EXPECT_EQ(vm.audibleFrame(), 685);
    EXPECT_EQ(pulled, 686);
    ASSERT_EQ(vm.sound().size(), 2u * 686);
    EXPECT_EQ(vm.sound()[2 * 685], 685.0f);
    vm.stopAudio();
    vm.delay(10);
    EXPECT_EQ(pulled, 686);
}

TEST(VirtualMachine, SlowMachineFramesCostExtraRetraces) {
    VirtualMachine vm({.extraRetracesPerFrame = 1});
    vm.waitRetrace();
    vm.waitRetrace();
    EXPECT_EQ(vm.retrace(), 4);
}

TEST(VirtualMachine, ClosingTheWindowEndsEveryWait) {
    VirtualMachine vm({.quitAtRetrace = 3});
    vm.waitRetrace();
    vm.waitRetrace();
    EXPECT_FALSE(vm.quitRequested());
    EXPECT_THROW(vm.waitRetrace(), platform::QuitRequested);
    EXPECT_TRUE(vm.quitRequested());
    EXPECT_THROW(vm.pause(), platform::QuitRequested);
    EXPECT_THROW(vm.delay(1), platform::QuitRequested);
}

// An observer sees the sound start and every audio frame pulled, in order, and can end the show
// as a closed window does.
TEST(VirtualMachine, HooksSeeTheSoundAndCanEndTheShow) {
    std::vector<std::int64_t> starts;
    std::vector<float> seen;
    bool stop = false;
    VirtualMachine vm({.recordSound = true,
                       .onAudioStart =
                           [&](std::int64_t unit, platform::AudioOutput output) {
                               starts.push_back(unit);
                               EXPECT_EQ(output, platform::AudioOutput::Device);
                           },
                       .onSound =
                           [&](std::span<const float> stereo) {
                               seen.insert(seen.end(), stereo.begin(), stereo.end());
                           },
                       .stopRequested = [&] { return stop; }});
    vm.delay(5);
    float next = 0;
    vm.startAudio(
        [&](std::span<float> out) {
            for (float& value : out)
                value = next++;
        },
        platform::AudioOutput::Device);
    vm.waitRetrace();
    EXPECT_EQ(starts, (std::vector<std::int64_t>{vm.audioStart()}));
    EXPECT_EQ(vm.audioStart(), 5 * VirtualMachine::kUnitsPerSecond / 1000);
    EXPECT_EQ(seen, vm.sound());
    EXPECT_EQ(seen.size(), 2u * static_cast<std::size_t>(vm.audibleFrame() + 1));
    stop = true;
    EXPECT_TRUE(vm.quitRequested());
    EXPECT_THROW(vm.waitRetrace(), platform::QuitRequested);
}

// Positions in a recording that begins with a retrace: retrace k begins 4800 k units later, and
// its sample s is heard 7 s units after that retrace begins; a time between two samples counts
// from the next one, also before the recording begins.
TEST(VirtualMachine, RecordingSamplesFallWhereTheirTimesAre) {
    const std::pair<std::int64_t, std::int64_t> retraces[] = {
        {0, 0}, {1, 686}, {2, 1372}, {6, 4115}, {7, 4800}, {70, 48000}, {4758, 3262629}};
    for (const auto& [retrace, sample] : retraces) {
        EXPECT_EQ(VirtualMachine::recordingSampleOfRetrace(0, retrace), sample) << retrace;
        EXPECT_EQ(VirtualMachine::recordingSampleOfRetrace(100, 100 + retrace), sample) << retrace;
    }
    const std::int64_t start = 100 * VirtualMachine::kUnitsPerRetrace;
    const std::pair<std::int64_t, std::int64_t> times[] = {{0, 0},  {1, 1},   {7, 1},   {8, 2},
                                                           {-1, 0}, {-7, -1}, {-8, -1}, {-14, -2}};
    for (const auto& [offset, sample] : times)
        EXPECT_EQ(VirtualMachine::recordingSample(100, start + offset), sample) << offset;
}

// Rendered ahead on a thread of its own, the sound is the same, frame for frame, as rendered on
// the machine's thread, and no pull is made once the sound has stopped.
TEST(VirtualMachine, SoundRenderedAheadIsTheSameSound) {
    const auto run = [](bool ahead, std::int64_t& pulled) {
        VirtualMachine vm({.recordSound = true, .soundAhead = ahead});
        std::atomic<std::int64_t> next = 0;
        vm.delay(3);
        vm.startAudio(
            [&next](std::span<float> out) {
                for (std::size_t i = 0; i < out.size(); i += 2)
                    out[i] = out[i + 1] = static_cast<float>(next++);
            },
            platform::AudioOutput::Device);
        for (int frame = 0; frame < 150; ++frame) {
            vm.waitRetrace();
            vm.pause();
        }
        EXPECT_EQ(vm.sound().size(), 2u * static_cast<std::size_t>(vm.audibleFrame() + 1));
        vm.stopAudio();
        pulled = next;
        vm.delay(100);
        EXPECT_EQ(next, pulled) << "a pull after stopAudio";
        return vm.sound();
    };
    std::int64_t pulledInStep = 0;
    std::int64_t pulledAhead = 0;
    const auto inStep = run(false, pulledInStep);
    const auto ahead = run(true, pulledAhead);
    EXPECT_EQ(ahead, inStep);
    EXPECT_GE(pulledAhead, pulledInStep);
}

}  // namespace
