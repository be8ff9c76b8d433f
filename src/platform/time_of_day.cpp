#include "platform/time_of_day.h"

#include <cstdint>

namespace platform {
namespace {

// Exactly two decimal digits of a value of at most `max`.
std::optional<std::uint8_t> twoDigits(std::string_view text, int max) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return std::nullopt;
    const int value = (text[0] - '0') * 10 + (text[1] - '0');
    if (value > max)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<TimeOfDay> parseTimeOfDay(std::string_view text) {
    if (text.size() != 8 && text.size() != 11)
        return std::nullopt;
    if (text[2] != ':' || text[5] != ':' || (text.size() == 11 && text[8] != '.'))
        return std::nullopt;
    const auto hours = twoDigits(text.substr(0, 2), 23);
    const auto minutes = twoDigits(text.substr(3, 2), 59);
    const auto seconds = twoDigits(text.substr(6, 2), 59);
    const auto hundredths =
        text.size() == 11 ? twoDigits(text.substr(9, 2), 99) : std::optional<std::uint8_t>(0);
    if (!hours || !minutes || !seconds || !hundredths)
        return std::nullopt;
    return TimeOfDay{
        .hours = *hours, .minutes = *minutes, .seconds = *seconds, .hundredths = *hundredths};
}

}  // namespace platform
