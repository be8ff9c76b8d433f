#include "capture/capture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

// The folder for temporary files: TMPDIR, else /tmp.
fs::path temporaryFolder() {
    const char* named = std::getenv("TMPDIR");
    return named && *named ? named : "/tmp";
}

// A fresh folder for one capture: the intro's working directory (it writes and deletes its
// module file there) and the encoders' intermediate files. Removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        const fs::path parent = temporaryFolder();
        std::string pattern = (parent / "intro-capture-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw CaptureError("cannot make a scratch folder in " + parent.string() +
                               " (the temporary folder, TMPDIR): " + errorText(errno));
        path_ = pattern;
        fs::create_directory(introFolder());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path introFolder() const { return path_ / "intro"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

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

// Every output asked for, its names checked and its files created, so that an output that
// cannot be written fails before the show runs.
Sinks makeSinks(const CaptureOptions& options, const ScratchFolder& scratch, Progress& progress) {
    checkOutputNames(outputNames(options));
    const std::string ffmpeg = findEncoder(options);
    Sinks sinks;
    if (!options.raw.empty())
        sinks.push_back(std::make_unique<RawDump>(options.raw));
    if (!options.stills.empty())
        sinks.push_back(std::make_unique<Stills>(options.stillPrefix, options.stills));
    if (!options.sheet.empty())
        sinks.push_back(std::make_unique<ContactSheet>(options.sheet));
    const std::int64_t frames = options.frameLimit >= 0 ? options.frameLimit : kExpectedFrames;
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

}  // namespace

CaptureResult capture(const CaptureOptions& options) {
    CaptureResult result;
    result.seed = core::seedFromTime(options.timeOfDay);
    Progress progress(options.progress,
                      options.frameLimit >= 0 ? options.frameLimit : kExpectedFrames);
    const InterruptWatch watch;
    try {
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
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    result.signal = interruptSignal();
    result.speed = progress.speed(result.frames);
    progress.end(result.frames);
    return result;
}

}  // namespace capture
