#include "music/player.h"

#include <new>

#include "core/exit.h"

namespace music {
namespace {

// A card is installed when ULTRASND names it; its value begins with the base port (2x0), and
// whatever port it names, the card stands for the machine's audio device. An empty value counts
// as no variable, as an empty assignment removes a variable on the old system.
bool cardInEnvironment(platform::Machine& machine) {
    const auto value = machine.env("ULTRASND");
    return value && !value->empty();
}

// The types the player knows: four- and eight-channel modules by their signature at byte 1080,
// and files that begin with "MT".
bool knownModuleType(std::string_view bytes) {
    constexpr std::size_t kSignatureOffset = 1080;
    const std::string_view signature = bytes.size() >= kSignatureOffset + 4
                                           ? bytes.substr(kSignatureOffset, 4)
                                           : std::string_view{};
    return signature == "M.K." || signature == "8CHN" || bytes.starts_with("MT");
}

}  // namespace

void Player::load(std::string_view name, std::uint16_t port) {
    stop();
    if (port == 0 && !cardInEnvironment(machine_))
        fail("No Gravis UltraSound Card Found!", 4);
    const platform::FileRead file = machine_.readFile(name.substr(0, name.find('\0')));
    if (file.error != 0)
        fail("Couldn't Find Module File!", 1);
    if (!knownModuleType(file.bytes))
        fail("Unknown Module Type!", 1);
    // Only the card named by ULTRASND is heard; at a port given by hand no card answers.
    heard_ = port == 0;
    loadSong(file.bytes, heard_ ? Fidelity::Heard : Fidelity::Unheard);
}

void Player::start() {
    SongRenderer& song = *song_;
    machine_.startAudio([&song](std::span<float> out) { song.render(out); },
                        heard_ ? platform::AudioOutput::Device : platform::AudioOutput::Silent);
}

// A module of a known type that the library still rejects is reported as a lack of memory: its
// type has passed the check, so "Unknown Module Type!" would contradict it, and what remains to
// fail in loading a module of a known type is storing its patterns and samples.
void Player::loadSong(std::string_view bytes, Fidelity fidelity) {
    try {
        song_ = std::make_unique<SongRenderer>(bytes, fidelity);
    } catch (const openmpt::exception&) {
        fail("Not Enough Memory!", 5);
    } catch (const std::bad_alloc&) {
        fail("Not Enough Memory!", 5);
    }
}

Position Player::position() const {
    if (!song_)
        return Position{};
    return song_->log().at(machine_.audibleFrame());
}

void Player::stop() {
    machine_.stopAudio();
    song_.reset();
}

void Player::fail(std::string_view message, int code) {
    machine_.write(message);
    throw core::ProgramExit{code};
}

}  // namespace music
