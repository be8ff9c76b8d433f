#include "capture/segmented_frames.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// Writes the files one after the other into `output`.
void join(const std::vector<std::string>& parts, const std::string& output) {
    const auto failed = [&output](int error) {
        throw CaptureError("cannot write " + output +
                           " (in the scratch folder, TMPDIR): " + errorText(error));
    };
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        failed(errno);
    for (const std::string& part : parts) {
        const int in = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t copied = in < 0 ? -1 : 0;
        while (in >= 0 && (copied = ::sendfile(out, in, nullptr, std::size_t{1} << 30)) > 0) {
        }
        const int error = errno;
        if (in >= 0)
            ::close(in);
        if (copied < 0) {
            ::close(out);
            failed(error);
        }
    }
    if (::close(out) != 0)
        failed(errno);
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
    std::vector<std::string> parts;
    for (const auto& segment : segments_)
        parts.push_back(segment->path);
    join(parts, output);
}

}  // namespace capture
