// assetgen: writes the intro's data blocks into a folder, deterministically.
//
//   assetgen OUTDIR             the six blocks (graffat.bin, fontti.bin, silmat.bin,
//                               kielet.bin, piisi.mod, tekstit.bin)
//   assetgen --preview OUTDIR   PNG previews of the blocks
#include <cstdio>
#include <fstream>
#include <string>

#include "blocks.h"
#include "preview.h"

namespace {

bool writeBlock(const std::string& dir, const char* name, const assetgen::Bytes& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace assetgen;
    const bool preview = argc == 3 && std::string(argv[1]) == "--preview";
    if (argc != 2 && !preview) {
        std::fprintf(stderr, "usage: assetgen OUTDIR | assetgen --preview OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const Bytes picture = makePicture();
    Bytes graffat = picture;
    const Bytes palette = makePalette();
    graffat.insert(graffat.end(), palette.begin(), palette.end());
    const Blocks blocks{graffat,      makeFont(), makeEyes(picture), makeTongues(picture),
                        makeModule(), makeText()};
    if (preview)
        return writePreviews(dir, blocks) ? 0 : 1;
    const bool ok = writeBlock(dir, "graffat.bin", blocks.graffat) &&
                    writeBlock(dir, "fontti.bin", blocks.fontti) &&
                    writeBlock(dir, "silmat.bin", blocks.silmat) &&
                    writeBlock(dir, "kielet.bin", blocks.kielet) &&
                    writeBlock(dir, "piisi.mod", blocks.piisi) &&
                    writeBlock(dir, "tekstit.bin", blocks.tekstit);
    return ok ? 0 : 1;
}
