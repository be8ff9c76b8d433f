// A fresh empty folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace support {

class TempDir {
  public:
    // A new folder under the system's temporary one, with a random name; create_directory
    // refuses a name that exists, so the folder is never one another test or process holds.
    TempDir() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("intro-test-" + std::to_string(random() % 1'000'000'000'000));
            std::error_code error;
            if (std::filesystem::create_directory(path_, error))
                break;
            if (error)
                throw std::filesystem::filesystem_error("cannot make a test folder", path_, error);
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool empty() const { return std::filesystem::is_empty(path_); }

  private:
    std::filesystem::path path_;
};

}  // namespace support
