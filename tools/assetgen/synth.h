// The song's instruments, synthesized as 8-bit signed PCM without loops. Each sound is made
// for the rate it is mostly played at (`rate`, samples per second), so that its envelope
// times come out as designed; a pitched sound also takes the pitch in Hz that its note C-2
// plays. Every sound starts and ends at 0 and carries no DC offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen::synth {

using Pcm = std::vector<std::int8_t>;

struct Shape {
    std::size_t length;  // bytes
    double rate;         // playback rate of the note it is designed for
    double peak;         // loudest value, at most 127
};

Pcm kick(const Shape& shape);   // a sine falling from a click to a low thump
Pcm snare(const Shape& shape);  // a short tone under band-limited noise
Pcm hat(const Shape& shape);    // metallic square cluster and noise, high-passed

// Pitched voices: `pitchAtC2` is what the note C-2 (8287 samples a second) sounds.
Pcm bass(const Shape& shape, double pitchAtC2);    // plucked saw whose overtones die first
Pcm lead(const Shape& shape, double pitchAtC2);    // two detuned oscillators, saw and square
Pcm chords(const Shape& shape, double pitchAtC2);  // hollow square pair for arpeggios

}  // namespace assetgen::synth
