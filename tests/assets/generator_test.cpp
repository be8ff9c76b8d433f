// The committed data blocks are exactly what the generator makes from its sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/assets.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using support::fileBytes;

TEST(Generator, RemakesEveryCommittedBlockByteForByte) {
    support::TempDir dir;
    ASSERT_EQ(std::system((std::string(INTRO_ASSETGEN) + " " + dir.path().string()).c_str()), 0);
    const std::filesystem::path committed = std::filesystem::path(INTRO_SOURCE_DIR) / "assets";
    const struct {
        const char* name;
        std::size_t size;
    } blocks[] = {
        {"graffat.bin", core::assets::kGraffatBytes}, {"fontti.bin", core::assets::kFonttiBytes},
        {"silmat.bin", core::assets::kSilmatBytes},   {"kielet.bin", core::assets::kKieletBytes},
        {"piisi.mod", core::assets::kPiisiBytes},     {"tekstit.bin", core::assets::kTekstitBytes}};
    for (const auto& block : blocks) {
        const std::string made = fileBytes(dir.path() / block.name);
        EXPECT_EQ(made.size(), block.size) << block.name;
        EXPECT_TRUE(made == fileBytes(committed / block.name))
            << block.name << " differs from assets/";
    }
}

// The previews go into a folder made for them; a picture decodes (through ffmpeg's PNG reader)
// to the committed picture's size. Asked for help, the generator gives its usage.
TEST(Generator, PreviewsGoIntoTheFolderItMakes) {
    support::TempDir dir;
    const std::filesystem::path previews = dir.path() / "new" / "previews";
    ASSERT_EQ(
        std::system((std::string(INTRO_ASSETGEN) + " --preview " + previews.string()).c_str()), 0);
    const std::string probe = "ffprobe -v error -show_entries stream=width,height -of csv=p=0 " +
                              (previews / "picture.png").string() + " > " +
                              (dir.path() / "size").string();
    ASSERT_EQ(std::system(probe.c_str()), 0);
    EXPECT_EQ(fileBytes(dir.path() / "size"), "1280,800\n");
    const std::string help =
        std::string(INTRO_ASSETGEN) + " --help > " + (dir.path() / "help").string();
    EXPECT_EQ(std::system(help.c_str()), 0);
    EXPECT_EQ(fileBytes(dir.path() / "help").rfind("usage: assetgen", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists("--help"));
}

}  // namespace
