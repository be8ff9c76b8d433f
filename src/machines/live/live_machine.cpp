#include "machines/live/live_machine.h"

#include <pthread.h>

#include <chrono>
#include <exception>
#include <thread>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/ending/emergency_end.h"
#include "machines/live/ending/fatal_signals.h"
#include "machines/live/ending/quit_signal.h"
#include "machines/live/ending/quit_sleep.h"
#include "machines/live/live_clock.h"
#include "machines/live/process_start.h"
#include "machines/live/sound/audio_out.h"
#include "machines/live/sound/sound_library_quiet.h"
#include "machines/live/window/display_link.h"
#include "machines/live/window/window.h"
#include "platform/files.h"
#include "platform/retrace_timing.h"
#include "platform/scanout_schedule.h"

namespace platform::live {
namespace {

using Time = std::chrono::nanoseconds;  // on the live clock
using namespace std::chrono_literals;

constexpr std::chrono::nanoseconds kPause = 500us;
constexpr DosError kFileNotFound = 2;
constexpr int kNoDisplayExitCode = 1;
// How long the display thread may take to open the window (loading a GL driver included) and to
// close it; both take well under a second when the window system answers.
constexpr std::chrono::milliseconds kOpenPatience = 10s;
constexpr std::chrono::milliseconds kClosePatience = 3s;

class LiveMachine final : public Machine {
  public:
    explicit LiveMachine(DisplayLink& display) : display_(display), start_(liveClock()) {}

    void waitRetrace() override {
        const Time now = liveClock();
        wait(Wait::Retrace, now, start_ + retraceStart(nextRetrace(now - start_)));
    }

    void delay(std::uint32_t ms) override {
        const Time now = liveClock();
        wait(Wait::Delay, now, now + std::chrono::milliseconds(ms));
    }

    void pause() override {
        const Time now = liveClock();
        wait(Wait::Poll, now, now + kPause);
    }

    std::optional<std::string> graphicsMode() override {
        pixels_.fill(0);
        colours_.fill(0);
        display_.publish(pixels_, colours_);
        std::optional<std::string> failure;
        display_.call([&](Window& window) { failure = window.open(); }, kOpenPatience);
        schedule_.modeOpens(liveClock() - start_);
        // One-key mode lasts while the window opens; what was typed ahead is dropped only now.
        terminal_.endKeys();
        graphics_ = !failure;
        return failure;
    }

    void textMode() override {
        if (!graphics_)
            return;
        display_.call([](Window& window) { window.close(); }, kClosePatience);
        graphics_ = false;
        terminal_.clear();
    }

    FrameBuffer& frameBuffer() override { return pixels_; }

    void setColours(std::span<const std::uint8_t, kColourTableBytes> table) override {
        std::ranges::copy(table, colours_.begin());
    }

    void write(std::string_view text) override { terminal_.write(text); }
    void writeError(std::string_view line) override { terminal_.writeError(line); }
    Key readKey() override { return terminal_.readKey(); }

    std::optional<std::string> env(std::string_view name) override { return processEnv(name); }
    std::int32_t freeSpace() override { return files_.freeSpace(); }
    TimeOfDay timeOfDay() override;

    FileOpened createFile(std::string_view name) override {
        const FileOpened file = files_.create(name);
        if (file.error == 0)
            noteCreatedFile(name, identityOfOpenFile(file.handle));
        return file;
    }
    FileWritten writeFile(FileHandle file, std::span<const std::uint8_t> bytes) override {
        return files_.write(file, bytes);
    }
    DosError emptyFile(FileHandle file) override { return files_.empty(file); }
    DosError closeFile(FileHandle file) override { return files_.close(file); }
    // A file of ours is removed by its name only while the name still holds it: one moved away
    // is left where it went, and what was put in its place is not ours to remove.
    DosError removeFile(std::string_view name) override {
        if (!stillHoldsWhatWasCreated(name)) {
            noteRemovedFile(name);
            return kFileNotFound;
        }
        const DosError error = files_.remove(name);
        if (error == 0 || error == kFileNotFound)
            noteRemovedFile(name);
        return error;
    }
    FileRead readFile(std::string_view name) override { return files_.read(name); }
    bool fileExists(std::string_view name) override { return files_.exists(name); }

