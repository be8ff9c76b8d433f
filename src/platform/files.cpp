#include "platform/files.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform {

std::int32_t clampedFreeSpace(std::uint64_t blocks, std::uint64_t blockSize) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (blockSize != 0 && blocks > kMax / blockSize)
        return static_cast<std::int32_t>(kMax);
    return static_cast<std::int32_t>(std::min(blocks * blockSize, kMax));
}

std::optional<std::string> processEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace platform
