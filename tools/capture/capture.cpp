#include "capture/capture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "capture/interrupt.h"
#include "capture/output_names.h"
#include "capture/pictures.h"
#include "capture/raw_dump.h"
#include "capture/recorder.h"
#include "capture/subprocess.h"
#include "capture/video_encoder.h"
#include "core/random.h"
#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kExpectedFrames = 4800;  // a little more than the whole show

// About how many frames come: the frame limit, when it stops the show early.
std::int64_t expectedFrames(const CaptureOptions& options) {
    return options.frameLimit >= 0 ? std::min(options.frameLimit, kExpectedFrames)
                                   : kExpectedFrames;
}

// The folder for temporary files: TMPDIR, else /tmp.
fs::path temporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    return named && *named ? named : "/tmp";
}

constexpr std::string_view kScratchPrefix = "intro-capture-";

// A fresh folder for one capture: the intro's working directory (it writes and deletes its
// module file there) and the encoders' intermediate files. Removed with everything in it.
//
// A capture killed outright (SIGKILL) cannot clean up: its folder keeps a note of it for the
// captures that come later. The folder's lock file stays locked (flock) while its capture runs,
// and its list of parts notes each part file as it is made, with the file's identity, so that
// the next capture in the same temporary folder removes the folder and the parts that still
// hold those files, once nothing holds the lock.
class ScratchFolder {
  public:
    ScratchFolder() {
        const fs::path parent = temporaryFolder();
        clearLeftovers(parent);
        std::string pattern = (parent / (std::string(kScratchPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw CaptureError("cannot make a scratch folder in " + parent.string() +
                               " (the temporary folder, TMPDIR): " + errorText(errno));
        path_ = pattern;
        lock_ = takeLock();
        notes_.emplace(file("parts"));
        fs::create_directory(introFolder());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        if (lock_ >= 0)
            ::close(lock_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path introFolder() const { return path_ / "intro"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    // The lock file, locked before it takes its name: a capture that finds it may take the
    // lock only once its owner has gone.
    int takeLock() const {
        const std::string unnamed = file("lock.new");
        const int fd = ::open(unnamed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw CaptureError("cannot write " + unnamed + ": " + errorText(errno));
        ::flock(fd, LOCK_EX);
        ::rename(unnamed.c_str(), file("lock").c_str());
        return fd;
    }

    // Removes what captures killed outright left in `parent`: each scratch folder of ours whose
    // lock nobody holds, and the part files its list names that still hold the files it made.
    static void clearLeftovers(const fs::path& parent) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            struct stat status {};
            if (!name.starts_with(kScratchPrefix) || ::lstat(entry.path().c_str(), &status) != 0 ||
                !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
                continue;
            const int lock =
                ::open((entry.path() / "lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (lock < 0)
                continue;  // not ours, or still being made
            if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
                removeNotedParts((entry.path() / "parts").string());
                fs::remove_all(entry.path(), error);
            }
            ::close(lock);
        }
    }

    fs::path path_;
    int lock_ = -1;
    std::optional<PartNotes> notes_;
};

// The descriptors a capture holds at most at once: the standard three, the intro's module file
// and the scratch folder's own, one for each output's part, and each encoder's pipes and logs
// (the shared video's segments all run at once), with a few to spare for a helper being started.
rlim_t descriptorsNeeded(const CaptureOptions& options, std::size_t outputs) {
    constexpr rlim_t kBesideOutputs = 8;
    constexpr rlim_t kLosslessVideo = 8;
    constexpr rlim_t kShareableVideo = 12;
    return kBesideOutputs + outputs + (options.video.empty() ? 0 : kLosslessVideo) +
           (options.mp4.empty() ? 0 : kShareableVideo);
}

// Fails before the show when the limit on open files leaves too few for the capture: each
// open would fail in a way of its own, the intro's with "Couldn't Find Module File!".
void checkOpenFileLimit(const CaptureOptions& options, std::size_t outputs) {
    struct rlimit limit {};
    const rlim_t needed = descriptorsNeeded(options, outputs);
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < needed)
        throw CaptureError("the limit on open files (ulimit -n) is " +
                           std::to_string(limit.rlim_cur) + ", and this capture needs " +
                           std::to_string(needed));
}

std::string findEncoder(const CaptureOptions& options) {
    if (!options.needsEncoder())
        return {};
    const auto found = findExecutable(options.ffmpeg);
    if (!found)
        throw CaptureError("cannot find " + options.ffmpeg +
                           ", which makes the videos (Debian's package ffmpeg has it); the raw "
                           "dump, its WAV and the PNG outputs work without it");
    return *found;
}

// Every output asked for, its files created, so that an output that cannot be written fails
// before the show runs.
Sinks makeSinks(const CaptureOptions& options, const ScratchFolder& scratch, Progress& progress) {
    const std::string ffmpeg = findEncoder(options);
    Sinks sinks;
    if (!options.raw.empty())
        sinks.push_back(std::make_unique<RawDump>(options.raw));
    if (!options.stills.empty())
        sinks.push_back(std::make_unique<Stills>(options.stillPrefix, options.stills));
    if (!options.sheet.empty())
        sinks.push_back(std::make_unique<ContactSheet>(options.sheet));
    const std::int64_t frames = expectedFrames(options);
    if (!options.video.empty())
        sinks.push_back(std::make_unique<VideoEncoder>(options.video, losslessVideo(), ffmpeg,
                                                       scratch.file("video"), frames, progress));
    if (!options.mp4.empty())
        sinks.push_back(std::make_unique<VideoEncoder>(options.mp4, shareableVideo(), ffmpeg,
                                                       scratch.file("mp4"), frames, progress));
    return sinks;
}

void commitEverySink(Sinks& sinks) {
    std::vector<OutputFile*> files;
    for (auto& sink : sinks) {
        const auto own = sink->files();
        files.insert(files.end(), own.begin(), own.end());
    }
    throwIfInterrupted();
    commitAll(files);
}

// The answers as the console gives them: Ctrl-C (byte 3) is the break key, as at a terminal.
std::vector<platform::Key> answerKeys(std::string_view answers) {
    constexpr char kCtrlC = 3;
    std::vector<platform::Key> keys;
    for (const char key : answers)
        keys.push_back(key == kCtrlC ? platform::Key{.kind = platform::Key::Kind::Break}
                                     : platform::Key{.byte = static_cast<std::uint8_t>(key)});
    return keys;
}

platform::VirtualConfig machineConfig(const CaptureOptions& options, const ScratchFolder& scratch,
                                      Recorder& recorder) {
    platform::VirtualConfig config;
    config.keys = answerKeys(options.answers);
    config.environment = {{"ULTRASND", "220"}};
    config.timeOfDay = options.timeOfDay;
    config.directory = scratch.introFolder().string();
    config.recordScanouts = false;  // the recorder hashes the frames, when asked to
    config.onScanout = [&recorder](std::int64_t retrace, const platform::Scanout& scanout) {
        recorder.scanout(retrace, scanout);
    };
    config.onAudioStart = [&recorder](std::int64_t sample, platform::AudioOutput output) {
        recorder.musicStarts(sample, output == platform::AudioOutput::Device);
    };
    config.onSound = [&recorder](std::span<const float> stereo) { recorder.music(stereo); };
    config.stopRequested = [&recorder] { return recorder.done() || interruptSignal() != 0; };
    config.soundAhead = true;
    return config;
}

// What the intro said last, for a run that ended before or without its show.
std::string lastWords(const platform::VirtualMachine& machine) {
    std::string text = machine.errors().empty() ? machine.console() : machine.errors();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const auto lineStart = text.find_last_of('\n');
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

void checkShowRan(int exitCode, std::int64_t frames, const platform::VirtualMachine& machine,
                  const ScratchFolder& scratch) {
    if (exitCode == 0 && frames > 0)
        return;
    // The intro writes its module file into the scratch folder: a full one is the likely cause.
    const bool full = fileSystemIsFull(scratch.introFolder().string());
    throw CaptureError("the intro ended with exit code " + std::to_string(exitCode) + " after " +
                       std::to_string(frames) + " frames; its last words: \"" + lastWords(machine) +
                       "\"" +
                       (full ? " (the file system of the temporary folder, TMPDIR, is full)" : ""));
}

// The message for memory that could not be had, naming the limit set for the process, if any.
std::string outOfMemory() {
    struct rlimit limit {};
    const bool limited = ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    return "out of memory" + (limited ? " (the limit on memory, ulimit -v, is " +
                                            std::to_string(limit.rlim_cur / 1024) + " KiB)"
                                      : std::string());
}

}  // namespace

CaptureResult capture(const CaptureOptions& options) {
    CaptureResult result;
    result.seed = core::seedFromTime(options.timeOfDay);
    Progress progress(options.progress, expectedFrames(options));
    const InterruptWatch watch;
    try {
        const auto names = outputNames(options);
        checkOutputNames(names);
        checkOpenFileLimit(options, names.size());
        ScratchFolder scratch;
        Sinks sinks = makeSinks(options, scratch, progress);
        Recorder recorder(sinks, options.frameLimit, options.frameHashes, progress);
        platform::VirtualMachine machine(machineConfig(options, scratch, recorder));
        result.exitCode = intro::runIntro(machine);
        throwIfInterrupted();
        checkShowRan(result.exitCode, recorder.frames(), machine, scratch);
        ShowSummary show{.timeOfDay = options.timeOfDay, .seed = result.seed};
        recorder.finish(show);
        commitEverySink(sinks);
        result.frames = show.frames;
        result.samples = show.samples;
        result.frameHashes = recorder.frameHashes();
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result.error = outOfMemory();
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    result.signal = interruptSignal();
    result.speed = progress.speed(result.frames);
    progress.end();
    return result;
}

}  // namespace capture
