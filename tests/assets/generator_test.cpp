// The committed data blocks are exactly what the generator makes from its sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Generator, RemakesEveryCommittedBlockByteForByte) {
    support::TempDir dir;
    ASSERT_EQ(std::system((std::string(INTRO_ASSETGEN) + " " + dir.path().string()).c_str()), 0);
    const std::filesystem::path committed = std::filesystem::path(INTRO_SOURCE_DIR) / "assets";
    const struct {
        const char* name;
        std::size_t size;
    } blocks[] = {{"graffat.bin", 64768}, {"fontti.bin", 10752}, {"silmat.bin", 512},
                  {"kielet.bin", 2376},   {"piisi.mod", 37480},  {"tekstit.bin", 270}};
    for (const auto& block : blocks) {
        const std::vector<char> made = bytesOf(dir.path() / block.name);
        EXPECT_EQ(made.size(), block.size) << block.name;
        EXPECT_TRUE(made == bytesOf(committed / block.name))
            << block.name << " differs from assets/";
    }
}

}  // namespace
