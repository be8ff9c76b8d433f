// The PC the intro believes it runs on: one narrow interface for everything that stands for
// hardware or the operating system. Code above the platform layer sees only this header.
//
// Three machines implement it: the live one (SDL2 window and audio, the terminal, the real file
// system), the virtual one (headless and deterministic; time moves only when the program waits)
// and the web one (a browser page: canvas, Web Audio, a text console). The intro cannot tell
// which one it runs on. This header is all the show's layers see; what the machines share lives
// beside it in platform/, each machine in a folder of its own.
//
// Threading: every call is made from the intro's one thread of control (the "CPU"), except the
// audio pull, which the machine itself calls (from its audio thread on the live machine).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000
inline constexpr int kColourCount = 256;
inline constexpr int kColourTableBytes = kColourCount * 3;  // 768: red, green, blue per entry
inline constexpr int kRetracesPerSecond = 70;
inline constexpr int kSampleRate = 48000;  // audio frames per second, stereo

// The 320 x 200 frame buffer of the graphics mode: pixel (x, y) is byte y * 320 + x.
using FrameBuffer = std::array<std::uint8_t, kScreenBytes>;
// All 256 colour registers as red, green, blue bytes of 0..63 each.
using ColourRegisters = std::array<std::uint8_t, kColourTableBytes>;

// What the display shows at one retrace: a consistent copy of the frame buffer and the colour
// registers as they stood at that moment.
struct Scanout {
    FrameBuffer pixels{};
    ColourRegisters colours{};
};

// One key from the console. A key that produces no character arrives as two keys: a zero byte
// and then its scan code.
struct Key {
    enum class Kind { Byte, EndOfInput, Break };
    Kind kind = Kind::Byte;
    std::uint8_t byte = 0;
};

// The time of day as the operating system's clock reports it.
struct TimeOfDay {
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t hundredths = 0;
};

// File results carry the operating system's error number as a DOS user would know it (0 = no
// error): 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 101 disk write error (no room left), 162 any other failure.
using DosError = int;
using FileHandle = int;

struct FileOpened {
    FileHandle handle = -1;
    DosError error = 0;
};

struct FileWritten {
    std::size_t bytes = 0;  // how many bytes were stored before any error
    DosError error = 0;
};

struct FileRead {
    std::string bytes;
    DosError error = 0;
};

// Renders the next frames of sound: fills `out` with interleaved stereo floats (-1..1), two per
// audio frame. Called by the machine, never concurrently with itself.
using AudioPull = std::function<void(std::span<float> out)>;

// Where startAudio sends the sound.
enum class AudioOutput {
    Device,  // the audio device, when one can be opened; silently at the clock's pace otherwise
    Silent,  // nowhere: rendered at the pace of the clock, so the position still advances
};

// Thrown out of the waiting calls (waitRetrace, delay, pause; not readKey) once the viewer has
// closed the window or the process was asked to terminate. The main routine catches it and runs
// the ending.
struct QuitRequested {};

class Machine {
  public:
    virtual ~Machine() = default;

    // ---- Clock and retrace -------------------------------------------------------------
    // Returns at the start of the next retrace after now (retrace k begins at t0 + k / 70 s).
    // A late caller waits for the following retrace; it never returns twice for one retrace.
    // What the display shows for that retrace is the frame buffer and colour registers as they
    // stand when the program next waits: drawing and colour uploads made right after the retrace
    // begins (during the vertical blank) are seen in that very frame. Throws QuitRequested.
    // Cost: the wait, plus one copy of the screen (64,768 bytes) handed to the display.
    virtual void waitRetrace() = 0;

    // Returns after `ms` milliseconds. Retraces that pass meanwhile scan out the screen as it
    // stands. Throws QuitRequested. Cost: the wait, plus one copy of the screen.
    virtual void delay(std::uint32_t ms) = 0;

    // The short pause between two polls of the music position in a busy wait: a fraction of a
    // millisecond (live: sleeps, so a wait does not burn a core; virtual: moves the clock by a
    // fixed small step). Retraces that pass scan out the screen. Throws QuitRequested.
    // Cost: the pause, plus a copy of the screen at the first pause of each retrace.
    virtual void pause() = 0;

