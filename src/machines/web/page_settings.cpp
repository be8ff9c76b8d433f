// The settings in the page's address.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "machines/web/page_calls.h"
#include "machines/web/web_machine.h"
#include "platform/time_of_day.h"

namespace platform::web {
namespace {

constexpr int kMaxSoundCheckSeconds = 10;
constexpr std::size_t kShownValueMax = 24;

// The parameter's bytes, or nothing when the address does not have it.
std::optional<std::string> param(const char* name) {
    std::string value(64, '\0');
    int length = web_param(name, value.data(), static_cast<int>(value.size()));
    // A negative length means the parameter is absent; zero is a parameter that is present but
    // empty, which callers treat differently.
    if (length < 0)
        return std::nullopt;
    // A length above the buffer's means the value did not fit, so it is read again into a buffer
    // of that size: 100 bytes take two calls, 64 take one.
    if (static_cast<std::size_t>(length) > value.size()) {
        value.resize(static_cast<std::size_t>(length));
        length = web_param(name, value.data(), length);
    }
    value.resize(static_cast<std::size_t>(length));
    return value;
}

// A value as the console can show it: printable characters only, and not too long.
std::string shown(std::string_view value) {
    std::string text;
    for (const char c : value.substr(0, kShownValueMax))
        text += (c >= ' ' && c <= '~') ? c : '?';
    if (value.size() > kShownValueMax)
        text += "...";
    return text;
}

// An environment variable holds no zero byte: the value ends at the first one.
std::optional<std::string> ultrasnd() {
    std::optional<std::string> value = param("ULTRASND");
    if (!value)
        return "220";
    // Without a zero byte, find gives npos, which erase would reject by throwing; the minimum
    // turns it into the size, so nothing is erased.
    value->erase(std::min(value->find('\0'), value->size()));
    if (value->empty())
        return std::nullopt;
    return value;
}

void readTime(PageSettings& settings) {
    const std::optional<std::string> value = param("time");
    if (!value)
        return;
    settings.timeOfDay = platform::parseTimeOfDay(*value);
    if (!settings.timeOfDay)
        settings.problems += "intro: time=" + shown(*value) +
                             " is not a time of day (HH:MM:SS.hh); the clock's time is used\n";
}

void readSoundCheck(PageSettings& settings) {
    const std::optional<std::string> value = param("soundcheck");
    if (!value)
        return;
    int seconds = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, seconds);
    // The stop test refuses trailing text: "5s" parses as 5 but stops before the "s". An empty
    // value or one too large for an int sets the error instead.
    if (error != std::errc{} || stop != end || seconds < 1 || seconds > kMaxSoundCheckSeconds) {
        settings.problems += "intro: soundcheck=" + shown(*value) +
                             " is not a whole number of seconds from 1 to 10; ignored\n";
        return;
    }
    settings.soundCheckFrames = std::int64_t{seconds} * kSampleRate;
}

}  // namespace

PageSettings readPageSettings() {
    PageSettings settings;
    settings.ultrasnd = ultrasnd();
    readTime(settings);
    readSoundCheck(settings);
    // Presence alone counts, so "scanouts=0" also turns this on.
    settings.keepScanouts = param("scanouts").has_value();
    return settings;
}

}  // namespace platform::web
