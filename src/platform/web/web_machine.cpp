#include "platform/web/web_machine.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/retrace_timing.h"
#include "platform/scanout_hash.h"
#include "platform/web/page_calls.h"

namespace platform::web {
namespace {

constexpr Key kBreak{.kind = Key::Kind::Break, .byte = 0};

}  // namespace

WebMachine::WebMachine(PageSettings settings)
    : settings_(std::move(settings)), audio_(settings_.soundCheckFrames), start_(web_now()) {
    if (!settings_.problems.empty())
        write(settings_.problems);
}

// Each wait first takes the scanouts of the retraces since the last one taken: the one the last
// wait ended on shows what was drawn since, as do any that began while the program was busy.
void WebMachine::waitRetrace() {
    const Nanos now = elapsed();
    scanOutUpTo(currentRetrace(now));
    sleepUntil(retraceStart(nextRetrace(now)));
}

void WebMachine::delay(std::uint32_t ms) {
    const Nanos now = elapsed();
    scanOutUpTo(currentRetrace(now));
    sleepUntil(now + std::chrono::milliseconds(ms));
}

// A poll of the music position: the next look is due at the next retrace, which is when anything
// drawn because of it can be seen, so a poll waits as for the retrace. Waking sooner would only
// spin the page's timers (which the browser stretches to a few milliseconds anyway).
void WebMachine::pause() {
    waitRetrace();
}

// Retraces that begin while the program sleeps show the screen as it stands; one that begins
// exactly at the deadline is the program's next frame, taken when it next waits.
void WebMachine::sleepUntil(Nanos deadline) {
    const std::int64_t lastPassed = currentRetrace(deadline - Nanos(1));
    for (;;) {
        if (quitRequested())
            throw QuitRequested{};
        audio_.keepFed();
        const Nanos now = elapsed();
        scanOutUpTo(std::min(lastPassed, currentRetrace(now)));
        if (now >= deadline)
            return;
        const Nanos wake = std::min(deadline, now + WebAudio::kFeedInterval);
        web_sleep_until(start_ + static_cast<double>(wake.count()) / 1e6);
    }
}

WebMachine::Nanos WebMachine::elapsed() const {
    return Nanos(std::llround((web_now() - start_) * 1e6));
}

void WebMachine::scanOutUpTo(std::int64_t retrace) {
    if (retrace <= scannedRetrace_)
        return;
    if (graphics_) {
        picture_.show(screen_);
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, hashScanout(screen_));
        for (std::int64_t k = scannedRetrace_ + 1; k <= retrace; ++k)
            web_scanout_taken(static_cast<double>(k), hash);
    }
    scannedRetrace_ = retrace;
}

std::optional<std::string> WebMachine::graphicsMode() {
    screen_.pixels.fill(0);
    screen_.colours.fill(0);
    picture_.show(screen_);
    if (web_graphics_mode(1) == 0)
        return "the page cannot draw on its canvas";
    // The retrace under way is the first to show the mode; the ones before showed the console.
    scannedRetrace_ = currentRetrace(elapsed()) - 1;
    graphics_ = true;
    return std::nullopt;
}

void WebMachine::textMode() {
    if (!graphics_)
        return;
    scanOutUpTo(currentRetrace(elapsed()));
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

bool WebMachine::quitRequested() {
    return web_quit_requested() != 0;
}

}  // namespace platform::web