    // ---- Display ----------------------------------------------------------------------
    // Opens the 320 x 200, 256-colour graphics mode: frame buffer all 0, colour registers at the
    // display's defaults (entry 0 black). Returns nothing when the mode is open, or a one-line
    // reason when no display can be had. Cost: opening a window (live: tens of milliseconds).
    [[nodiscard]] virtual std::optional<std::string> graphicsMode() = 0;

    // Leaves the graphics mode: the window closes and the console is cleared with the cursor at
    // the top left (only when the console is a terminal). Harmless when not in graphics mode.
    // Cost: closing a window.
    virtual void textMode() = 0;

    // The frame buffer that the scenes draw into; only the intro's thread writes it. Valid from
    // construction to destruction; what it shows matters only in graphics mode. Cost: none.
    virtual FrameBuffer& frameBuffer() = 0;

    // Sets all 256 colour registers from `table` (768 bytes, 0..63 each). Takes effect at once:
    // the next scanout shows it. Costs a copy of 768 bytes.
    virtual void setColours(std::span<const std::uint8_t, kColourTableBytes> table) = 0;

    // ---- Console ------------------------------------------------------------------------
    // Writes text at the cursor; "\n" is a line end. Returns at once. Cost: a write to the
    // console.
    virtual void write(std::string_view text) = 0;

    // Writes one line to the error stream (a line end is added). Returns at once.
    virtual void writeError(std::string_view line) = 0;

    // Waits for one key without echo. Ctrl-C gives Kind::Break; the end of the input gives
    // Kind::EndOfInput. When the console is a terminal it stays in one-key mode (no echo, no
    // flow control) from the first call (or the first text written) until the graphics mode is
    // open or the program ends, so keys typed between two calls, or while the mode opens, are
    // neither echoed nor acted on; those not read are dropped then. Cost: the wait.
    virtual Key readKey() = 0;

    // ---- Operating system ---------------------------------------------------------------
    // The value of the environment variable `name`, or nothing when it is unset. Cost: a lookup.
    virtual std::optional<std::string> env(std::string_view name) = 0;

    // Free bytes of the current directory's file system as a signed 32-bit figure: more than
    // 2^31 - 1 counts as 2^31 - 1; a failed query gives -1. Cost: one file-system query.
    virtual std::int32_t freeSpace() = 0;

    // The local time of day, to the hundredth of a second, as the operating system's clock
    // reports it now; the intro seeds its random reveals from it. Cost: one clock read.
    virtual TimeOfDay timeOfDay() = 0;

    // ---- Files, in the current directory --------------------------------------------------
    // Each call is one system call, returning at once; errors come back as DOS numbers.
    // Creates `name` for writing; fails with error 5 if anything exists under the name, links
    // included.
    virtual FileOpened createFile(std::string_view name) = 0;
    virtual FileWritten writeFile(FileHandle file, std::span<const std::uint8_t> bytes) = 0;
    // Cuts the open `file` to no bytes; the next write goes to its start. Only the file that was
    // opened is touched, whatever stands under its name by now.
    virtual DosError emptyFile(FileHandle file) = 0;
    virtual DosError closeFile(FileHandle file) = 0;
    virtual DosError removeFile(std::string_view name) = 0;
    // Reads the whole of `name`.
    virtual FileRead readFile(std::string_view name) = 0;
    // True when something (a file, a folder, a link) exists under `name`.
    virtual bool fileExists(std::string_view name) = 0;

    // ---- Sound ------------------------------------------------------------------------------
    // Starts sound: from now on the machine calls `pull` for the frames to be heard at 48 kHz,
    // sent where `output` says; when no device can be opened the sound is rendered silently at
    // the pace of the clock, so audibleFrame() always advances. Returns at once (live: after
    // opening the device).
    virtual void startAudio(AudioPull pull, AudioOutput output) = 0;

    // The index of the audio frame being heard now, counted from startAudio (0 = the first
    // frame pulled); negative while the first frames are still on their way to the speaker.
    // Every frame up to this one has been pulled. Monotonic. Cost: a clock read.
    virtual std::int64_t audibleFrame() = 0;

    // Stops sound and releases the device; no pull is made after it returns. Idempotent.
    virtual void stopAudio() = 0;

    // True once the viewer closed the window or the process was asked to terminate. Cost: none.
    virtual bool quitRequested() = 0;
};

}  // namespace platform
