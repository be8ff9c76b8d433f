// The virtual machine: a headless, deterministic PC. Its clock moves only when the program
// waits: to the next retrace in waitRetrace, by a fixed small step per pause, by the requested
// amount in a delay. It records what the display shows at every retrace while in graphics mode
// and, on request, the sound. Identical configurations give identical runs, bit for bit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machines/virtual/sound_ahead.h"
#include "platform/files.h"
#include "platform/scanout_schedule.h"

namespace platform {

// The file operations a test can make fail.
enum class FileOperation { Read, Remove };

// One operation on one file name that fails with `error` instead of reaching the file system.
struct FileFault {
    FileOperation operation = FileOperation::Read;
    std::string name;
    DosError error = 0;
};

struct VirtualConfig {
    std::vector<Key> keys;  // the keys, in order; then end of input
    std::map<std::string, std::string> environment;
    std::int32_t freeSpace = 1'000'000;
    TimeOfDay timeOfDay{.hours = 12, .minutes = 0, .seconds = 0, .hundredths = 0};
    std::string directory = ".";  // where the program's files go
    std::vector<FileFault> fileFaults;
    bool recordScanouts = true;       // hash every scanout (off: only onScanout sees them)
    bool keepScanouts = false;        // keep every scanout, not only its hash
    bool recordSound = false;         // keep every audio frame pulled (stereo floats)
    int extraRetracesPerFrame = 0;    // a slow machine: each frame's work costs this many retraces
    std::int64_t quitAtRetrace = -1;  // the viewer closes the window at this retrace (-1: never)
    // Called with each retrace's number and scanout when it is taken: when the program next
    // waits or leaves the graphics mode.
    std::function<void(std::int64_t, const Scanout&)> onScanout;
    // Called when the program starts its sound, with the time at which audio frame 0 is heard
    // (in units: see recordingSample) and where the sound goes.
    std::function<void(std::int64_t, AudioOutput)> onAudioStart;
    // Called with the name of each file read, once it is read.
    std::function<void(std::string_view)> onFileRead;
    // Called with every run of audio frames pulled from the program, in order (stereo floats).
    std::function<void(std::span<const float>)> onSound;
    // Asked at every wait: true ends the show, as closing the window does.
    std::function<bool()> stopRequested;
    // Renders the sound on a thread of its own, ahead of the clock (the same frames, in the same
    // order), so that a fast run does not wait for the music. The pull must then be one that may
    // run beside the program's thread, as the live machine's audio thread runs it.
    bool soundAhead = false;
};

class VirtualMachine final : public Machine {
  public:
    // Time is counted in units of 1/336,000 s: a retrace period is 4,800 units, an audio
    // frame 7 units.
    static constexpr std::int64_t kUnitsPerSecond = 336'000;
    static constexpr std::int64_t kUnitsPerRetrace = kUnitsPerSecond / kRetracesPerSecond;
    static constexpr std::int64_t kUnitsPerAudioFrame = kUnitsPerSecond / kSampleRate;
    static constexpr std::int64_t kPauseUnits = 12 * kUnitsPerAudioFrame;  // 0.25 ms

    // Positions in a recording of the machine's sound at 48 kHz that begins with retrace
    // `firstRetrace`: its sample s is heard s / 48,000 s after that retrace begins. The first
    // sample heard at or after the time `unit` (negative before the recording begins) ...
    static constexpr std::int64_t recordingSample(std::int64_t firstRetrace, std::int64_t unit) {
        const std::int64_t since = unit - firstRetrace * kUnitsPerRetrace;
        const std::int64_t whole = since / kUnitsPerAudioFrame;
        return whole + (since % kUnitsPerAudioFrame > 0 ? 1 : 0);  // rounded up, also below 0
    }
    // ... and the sample at which retrace `retrace` begins.
    static constexpr std::int64_t recordingSampleOfRetrace(std::int64_t firstRetrace,
                                                           std::int64_t retrace) {
        return recordingSample(firstRetrace, retrace * kUnitsPerRetrace);
    }

    VirtualMachine() : VirtualMachine(VirtualConfig{}) {}
    explicit VirtualMachine(VirtualConfig config);
    ~VirtualMachine() override;

