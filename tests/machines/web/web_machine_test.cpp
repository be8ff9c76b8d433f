// The web machine's scanouts against a made-up page: the real show's first seconds on a page
// clock that moves only when the program sleeps (its timers late, as on a loaded page) or when
// the page's thread is held, each retrace's picture held against the virtual machine's.
#include "machines/web/web_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"
#include "support/keys.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kAnswers = "n2";  // the silent show
constexpr platform::TimeOfDay kTime{.hours = 12, .minutes = 34, .seconds = 56, .hundredths = 78};
// The face with its eye shut and opened again: the first three pictures of the show.
constexpr double kShowMs = 2500;

// The page: a clock, the keys of the answers and the scanouts the machine reports.
struct FakePage {
    double nowMs = 0;
    std::function<double()> timerLateness = [] { return 0.0; };  // ms, for each timer
    int holdAfterRead = 0;  // the thread is held after this clock read since the mode opened
    double holdMs = 0;
    int readsInMode = -1;  // clock reads since the mode opened; -1 outside it
    double quitAtMs = 0;   // the viewer closes the page then
    std::size_t keysRead = 0;
    std::vector<std::int64_t> retraces;
    std::vector<std::string> hashes;
};
FakePage page;

}  // namespace

extern "C" {

double web_now() {
    const double now = page.nowMs;
    if (page.readsInMode >= 0 && ++page.readsInMode == page.holdAfterRead)
        page.nowMs += page.holdMs;
    return now;
}
// A timer of whole milliseconds, as the page's, firing late by the lateness of the moment.
void web_sleep_until(double time) {
    page.nowMs += std::max(0.0, std::ceil(time - page.nowMs)) + page.timerLateness();
}
int web_read_key() {
    const std::string_view keys = kAnswers;
    return page.keysRead < keys.size() ? keys[page.keysRead++] : -1;
}
int web_quit_requested() {
    return page.nowMs >= page.quitAtMs ? 1 : 0;
}
std::uint32_t web_time_of_day() {
    return 0;
}
void web_console_show(const char*, int) {}
int web_graphics_mode(int on) {
    page.readsInMode = on ? 0 : -1;
    return 1;
}
void web_picture_waiting() {}
void web_scanout_taken(double retrace, const char* hash) {
    page.retraces.push_back(static_cast<std::int64_t>(retrace));
    page.hashes.emplace_back(hash);
}
void web_log(int, const char*) {}
int web_audio_open() {
    return 0;
}
void web_audio_feed(const float*, int, double) {}
double web_audio_heard() {
    return -1;
}
void web_audio_close() {}
void web_audio_stalled(int) {}
void web_sound_check(const float*, int) {}

}  // extern "C"

