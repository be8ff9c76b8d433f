#include "png.h"

#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace png {
namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

void check(int error, const char* doing) {
    if (error != 0)
        throw EncodeError(std::string("cannot encode a PNG (") + doing +
                          "): " + spng_strerror(error));
}

Context encoder(int width, int height, std::uint8_t colourType, Effort effort) {
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        throw EncodeError("cannot encode a PNG: out of memory");
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "buffer");
    check(spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, static_cast<int>(effort)),
          "level");
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = colourType;
    check(spng_set_ihdr(context.get(), &header), "header");
    return context;
}

std::vector<std::uint8_t> encode(const Context& context, std::span<const std::uint8_t> image) {
    check(spng_encode_image(context.get(), image.data(), image.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE),
          "image");
    std::size_t size = 0;
    int error = 0;
    std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(context.get(), &size, &error), &std::free);
    check(error, "result");
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return {bytes, bytes + size};
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace

std::vector<std::uint8_t> encodeRgb(int width, int height, std::span<const std::uint8_t> rgb) {
    return encode(encoder(width, height, SPNG_COLOR_TYPE_TRUECOLOR, Effort::Small), rgb);
}

std::vector<std::uint8_t> encodeIndexed(int width, int height,
                                        std::span<const std::uint8_t> indices,
                                        std::span<const std::uint8_t, 768> palette, Effort effort) {
    const Context context = encoder(width, height, SPNG_COLOR_TYPE_INDEXED, effort);
    spng_plte table{};
    table.n_entries = 256;
    for (std::size_t i = 0; i < 256; ++i)
        table.entries[i] = {
            .red = palette[3 * i],
            .green = palette[3 * i + 1],
            .blue = palette[3 * i + 2],
        };
    check(spng_set_plte(context.get(), &table), "palette");
    return encode(context, indices);
}

bool writeRgb(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb) {
    return writeFile(path, encodeRgb(width, height, rgb));
}

bool writeIndexed(const std::string& path, int width, int height,
                  std::span<const std::uint8_t> indices,
                  std::span<const std::uint8_t, 768> palette) {
    return writeFile(path, encodeIndexed(width, height, indices, palette));
}

}  // namespace png
