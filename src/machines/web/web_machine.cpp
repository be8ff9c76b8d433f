#include "machines/web/web_machine.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "machines/web/page_calls.h"
#include "platform/retrace_timing.h"
#include "platform/scanout_hash.h"

namespace platform::web {
namespace {

constexpr Key kBreak{.kind = Key::Kind::Break, .byte = 0};

}  // namespace

WebMachine::WebMachine(PageSettings settings)
    : settings_(std::move(settings)),
      audio_(kPageSound, settings_.soundCheckFrames),
      start_(web_now()) {
    if (!settings_.problems.empty())
        write(settings_.problems);
}

// Which retraces show what is the shared schedule's rule (platform/scanout_schedule.h): the page's
// work takes time, so a retrace can begin while the program draws.
//
// A frame whose work outlasted the retrace after its own (the browser held the page's thread, or
// a timer fired late) is still seen at its own retrace alone, and its wait ends at once on the
// next, as on the virtual machine: the show keeps its count of retraces, and so its time, where
// it would lose a retrace at each such frame, its pictures a few retraces late on the page
// until it has caught up. A page held up for more than kCatchUpRetraces takes the show up from
// the present instead.
void WebMachine::waitRetrace() {
    const Nanos now = elapsed();
    const std::int64_t next = nextRetrace(now);
    const std::int64_t due = currentRetrace(lastWaitEnd_) + 1;
    if (schedule_.endedOnRetrace() && next > due && next - due <= kCatchUpRetraces) {
        const Nanos end = retraceStart(due);
        wait(Wait::Retrace, end - Nanos(1), end);  // as if the frame had ended in its own retrace
        return;
    }
    wait(Wait::Retrace, now, retraceStart(next));
}

void WebMachine::delay(std::uint32_t ms) {
    const Nanos now = elapsed();
    wait(Wait::Delay, now, now + std::chrono::milliseconds(ms));
}

// A poll of the music position. Anything drawn because of it can be seen at the next retrace
// at the earliest, so the next look is due just before that retrace begins: a row heard by then
// lets the program's retrace wait end on that very retrace, as the virtual machine's quarter-
// millisecond polls do, where a look at the retrace itself would cost the program a frame at
// every wait on the music.
void WebMachine::pause() {
    const Nanos now = elapsed();
    wait(Wait::Poll, now, retraceStart(nextRetrace(now + kPollLead)) - kPollLead);
}

void WebMachine::wait(Wait kind, Nanos now, Nanos deadline) {
    takeScanouts(schedule_.waitBegins(kind, now, deadline));
    sleepUntil(deadline);
    takeScanouts(schedule_.waitEnds(kind, deadline, elapsed()));
}

void WebMachine::sleepUntil(Nanos deadline) {
    for (;;) {
        if (quitRequested())
            throw QuitRequested{};
        audio_.keepFed();
        const Nanos now = elapsed();
        takeScanouts(schedule_.passes(now));
        if (now >= deadline) {
            lastWaitEnd_ = deadline;
            return;
        }
        const Nanos wake = std::min(deadline, now + WebAudio::kFeedInterval);
        web_sleep_until(start_ + static_cast<double>(wake.count()) / 1e6);
    }
}

WebMachine::Nanos WebMachine::elapsed() const {
    return Nanos(std::llround((web_now() - start_) * 1e6));
}

void WebMachine::takeScanouts(Retraces retraces) {
    if (retraces.empty() || !graphics_)
        return;
    if (picture_.show(screen_))
        web_picture_waiting();
    if (settings_.keepScanouts)
        reportScanouts(retraces);
}

// For the tests only (?scanouts): hashing every scanout costs the page a pass over the screen
// at each retrace.
void WebMachine::reportScanouts(Retraces retraces) const {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, hashScanout(screen_));
    for (std::int64_t k = retraces.first; k <= retraces.last; ++k)
        web_scanout_taken(static_cast<double>(k), hash);
}

std::optional<std::string> WebMachine::graphicsMode() {
    screen_.pixels.fill(0);
    screen_.colours.fill(0);
    if (web_graphics_mode(1) == 0)
        return "the page cannot draw on its canvas";
    if (picture_.show(screen_))
        web_picture_waiting();
    schedule_.modeOpens(elapsed());
    graphics_ = true;
    return std::nullopt;
}

void WebMachine::textMode() {
    if (!graphics_)
        return;
    takeScanouts(schedule_.modeCloses(elapsed()));
    graphics_ = false;
    web_graphics_mode(0);
    console_.clear();
    showConsole();
}

void WebMachine::setColours(std::span<const std::uint8_t, kColourTableBytes> table) {
    std::ranges::copy(table, screen_.colours.begin());
}

void WebMachine::write(std::string_view text) {
    console_.write(text);
    showConsole();
}

void WebMachine::writeError(std::string_view line) {
    const std::string text(line);
    web_log(/*warning=*/1, text.c_str());
    write(text + "\n");
}

void WebMachine::showConsole() {
    const std::string text = console_.text();
    web_console_show(text.data(), static_cast<int>(text.size()));
}

Key WebMachine::readKey() {
    const int key = web_read_key();
    lastWaitEnd_ = elapsed();
    if (key < 0)
        return kBreak;
    return {.kind = Key::Kind::Byte, .byte = static_cast<std::uint8_t>(key)};
}

std::optional<std::string> WebMachine::env(std::string_view name) {
    if (name == "ULTRASND")
        return settings_.ultrasnd;
    return std::nullopt;
}

TimeOfDay WebMachine::timeOfDay() {
    if (settings_.timeOfDay)
        return *settings_.timeOfDay;
    const std::uint32_t packed = web_time_of_day();
    return {.hours = static_cast<std::uint8_t>(packed >> 24),
            .minutes = static_cast<std::uint8_t>(packed >> 16),
            .seconds = static_cast<std::uint8_t>(packed >> 8),
            .hundredths = static_cast<std::uint8_t>(packed)};
}

// The work since the last wait (loading the module, above all: tens of milliseconds in the page)
// takes no time on the virtual machine, where the sound starts as that wait ends. Sound without
// an output starts then too, so the music is where the virtual machine's is; an output can only
// start playing now.
void WebMachine::startAudio(AudioPull pull, AudioOutput output) {
    audio_.start(std::move(pull), output, start_ + static_cast<double>(lastWaitEnd_.count()) / 1e6);
}

bool WebMachine::quitRequested() {
    return web_quit_requested() != 0;
}

}  // namespace platform::web
