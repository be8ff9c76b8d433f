// The web machine: the intro in a browser page. Its clock is the page's, its picture a canvas
// drawn at each animation frame, its sound Web Audio, its console a text screen on the page, its
// files on the in-memory file system. The program runs on the page's main thread; each wait
// suspends it (ASYNCIFY) and gives control back to the browser until the wait's time comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "machines/web/page_picture.h"
#include "machines/web/text_console.h"
#include "machines/web/web_audio.h"
#include "platform/files.h"
#include "platform/scanout_schedule.h"

namespace platform::web {

// What the page's address sets (each parameter as raw bytes; see the README's web section).
struct PageSettings {
    std::optional<std::string> ultrasnd = "220";  // ?ULTRASND=VALUE; ?ULTRASND= removes it
    std::optional<TimeOfDay> timeOfDay;           // ?time=HH:MM:SS.hh; otherwise the clock's
    std::int64_t soundCheckFrames = 0;            // ?soundcheck=SECONDS (at most 10)
    bool keepScanouts = false;  // ?scanouts: every scanout's hash goes to the test interface
    std::string problems;       // one line for each parameter that could not be used
};

// Reads the settings from the page's address.
PageSettings readPageSettings();

class WebMachine final : public Machine {
  public:
    explicit WebMachine(PageSettings settings);

    void waitRetrace() override;
    void delay(std::uint32_t ms) override;
    void pause() override;

    std::optional<std::string> graphicsMode() override;
    void textMode() override;
    FrameBuffer& frameBuffer() override { return screen_.pixels; }
    void setColours(std::span<const std::uint8_t, kColourTableBytes> table) override;

    void write(std::string_view text) override;
    void writeError(std::string_view line) override;
    Key readKey() override;

    std::optional<std::string> env(std::string_view name) override;
    std::int32_t freeSpace() override { return files_.freeSpace(); }
    TimeOfDay timeOfDay() override;

    FileOpened createFile(std::string_view name) override { return files_.create(name); }
    FileWritten writeFile(FileHandle file, std::span<const std::uint8_t> bytes) override {
        return files_.write(file, bytes);
    }
    DosError emptyFile(FileHandle file) override { return files_.empty(file); }
    DosError closeFile(FileHandle file) override { return files_.close(file); }
    DosError removeFile(std::string_view name) override { return files_.remove(name); }
    FileRead readFile(std::string_view name) override { return files_.read(name); }
    bool fileExists(std::string_view name) override { return files_.exists(name); }

    void startAudio(AudioPull pull, AudioOutput output) override;
    std::int64_t audibleFrame() override { return audio_.audibleFrame(); }
    void stopAudio() override { audio_.stop(); }

    bool quitRequested() override;

    // The page's picture, drawn at its animation frames.
    PagePicture& picture() { return picture_; }

  private:
    using Nanos = std::chrono::nanoseconds;

    // How long before a retrace a poll of the music looks: more than the page's timers are
    // usually late by (about a millisecond), so that the look comes before the retrace.
    static constexpr Nanos kPollLead = std::chrono::milliseconds(3);
    // How many retraces late a frame may end and still end on its own retrace (half a second):
    // the stalls of a busy page's thread, never a page left standing.
    static constexpr std::int64_t kCatchUpRetraces = 35;

    // A wait of `kind` from `now` to `deadline` (counted from t0), taking the scanouts the
    // schedule names.
    void wait(Wait kind, Nanos now, Nanos deadline);
    // Suspends until `deadline`, keeping the sound fed meanwhile and taking the scanouts of the
    // retraces that pass.
    void sleepUntil(Nanos deadline);
    Nanos elapsed() const;  // since t0
    // Takes the scanouts of `retraces`, each the screen as it stands.
    void takeScanouts(Retraces retraces);
    // Hands the hash of the screen to the page's test interface for `retraces`.
    void reportScanouts(Retraces retraces) const;
    void showConsole();

    PageSettings settings_;
    DirectoryFiles files_{"."};
    WebAudio audio_;
    TextConsole console_;
    PagePicture picture_;
    Scanout screen_{};
    double start_;  // t0 on the page's clock (ms)
    ScanoutSchedule<RealTimeRetraces> schedule_;
    Nanos lastWaitEnd_{0};  // when the program's last wait was due to end
    bool graphics_ = false;
};

}  // namespace platform::web