    void waitRetrace() override;
    void delay(std::uint32_t ms) override;
    void pause() override;
    std::optional<std::string> graphicsMode() override;
    void textMode() override;
    FrameBuffer& frameBuffer() override { return screen_.pixels; }
    void setColours(std::span<const std::uint8_t, kColourTableBytes> table) override;
    void write(std::string_view text) override { console_ += text; }
    void writeError(std::string_view line) override {
        errors_ += line;
        errors_ += '\n';
    }
    Key readKey() override;
    std::optional<std::string> env(std::string_view name) override;
    std::int32_t freeSpace() override { return config_.freeSpace; }
    TimeOfDay timeOfDay() override { return config_.timeOfDay; }
    FileOpened createFile(std::string_view name) override;
    FileWritten writeFile(FileHandle file, std::span<const std::uint8_t> bytes) override;
    DosError emptyFile(FileHandle file) override;
    DosError closeFile(FileHandle file) override;
    DosError removeFile(std::string_view name) override;
    FileRead readFile(std::string_view name) override;
    bool fileExists(std::string_view name) override;
    void startAudio(AudioPull pull, AudioOutput output) override;
    std::int64_t audibleFrame() override;
    void stopAudio() override;
    bool quitRequested() override;

    // ---- What a test reads back ----------------------------------------------------------
    const std::string& console() const { return console_; }
    const std::string& errors() const { return errors_; }
    std::int64_t now() const { return now_; }  // in units
    double seconds() const { return static_cast<double>(now_) / kUnitsPerSecond; }
    // Retraces that have begun since the machine started (retrace k begins at k * 4800).
    std::int64_t retrace() const { return now_ / kUnitsPerRetrace; }
    bool inGraphicsMode() const { return graphics_; }
    const ColourRegisters& colours() const { return screen_.colours; }
    const Scanout& screen() const { return screen_; }
    // One entry per retrace in graphics mode: the retrace's number and its scanout's hash.
    const std::vector<std::int64_t>& scanoutRetraces() const { return scanoutRetraces_; }
    const std::vector<std::uint64_t>& scanoutHashes() const { return hashes_; }
    const std::vector<Scanout>& scanouts() const { return scanouts_; }  // with keepScanouts
    const std::vector<float>& sound() const { return sound_; }          // with recordSound
    // The time at which audio frame 0 was heard (startAudio), in units; -1 before.
    std::int64_t audioStart() const { return audioStart_; }
    bool audioDevice() const { return audioDevice_; }
    bool audioRunning() const { return static_cast<bool>(pull_); }

  private:
    // Its units, for the schedule: retrace k begins at k * kUnitsPerRetrace.
    struct RetraceClock {
        using Time = std::int64_t;
        static std::int64_t under(Time t) { return t / kUnitsPerRetrace; }
        static Time start(std::int64_t retrace) { return retrace * kUnitsPerRetrace; }
    };

    // A wait of `kind` to `time`: takes the retraces the schedule names, renders the sound.
    void advanceTo(Wait kind, std::int64_t time);
    void takeScanouts(Retraces retraces);
    void takeScanout(std::int64_t retrace);
    void renderAudioUpTo(std::int64_t frame);
    void throwIfQuit();
    DosError fault(FileOperation operation, std::string_view name) const;

    VirtualConfig config_;
    DirectoryFiles files_;
    Scanout screen_{};
    std::string console_;
    std::string errors_;
    std::size_t nextKey_ = 0;
    std::int64_t now_ = 0;
    bool graphics_ = false;
    ScanoutSchedule<RetraceClock> schedule_;
    std::vector<std::int64_t> scanoutRetraces_;
    std::vector<std::uint64_t> hashes_;
    std::vector<Scanout> scanouts_;
    AudioPull pull_;
    bool audioDevice_ = false;
    std::int64_t audioStart_ = -1;
    std::int64_t framesPulled_ = 0;
    std::vector<float> sound_;
    std::vector<float> chunk_;
    std::unique_ptr<SoundAhead> ahead_;  // with soundAhead, while the sound runs
};

}  // namespace platform
