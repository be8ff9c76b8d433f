// The module player behind the show's Play, Position and Stop (`play`, `position`, `stop`). It
// loads a module file, plays it looping through the machine's sound (the audio device for a card
// named by ULTRASND, silently for a port given by hand) and reports the song position and row
// that is being heard. Play is two steps, `load` and `start`, so that the module file can be done
// with before the sound device is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "machine/machine.h"
#include "music/position.h"
#include "music/song_renderer.h"

namespace music {

class Player {
  public:
    explicit Player(platform::Machine& machine) : machine_(machine) {}
    ~Player() { stop(); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Loads the module in file `name` (up to its first zero byte, if any), to be played at
    // `port`: port 0 takes the card from ULTRASND and plays through the audio device; any other
    // port is a card that does not answer, so the song will play silently, its position
    // advancing alike. Stops what played. Returns once the whole file is read; the file is not
    // needed after it. On failure writes the player's message (no line end) and throws
    // core::ProgramExit: 4 no ULTRASND, 1 no file or an unknown type, 5 no memory.
    void load(std::string_view name, std::uint16_t port);

    // Starts the loaded module from song position 0 (the machine's sound starts here).
    void start();

    // load, then start.
    void play(std::string_view name, std::uint16_t port) {
        load(name, port);
        start();
    }

    // The song position and row heard now; order 0, row FFh before the first row and when
    // nothing plays. One consistent pair, no side effect; cheap enough for busy polling.
    Position position() const;

    // Ends playing; no pull of sound follows. No effect when nothing plays.
    void stop();

  private:
    [[noreturn]] void fail(std::string_view message, int code);
    void loadSong(std::string_view bytes, Fidelity fidelity);

    platform::Machine& machine_;
    std::unique_ptr<SongRenderer> song_;
    bool heard_ = false;  // the loaded song goes to the audio device
};

}  // namespace music