namespace {

std::string hashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// The pictures in order, each once for as long as it stays.
std::vector<std::string> collapsed(const std::vector<std::string>& hashes) {
    std::vector<std::string> pictures;
    for (const std::string& h : hashes)
        if (pictures.empty() || pictures.back() != h)
            pictures.push_back(h);
    return pictures;
}

std::vector<std::string> virtualPictures(const platform::VirtualMachine& machine) {
    std::vector<std::string> hashes;
    for (const std::uint64_t h : machine.scanoutHashes())
        hashes.push_back(hashText(h));
    return collapsed(hashes);
}

// The page's pictures, after every retrace was seen to have its scanout once.
std::vector<std::string> pagePictures() {
    for (std::size_t k = 1; k < page.retraces.size(); ++k)
        EXPECT_EQ(page.retraces[k], page.retraces[k - 1] + 1) << "every retrace once";
    return collapsed(page.hashes);
}

// A fresh page whose clock has run a while before the program starts.
void newPage(double quitAfterMs) {
    page = {};
    page.nowMs = 1000;
    page.quitAtMs = page.nowMs + quitAfterMs;
}

// The intro's answers on the virtual machine, for a second longer than the page's run.
std::vector<std::string> virtualShowStart() {
    const support::TempDir folder;
    platform::VirtualConfig config;
    config.keys = support::typed(kAnswers);
    config.timeOfDay = kTime;
    config.directory = folder.path().string();
    config.quitAtRetrace = static_cast<std::int64_t>((kShowMs + 1000) * 70 / 1000);
    platform::VirtualMachine machine(config);
    intro::runIntro(machine);
    return virtualPictures(machine);
}

// The intro on the web machine over the page as it stands; its files in a folder of their own
// (the machine's current directory).
void runIntroOnPage() {
    const support::TempDir folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    platform::web::PageSettings settings;
    settings.keepScanouts = true;
    settings.timeOfDay = kTime;
    platform::web::WebMachine machine(settings);
    intro::runIntro(machine);
    std::filesystem::current_path(before);
}

struct ShowCase {
    const char* what;
    double lateStepMs;  // each timer fires this much later than the one before, modulo 21.5 ms
    int holdAfterRead;
};

// Late timers walk through every phase of the retrace, up to a retrace and a half late; a held
// thread (a preempted process, a collection) stops the clock for more than a retrace after one
// of the mode's first clock reads, wherever it falls among them.
const ShowCase kShowCases[] = {
    {"timers on time", 0, 0},
    {"late timers", 6.7, 0},
    {"thread held after the mode's first clock read", 0, 1},
    {"thread held after its second", 0, 2},
    {"thread held after its third", 0, 3},
    {"late timers, thread held after the first read", 6.7, 1},
};

TEST(WebMachine, TheShowsFirstSecondsShowTheVirtualMachinesPicturesInTheirOrder) {
    const std::vector<std::string> expected = virtualShowStart();
    for (const ShowCase& c : kShowCases) {
        SCOPED_TRACE(c.what);
        newPage(kShowMs);
        page.timerLateness = [step = c.lateStepMs, late = 0.0]() mutable {
            late = std::fmod(late + step, 21.5);
            return late;
        };
        page.holdAfterRead = c.holdAfterRead;
        page.holdMs = 15;
        runIntroOnPage();

        const std::vector<std::string> shown = pagePictures();
        ASSERT_GE(shown.size(), 3u);
        ASSERT_LE(shown.size(), expected.size());
        EXPECT_EQ(shown, std::vector<std::string>(
                             expected.begin(),
                             expected.begin() + static_cast<std::ptrdiff_t>(shown.size())));
    }
}

// What the program waits in before it draws a picture A, works for longer than a retrace, and
// waits for the retrace after which it draws B: A is seen only together with B, or not at all
// when the viewer closes the page during the work.
enum class WaitBefore { ModeOpening, RetraceWait, Pause, Delay };

void drawThroughARetrace(platform::Machine& machine, WaitBefore before,
                         const std::function<void()>& work) {
    ASSERT_FALSE(machine.graphicsMode());
    platform::FrameBuffer& screen = machine.frameBuffer();
    try {
        if (before != WaitBefore::ModeOpening) {
            screen[0] = 1;
            machine.waitRetrace();
            if (before == WaitBefore::Pause)
                machine.pause();
            if (before == WaitBefore::Delay)
                machine.delay(5);
        }
        screen[1] = 1;  // A
        work();
        machine.waitRetrace();
        screen[2] = 1;  // B
        machine.waitRetrace();
        machine.waitRetrace();
    } catch (const platform::QuitRequested&) {
    }
    machine.textMode();
}

struct WorkCase {
    const char* what;
    WaitBefore before;
    bool closed;  // the viewer closes the page during the work
};

const WorkCase kWorkCases[] = {
    {"after the mode's opening", WaitBefore::ModeOpening, false},
    {"after a retrace wait", WaitBefore::RetraceWait, false},
    {"after a pause", WaitBefore::Pause, false},
    {"after a delay", WaitBefore::Delay, false},
    {"after a pause, the page closed meanwhile", WaitBefore::Pause, true},
};

TEST(WebMachine, WorkThatOutlastsARetraceIsSeenAsTheVirtualMachineSeesIt) {
    for (const WorkCase& c : kWorkCases) {
        SCOPED_TRACE(c.what);
        bool closed = false;
        platform::VirtualConfig config;
        config.stopRequested = [&closed] { return closed; };
        platform::VirtualMachine native(config);
        drawThroughARetrace(native, c.before, [&] { closed = c.closed; });
        newPage(1e9);
        platform::web::WebMachine machine({.keepScanouts = true});
        drawThroughARetrace(machine, c.before, [&] {
            page.nowMs += 20;
            if (c.closed)
                page.quitAtMs = page.nowMs;
        });
        EXPECT_EQ(pagePictures(), virtualPictures(native));
    }
}

}  // namespace