    void startAudio(AudioPull pull, AudioOutput output) override {
        if (!audio_.start(std::move(pull), output))
            terminal_.writeError("intro: no sound device can be opened; the music cannot be heard");
    }
    std::int64_t audibleFrame() override { return audio_.audibleFrame(); }
    void stopAudio() override { audio_.stop(); }

    bool quitRequested() override { return quitRaised(); }

  private:
    // Sleeps until `deadline`; a quit request ends the sleep by throwing QuitRequested.
    static void sleepUntil(Time deadline);

    // A wait of `kind` from `now` to `deadline`. Which retraces show what is the shared
    // schedule's rule (platform/scanout_schedule.h). Nothing is drawn while the program waits, so
    // every scanout the wait takes, at its start or as its retraces pass, is the screen as it
    // stands now: the display is handed it once, at the start, and shows the latest at each
    // refresh of the monitor.
    void wait(Wait kind, Time now, Time deadline) {
        const Time since = now - start_;
        const Time end = deadline - start_;
        const bool begins = !schedule_.waitBegins(kind, since, end).empty();
        const bool passes = !schedule_.passes(end).empty();
        const bool ends = !schedule_.waitEnds(kind, end, end).empty();
        if (graphics_ && (begins || passes || ends))
            display_.publish(pixels_, colours_);
        sleepUntil(deadline);
    }

    DisplayLink& display_;
    Terminal terminal_;
    DirectoryFiles files_{"."};
    AudioOut audio_;
    FrameBuffer pixels_{};
    ColourRegisters colours_{};
    Time start_;
    ScanoutSchedule<RealTimeRetraces> schedule_;
    bool graphics_ = false;
};

void LiveMachine::sleepUntil(Time deadline) {
    if (!sleepUnlessQuit(deadline))
        throw QuitRequested{};
}

TimeOfDay LiveMachine::timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    ::localtime_r(&whole, &local);
    const auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds) / 10;
    return {.hours = static_cast<std::uint8_t>(local.tm_hour),
            .minutes = static_cast<std::uint8_t>(local.tm_min),
            .seconds = static_cast<std::uint8_t>(local.tm_sec),
            .hundredths = static_cast<std::uint8_t>(hundredths.count())};
}

// Runs `intro` on a thread of its own while this thread is the display, until the intro has
// returned; its exit code, or 1 with the exception that left it in `failure`.
int runBesideDisplay(LiveMachine& machine, Window& window, DisplayLink& display,
                     const std::function<int(Machine&)>& intro,
                     const std::function<void()>& presented, std::exception_ptr& failure) {
    int code = 0;
    std::thread cpu([&] {
        ::pthread_setname_np(::pthread_self(), "intro-cpu");
        takeQuitSignalsOnThisThread(true);
        try {
            code = intro(machine);
        } catch (...) {
            failure = std::current_exception();
            code = 1;
        }
        restoreTerminalSettings();
        EndWatch::finished(code);
        display.finish();
    });
    display.run(window, presented);
    cpu.join();
    return code;
}

}  // namespace
}  // namespace platform::live

namespace platform {

int runOnLiveMachine(const std::function<int(Machine&)>& intro,
                     const std::function<void()>& presented) {
    live::openStandardDescriptors();
    live::ignoreWriteSignals();
    live::installQuitSignals();
    live::installFatalSignals();  // on this thread, which opens the window
    live::quietSoundLibraries();  // before any other thread
    live::EndWatch::start();
    // From here on the signals go to the intro's thread (or the watch), never to the display.
    live::takeQuitSignalsOnThisThread(false);
    // The quit signals are ours; SDL must not turn them into its own events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();  // the program's own main() starts it, not SDL's (on Windows too)
    live::DisplayLink display;
    int code = 0;
    std::exception_ptr failure;
    {
        live::Window window;
        live::LiveMachine machine(display);
        // Where no window can be had the show cannot run: the dialog does not begin.
        const std::optional<std::string> unreachable = window.prepare();
        live::EndWatch::connected();
        if (unreachable) {
            machine.writeError("intro: " + *unreachable);
            code = live::kNoDisplayExitCode;
            live::EndWatch::finished(code);
        } else {
            code = live::runBesideDisplay(machine, window, display, intro, presented, failure);
        }
    }  // the machine stops its sound, then the window closes
    SDL_Quit();
    live::EndWatch::tornDown();
    if (failure)
        std::rethrow_exception(failure);
    return code;
}

}  // namespace platform
