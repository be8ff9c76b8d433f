// Symbolic links for the tests that plant one: not every system can make them (wine cannot make
// NTFS links faithfully, and Windows allows them only with a privilege or in developer mode), so
// such a test is skipped there with the reason.
#pragma once

#include <filesystem>
#include <system_error>

namespace support {

inline constexpr const char* kNoSymlinks =
    "this system cannot make symbolic links (wine, or Windows without the privilege)";

// True when `link` now is a symbolic link to `target`.
inline bool madeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error && std::filesystem::is_symlink(std::filesystem::symlink_status(link, error));
}

}  // namespace support
