// A video's frames encoded by several encoders at once: the frames are cut into segments of a
// fixed length, each fed to an encoder of its own (started with its first frame) through a
// queue on a thread of its own, so that the show, far faster than any one encoder, runs ahead
// and every encoder works at once. Each segment is a complete H.264 stream of the same settings
// (beginning with its own key frame), so the segments, one after the other, are the video.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "capture/background_writer.h"
#include "capture/subprocess.h"

namespace capture {

class SegmentedFrames {
  public:
    // The command that encodes one segment's frames from its standard input into `output`.
    using Command = std::function<std::vector<std::string>(const std::string& output)>;

    // Segment i holds the frames from i x framesPerSegment on, written to `work` + "-NN.h264";
    // its messages go to `work` + "-NN.log".
    SegmentedFrames(Command command, std::int64_t framesPerSegment, std::string work);
    ~SegmentedFrames();  // ends every encoder still running
    SegmentedFrames(const SegmentedFrames&) = delete;
    SegmentedFrames& operator=(const SegmentedFrames&) = delete;

    // The next frame's bytes. Throws CaptureError when its encoder has stopped.
    void frame(std::span<const std::uint8_t> bytes);
    // Waits for every encoder, then writes the segments one after the other into `output`.
    // Throws CaptureError with the message of an encoder that failed.
    void finish(const std::string& output);

  private:
    struct Segment;

    [[noreturn]] void failed(Segment& segment);

    Command command_;
    std::int64_t framesPerSegment_;
    std::string work_;
    std::int64_t frames_ = 0;
    std::vector<std::unique_ptr<Segment>> segments_;
};

}  // namespace capture
