#include "capture/segmented_frames.h"

#include <cstdio>
#include <fstream>

#include "capture/interrupt.h"
#include "capture/output_file.h"

namespace capture {
namespace {

// Enough for a segment of the whole show at once, so the show never waits for an encoder.
constexpr std::size_t kQueuedBlocksPerSegment = 64;

std::string numbered(const std::string& work, std::size_t index, const char* suffix) {
    char number[16];
    std::snprintf(number, sizeof number, "-%02zu", index);
    return work + number + suffix;
}

}  // namespace

struct SegmentedFrames::Segment {
    Segment(const std::vector<std::string>& argv, const std::string& log, std::string output)
        : path(std::move(output)),
          encoder(argv, {.errorLog = log}),
          feeder(
              [this](std::span<const std::uint8_t> bytes) {
                  if (!encoder.feed(bytes))
                      throw CaptureError("stopped reading");
              },
              kQueuedBlocksPerSegment) {}
    // Ends the encoder first: a feeder blocked on its pipe then returns and can be joined.
    ~Segment() { encoder.end(); }

    std::string path;
    Subprocess encoder;
    BackgroundWriter feeder;
};

SegmentedFrames::SegmentedFrames(Command command, std::int64_t framesPerSegment, std::string work)
    : command_(std::move(command)), framesPerSegment_(framesPerSegment), work_(std::move(work)) {}

SegmentedFrames::~SegmentedFrames() {
    // Every encoder still running is told at once, so that together they take no longer to end
    // than one.
    for (auto& segment : segments_)
        segment->encoder.tellToEnd();
}

void SegmentedFrames::frame(std::span<const std::uint8_t> bytes) {
    if (frames_ % framesPerSegment_ == 0) {
        const std::size_t index = segments_.size();
        const std::string output = numbered(work_, index, ".h264");
        segments_.push_back(
            std::make_unique<Segment>(command_(output), numbered(work_, index, ".log"), output));
    }
    ++frames_;
    Segment& segment = *segments_.back();
    try {
        segment.feeder.write(bytes);
    } catch (const CaptureError&) {
        failed(segment);
    }
}

void SegmentedFrames::failed(Segment& segment) {
    // Interrupted while waiting for room, the feeder may still be writing: the segment's own
    // end stops it. Otherwise its write failed and its thread is gone.
    throwIfInterrupted();
    const int status = segment.encoder.finish();
    throw CaptureError(segment.encoder.program() + " stopped encoding (exit code " +
                       std::to_string(status) + "): " + segment.encoder.errorTail());
}

void SegmentedFrames::finish(const std::string& output) {
    for (auto& segment : segments_) {
        try {
            segment->feeder.finish();
        } catch (const CaptureError&) {
            failed(*segment);
        }
    }
    for (auto& segment : segments_) {
        const int status = segment->encoder.finish();
        if (status != 0)
            throw CaptureError(segment->encoder.program() + " failed (exit code " +
                               std::to_string(status) +
                               ") encoding the frames: " + segment->encoder.errorTail());
    }
    std::ofstream joined(output, std::ios::binary | std::ios::trunc);
    for (const auto& segment : segments_)
        joined << std::ifstream(segment->path, std::ios::binary).rdbuf();
    joined.close();
    if (!joined)
        throw CaptureError("cannot write " + output + " (in the scratch folder, TMPDIR)");
}

}  // namespace capture
