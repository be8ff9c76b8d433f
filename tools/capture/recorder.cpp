#include "capture/recorder.h"

#include "machines/virtual/virtual_machine.h"
#include "platform/scanout_hash.h"

namespace capture {

using platform::VirtualMachine;

Recorder::Recorder(Sinks& sinks, std::int64_t frameLimit, bool keepHashes, Progress& progress)
    : sinks_(sinks),
      frameLimit_(frameLimit),
      keepHashes_(keepHashes),
      progress_(progress),
      timeline_([this](std::span<const std::int16_t> stereo) {
          toEverySink([stereo](FrameSink& sink) { sink.sound(stereo); });
      }) {}

template <typename Work>
void Recorder::toEverySink(Work work) {
    if (failure_)
        return;
    try {
        for (auto& sink : sinks_)
            work(*sink);
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void Recorder::scanout(std::int64_t retrace, const platform::Scanout& scanout) {
    if (done())
        return;
    if (frames_ == 0) {
        firstRetrace_ = retrace;
        if (musicStart_)
            timeline_.musicStartsAt(VirtualMachine::recordingSample(retrace, *musicStart_));
    }
    timeline_.releaseUpTo(frameStartSample(frames_));
    toEverySink([&](FrameSink& sink) { sink.frame(frames_, scanout); });
    ++frames_;
    if (keepHashes_)
        hashes_.push_back(platform::hashScanout(scanout));
    progress_.frameDone(frames_);
}

void Recorder::musicStarts(std::int64_t time, bool heard) {
    musicHeard_ = heard;
    if (!heard)
        return;
    if (frames_ == 0)
        musicStart_ = time;  // placed once the first frame is known
    else
        timeline_.musicStartsAt(VirtualMachine::recordingSample(firstRetrace_, time));
}

// The frames are the retraces from the first one on, each one's sound from its start on.
std::int64_t Recorder::frameStartSample(std::int64_t frame) const {
    return VirtualMachine::recordingSampleOfRetrace(firstRetrace_, firstRetrace_ + frame);
}

void Recorder::music(std::span<const float> stereo) {
    if (musicHeard_)
        timeline_.music(stereo);
}

void Recorder::finish(ShowSummary& show) {
    show.frames = frames_;
    show.samples = frameStartSample(frames_);
    if (frames_ > 0)
        timeline_.releaseUpTo(show.samples);
    toEverySink([&](FrameSink& sink) { sink.finish(show); });
    if (failure_)
        std::rethrow_exception(failure_);
}

}  // namespace capture
