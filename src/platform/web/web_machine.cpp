#include "platform/web/web_machine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/live/retrace_timing.h"
#include "platform/scanout_hash.h"
#include "platform/web/page_calls.h"

namespace platform::web {
namespace {

constexpr Key kBreak{.kind = Key::Kind::Break, .byte = 0};

std::chrono::nanoseconds nanos(double ms) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1e6));
}

}  // namespace

WebMachine::WebMachine(PageSettings settings)
    : settings_(std::move(settings)), audio_(settings_.soundCheckFrames), start_(web_now()) {
    if (!settings_.problems.empty())
        write(settings_.problems);
}

void WebMachine::waitRetrace() {
    const double now = web_now();
    scanOut(now);
    sleepUntil(nextRetraceStart(now));
}

void WebMachine::delay(std::uint32_t ms) {
    const double now = web_now();
    scanOut(now);
    sleepUntil(now + ms);
}

// A poll of the music position: the next look is due at the next retrace at the latest, which
// is when anything drawn because of it can be seen. Waking sooner would only spin the page's
// timers (which the browser clamps to a few milliseconds anyway).
void WebMachine::pause() {
    const double now = web_now();
    if (currentRetrace(now) > scannedRetrace_)
        scanOut(now);
    sleepUntil(nextRetraceStart(now));
}

void WebMachine::sleepUntil(double deadline) {
    for (;;) {
        if (quitRequested())
            throw QuitRequested{};
        audio_.keepFed();
        const double now = web_now();
        if (now >= deadline)
            return;
        web_sleep_until(std::min(deadline, now + WebAudio::kFeedIntervalMs));
    }
}

std::int64_t WebMachine::currentRetrace(double now) const {
    return live::currentRetrace(nanos(now - start_));
}

double WebMachine::nextRetraceStart(double now) const {
    const auto next = live::retraceStart(live::nextRetrace(nanos(now - start_)));
    return start_ + static_cast<double>(next.count()) / 1e6;
}

void WebMachine::scanOut(double now) {
    const std::int64_t retrace = currentRetrace(now);
    scannedRetrace_ = retrace;
    if (!graphics_)
        return;
    picture_.show(screen_);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, hashScanout(screen_));
    web_scanout_taken(static_cast<double>(retrace), hash);
}

std::optional<std::string> WebMachine::graphicsMode() {
    screen_.pixels.fill(0);
    screen_.colours.fill(0);
    picture_.show(screen_);
    if (web_graphics_mode(1) == 0)
        return "the page cannot draw on its canvas";
    graphics_ = true;
    return std::nullopt;
}

void WebMachine::textMode() {
    if (!graphics_)
        return;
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
