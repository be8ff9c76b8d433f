#include "capture/recording_machine.h"

namespace capture {

void RecordingMachine::endIfDone() {
    if (recorder_.done())
        throw platform::QuitRequested{};
}

void RecordingMachine::waitRetrace() {
    endIfDone();
    machine_.waitRetrace();
}

void RecordingMachine::delay(std::uint32_t ms) {
    endIfDone();
    machine_.delay(ms);
}

void RecordingMachine::pause() {
    endIfDone();
    machine_.pause();
}

void RecordingMachine::startAudio(platform::AudioPull pull, platform::AudioOutput output) {
    recorder_.musicStarts(machine_.now(), output == platform::AudioOutput::Device);
    machine_.startAudio(
        [this, pull = std::move(pull)](std::span<float> out) {
            pull(out);
            recorder_.music(out);
        },
        output);
}

}  // namespace capture
