// Pictures of the show as PNG files: stills of chosen frames, and a contact sheet with one
// thumbnail a second, each labelled with its time into the show.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/frame_sink.h"
#include "capture/output_file.h"
#include "common/png.h"

namespace capture {

// The frame as a PNG of its colour indices with its palette (8-bit components).
std::vector<std::uint8_t> scanoutPng(const platform::Scanout& scanout,
                                     png::Effort effort = png::Effort::Small);

// PREFIX-NNNNN.png for frame NNNNN.
std::string stillName(const std::string& prefix, std::int64_t frame);

class Stills final : public FrameSink {
  public:
    Stills(const std::string& prefix, const std::vector<std::int64_t>& frames);

    void frame(std::int64_t index, const platform::Scanout& scanout) override;
    // Fails when a chosen frame lies past the end of the show.
    void finish(const ShowSummary& show) override;
    std::vector<OutputFile*> files() override;

  private:
    std::map<std::int64_t, std::unique_ptr<OutputFile>> files_;
    std::int64_t written_ = 0;
};

class ContactSheet final : public FrameSink {
  public:
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;  // 4:3, as the picture is seen
    static constexpr int kColumns = 10;

    explicit ContactSheet(const std::string& path) : file_(path) {}

    void frame(std::int64_t index, const platform::Scanout& scanout) override;
    void finish(const ShowSummary& show) override;
    std::vector<OutputFile*> files() override { return {&file_}; }

  private:
    OutputFile file_;
    std::vector<std::vector<std::uint8_t>> thumbnails_;  // RGB, one a second
};

}  // namespace capture
