#include "music/song_renderer.h"

#include <algorithm>

#include <libopenmpt/libopenmpt_version.h>

#include "machine/machine.h"

namespace music {
namespace {

constexpr int kRate = platform::kSampleRate;

// The module's tempo now, whole (the intro's song has no fractional tempo). libopenmpt 0.7 gives
// it as a double, and marks its whole-number form deprecated; 0.6 has only that form.
std::int32_t currentTempo(const openmpt::module& module) {
#if OPENMPT_API_VERSION_MAJOR > 0 || OPENMPT_API_VERSION_MINOR >= 7
    return static_cast<std::int32_t>(module.get_current_tempo2());
#else
    return module.get_current_tempo();
#endif
}

// The tempo in force once the first row has been set up. A module sets its tempo with a command
// on its first row, which the library applies from the second tick on, so this plays the first
// row through on a copy without samples and asks then. Tempo commands later in the song keep
// this factor: they play at the library's own rate times it, close to but not exactly
// (tempo x 2) div 5 ticks a second. The intro's song sets only this one tempo.
std::int32_t tempoOfFirstRow(std::string_view bytes) {
    std::ostream quiet(nullptr);
    openmpt::module probe(bytes.data(), bytes.size(), quiet, {{"load.skip_samples", "1"}});
    const auto onFirstRow = [&probe] {
        return probe.get_current_order() == 0 && probe.get_current_row() == 0;
    };
    std::array<float, 2 * SongRenderer::kStepFrames> scratch{};
    constexpr std::int64_t kMaxFrames = 10 * kRate;  // a row is far shorter
    for (std::int64_t frame = 0; frame < kMaxFrames && onFirstRow();
         frame += SongRenderer::kStepFrames)
        if (probe.read_interleaved_stereo(kRate, SongRenderer::kStepFrames, scratch.data()) == 0)
            break;
    return currentTempo(probe);
}

}  // namespace

double tempoFactor(std::int32_t tempo) {
    const double wholeTicksPerSecond = tempo * 2 / 5;
    return wholeTicksPerSecond / (tempo / 2.5);
}

SongRenderer::SongRenderer(std::string_view bytes, Fidelity fidelity)
    : module_(bytes.data(), bytes.size(), quiet_) {
    module_.set_repeat_count(-1);  // loops for ever, from the last order back to order 0
    if (fidelity == Fidelity::Unheard)
        module_.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    module_.ctl_set_floatingpoint("play.tempo_factor", tempoFactor(tempoOfFirstRow(bytes)));
}

void SongRenderer::render(std::span<float> out) {
    while (!out.empty()) {
        if (stepUsed_ == step_.size())
            renderStep();
        const std::size_t count = std::min(out.size(), step_.size() - stepUsed_);
        std::copy_n(step_.begin() + static_cast<std::ptrdiff_t>(stepUsed_), count, out.begin());
        stepUsed_ += count;
        out = out.subspan(count);
    }
}

// A row that begins inside a step is logged from the step's first frame: at most 31 frames
// (0.65 ms) early, and the same for any pattern of pulls.
void SongRenderer::renderStep() {
    const std::int64_t first = framesRendered_;
    const std::size_t frames = module_.read_interleaved_stereo(kRate, kStepFrames, step_.data());
    // Silence if the library ever stops short (a looping song should not).
    std::fill(step_.begin() + static_cast<std::ptrdiff_t>(2 * frames), step_.end(), 0.0f);
    framesRendered_ += kStepFrames;
    stepUsed_ = 0;
    const Position now{.order = static_cast<std::uint8_t>(module_.get_current_order()),
                       .row = static_cast<std::uint8_t>(module_.get_current_row())};
    if (now != heard_) {
        log_.append({.frame = first, .position = now});
        heard_ = now;
    }
}

}  // namespace music
