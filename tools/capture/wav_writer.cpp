#include "capture/wav_writer.h"

#include <array>
#include <bit>
#include <vector>

#include "machine/machine.h"

namespace capture {
namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;

class LittleEndian {
  public:
    void text(const char (&four)[5]) { bytes_.insert(bytes_.end(), four, four + 4); }
    void u16(std::uint32_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

WavWriter::WavWriter(std::string path) : file_(std::move(path)) {
    writeHeader();
}

void WavWriter::writeHeader() {
    const auto data = static_cast<std::uint32_t>(dataBytes_);
    LittleEndian header;
    header.text("RIFF");
    header.u32(kHeaderBytes - 8 + data);
    header.text("WAVE");
    header.text("fmt ");
    header.u32(16);
    header.u16(1);  // integer PCM
    header.u16(kChannels);
    header.u32(platform::kSampleRate);
    header.u32(platform::kSampleRate * kChannels * kBytesPerSample);
    header.u16(kChannels * kBytesPerSample);
    header.u16(8 * kBytesPerSample);
    header.text("data");
    header.u32(data);
    file_.writeAt(0, header.bytes());
}

void WavWriter::append(std::span<const std::int16_t> stereo) {
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    file_.write({reinterpret_cast<const std::uint8_t*>(stereo.data()), stereo.size_bytes()});
    dataBytes_ += stereo.size_bytes();
}

void WavWriter::finish() {
    writeHeader();
    file_.close();
}

}  // namespace capture
