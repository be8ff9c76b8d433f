// assetgen: writes the intro's data blocks into a folder, deterministically.
//
//   assetgen OUTDIR             the six blocks (graffat.bin, fontti.bin, silmat.bin,
//                               kielet.bin, piisi.mod, tekstit.bin)
//   assetgen --preview OUTDIR   PNG previews of the blocks
// OUTDIR is created when it does not exist.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "assetgen/blocks.h"
#include "assetgen/preview.h"

namespace {

constexpr const char* kUsage =
    "usage: assetgen OUTDIR            write the data blocks into OUTDIR\n"
    "       assetgen --preview OUTDIR  write PNG previews of them into OUTDIR\n";

bool writeBlock(const std::string& dir, const char* name, const assetgen::Bytes& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return static_cast<bool>(out);
}

bool makeFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        std::fprintf(stderr, "assetgen: cannot make the folder %s: %s\n", dir.c_str(),
                     error.message().c_str());
    return !error;
}

assetgen::Blocks makeBlocks() {
    using namespace assetgen;
    const Bytes picture = makePicture();
    Bytes graffat = picture;
    const Bytes palette = makePalette();
    graffat.insert(graffat.end(), palette.begin(), palette.end());
    return {graffat, makeFont(), makeEyes(picture), makeTongues(picture), makeModule(), makeText()};
}

bool writeBlocks(const std::string& dir, const assetgen::Blocks& blocks) {
    return writeBlock(dir, "graffat.bin", blocks.graffat) &&
           writeBlock(dir, "fontti.bin", blocks.fontti) &&
           writeBlock(dir, "silmat.bin", blocks.silmat) &&
           writeBlock(dir, "kielet.bin", blocks.kielet) &&
           writeBlock(dir, "piisi.mod", blocks.piisi) &&
           writeBlock(dir, "tekstit.bin", blocks.tekstit);
}

bool writePreviewFiles(const std::string& dir, const assetgen::Blocks& blocks) {
    const bool ok = assetgen::writePreviews(dir, blocks);
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write the previews into %s: %s\n", dir.c_str(),
                     std::strerror(errno));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool preview = argc == 3 && first == "--preview";
    const bool blocksOnly = argc == 2 && !first.starts_with('-');
    if (!preview && !blocksOnly) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = argv[argc - 1];
    if (!makeFolder(dir))
        return 1;
    const assetgen::Blocks blocks = makeBlocks();
    const bool ok = preview ? writePreviewFiles(dir, blocks) : writeBlocks(dir, blocks);
    return ok ? 0 : 1;
}
