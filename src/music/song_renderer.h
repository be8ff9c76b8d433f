// Renders the song at 48 kHz stereo in fixed steps of 32 frames and logs every change of song
// position or row as it goes. The steps are counted from the song's first frame, whatever sizes
// the machine pulls, so the sound and the log come out the same for any pattern of pulls.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include <libopenmpt/libopenmpt.hpp>

#include "music/row_log.h"

namespace music {

// The tick rate is (tempo x 2) div 5 a second in whole ticks, where the library plays
// tempo / 2.5 ticks a second; this is the factor that makes up the difference.
double tempoFactor(std::int32_t tempo);

// How carefully samples are resampled: Heard with the library's full interpolation filter,
// Unheard with the cheapest (nearest) one, for a song that no one listens to. The tick lengths,
// and so the song's timeline, are the same in both.
enum class Fidelity { Heard, Unheard };

class SongRenderer {
  public:
    static constexpr int kStepFrames = 32;

    // Loads the module from `bytes` (copied; nothing refers to them afterwards). Throws
    // openmpt::exception when the library rejects the module, std::bad_alloc without memory.
    explicit SongRenderer(std::string_view bytes, Fidelity fidelity = Fidelity::Heard);

    // Fills `out` with the next frames, interleaved stereo.
    void render(std::span<float> out);

    const RowLog& log() const { return log_; }

  private:
    void renderStep();

    std::ostream quiet_{nullptr};  // the library's messages go nowhere; failures throw
    openmpt::module module_;
    RowLog log_;
    std::int64_t framesRendered_ = 0;  // counted from the song's first frame
    std::array<float, 2 * kStepFrames> step_{};
    std::size_t stepUsed_ = step_.size();  // samples of step_ already handed out
    Position heard_;                       // the position of the last step
};

}  // namespace music
