/*
 * Runs the program against a clock that its own waits move: waitRetrace, delay and pause all end
 * in advanceTo, which steps through the retraces on the way, pulls the sound due by each and takes
 * the scanouts the schedule names. Keys, environment and file faults come from the configuration,
 * while hooks and recordings carry the results out. A quit surfaces as a QuitRequested exception
 * from a wait. Sound frames are counted from the time of startAudio.
 */
#include "machines/virtual/virtual_machine.h"

#include <algorithm>

#include "platform/scanout_hash.h"

namespace platform {

VirtualMachine::VirtualMachine(VirtualConfig config)
    : config_(std::move(config)), files_(config_.directory) {}

VirtualMachine::~VirtualMachine() {
    stopAudio();
}

void VirtualMachine::takeScanout(std::int64_t retrace) {
    if (!graphics_)
        return;
    if (config_.recordScanouts) {
        scanoutRetraces_.push_back(retrace);
        hashes_.push_back(hashScanout(screen_));
        // Kept scanouts need recordScanouts as well; the hook below is called either way.
        if (config_.keepScanouts)
            scanouts_.push_back(screen_);
    }
    if (config_.onScanout)
        config_.onScanout(retrace, screen_);
}

void VirtualMachine::takeScanouts(Retraces retraces) {
    // Both ends are included; a range whose last lies below its first takes nothing.
    for (std::int64_t k = retraces.first; k <= retraces.last; ++k)
        takeScanout(k);
}

// The program's work takes no time: the wait begins now and ends at `time`, the program goes on
// at once.
void VirtualMachine::advanceTo(Wait kind, std::int64_t time) {
    takeScanouts(schedule_.waitBegins(kind, now_, time));
    // Starts at the first retrace after now_, since the one at now_ has already passed, and
    // includes one exactly at `time`: from 4800 to 14400 it visits 9600 and 14400.
    for (std::int64_t k = now_ / kUnitsPerRetrace + 1; k * kUnitsPerRetrace <= time; ++k) {
        now_ = k * kUnitsPerRetrace;
        if (pull_)
            renderAudioUpTo((now_ - audioStart_) / kUnitsPerAudioFrame);
        takeScanouts(schedule_.passes(now_));
    }
    // Covers the rest of a wait that ends between retraces: a pause from 4800 ends at 4884 and
    // crosses none.
    now_ = time;
    if (pull_)
        renderAudioUpTo((now_ - audioStart_) / kUnitsPerAudioFrame);
    takeScanouts(schedule_.waitEnds(kind, time, time));
}

void VirtualMachine::renderAudioUpTo(std::int64_t frame) {
    // With frame 0 pulled at the start, a first wait of 4800 units reaches frame 4800 / 7 = 685:
    // 686 are wanted, so 685 more are pulled, or 1370 floats.
    const std::int64_t wanted = frame + 1;  // frames 0..frame must have been pulled
    if (wanted <= framesPulled_)
        return;
    chunk_.resize(static_cast<std::size_t>(wanted - framesPulled_) * 2);
    if (ahead_)
        ahead_->take(chunk_);
    else
        pull_(chunk_);
    framesPulled_ = wanted;
    if (config_.onSound)
        config_.onSound(chunk_);
    if (config_.recordSound)
        sound_.insert(sound_.end(), chunk_.begin(), chunk_.end());
}

bool VirtualMachine::quitRequested() {
    // Stays true from that retrace on, so a wait that jumps past it still sees the quit.
    return (config_.quitAtRetrace >= 0 && retrace() >= config_.quitAtRetrace) ||
           (config_.stopRequested && config_.stopRequested());
}

void VirtualMachine::throwIfQuit() {
    if (quitRequested())
        throw QuitRequested{};
}

void VirtualMachine::waitRetrace() {
    throwIfQuit();
    // On a retrace's very start this still goes to the following one: from 0 the target is retrace
    // 1, or 3 with two extra retraces.
    const std::int64_t next = (now_ / kUnitsPerRetrace + 1 + config_.extraRetracesPerFrame);
    advanceTo(Wait::Retrace, next * kUnitsPerRetrace);
    throwIfQuit();
}

void VirtualMachine::delay(std::uint32_t ms) {
    throwIfQuit();
    // One ms is 336 units; widening first keeps a long delay from overflowing 32 bits.
    advanceTo(Wait::Delay, now_ + static_cast<std::int64_t>(ms) * (kUnitsPerSecond / 1000));
    throwIfQuit();
}

void VirtualMachine::pause() {
    throwIfQuit();
    advanceTo(Wait::Poll, now_ + kPauseUnits);
    throwIfQuit();
}

std::optional<std::string> VirtualMachine::graphicsMode() {
    graphics_ = true;
    schedule_.modeOpens(now_);
    screen_.pixels.fill(0);
    screen_.colours.fill(0);
    return std::nullopt;
}

void VirtualMachine::textMode() {
    // Must come before graphics_ is cleared, because takeScanout ignores retraces outside graphics
    // mode.
    takeScanouts(schedule_.modeCloses(now_));
    graphics_ = false;
}

void VirtualMachine::setColours(std::span<const std::uint8_t, kColourTableBytes> table) {
    std::copy(table.begin(), table.end(), screen_.colours.begin());
}

Key VirtualMachine::readKey() {
    // Once the keys are used up, every further call reports the end of input without waiting.
    if (nextKey_ >= config_.keys.size())
        return {.kind = Key::Kind::EndOfInput, .byte = 0};
    return config_.keys[nextKey_++];
}

std::optional<std::string> VirtualMachine::env(std::string_view name) {
    const auto found = config_.environment.find(std::string(name));
    if (found == config_.environment.end())
        return std::nullopt;
    return found->second;
}

FileOpened VirtualMachine::createFile(std::string_view name) {
    return files_.create(name);
}
FileWritten VirtualMachine::writeFile(FileHandle file, std::span<const std::uint8_t> bytes) {
    return files_.write(file, bytes);
}
DosError VirtualMachine::emptyFile(FileHandle file) {
    return files_.empty(file);
}
DosError VirtualMachine::closeFile(FileHandle file) {
    return files_.close(file);
}
DosError VirtualMachine::removeFile(std::string_view name) {
    if (const DosError error = fault(FileOperation::Remove, name))
        return error;
    return files_.remove(name);
}
FileRead VirtualMachine::readFile(std::string_view name) {
    // A configured fault returns before the file system and the onFileRead hook are reached.
    if (const DosError error = fault(FileOperation::Read, name))
        return {.bytes = {}, .error = error};
    FileRead file = files_.read(name);
    if (config_.onFileRead)
        config_.onFileRead(name);
    return file;
}

DosError VirtualMachine::fault(FileOperation operation, std::string_view name) const {
    const auto found = std::find_if(
        config_.fileFaults.begin(), config_.fileFaults.end(),
        [&](const FileFault& f) { return f.operation == operation && f.name == name; });
    // The first matching entry decides; 0 means no fault, so an entry with error 0 lets the
    // operation through.
    return found == config_.fileFaults.end() ? 0 : found->error;
}
bool VirtualMachine::fileExists(std::string_view name) {
    return files_.exists(name);
}

void VirtualMachine::startAudio(AudioPull pull, AudioOutput output) {
    // Ends the previous rendering thread, if one runs, before its pull is replaced.
    ahead_.reset();
    pull_ = std::move(pull);
    audioDevice_ = output == AudioOutput::Device;
    audioStart_ = now_;
    framesPulled_ = 0;
    // The thread gets a copy: pull_ must stay set, as it is also the sign that sound is running.
    if (config_.soundAhead)
        ahead_ = std::make_unique<SoundAhead>(pull_);
    if (config_.onAudioStart)
        config_.onAudioStart(audioStart_, output);
    // Frame 0 is heard at the start itself, so it is pulled now, after the hook has learned the
    // start time.
    renderAudioUpTo(0);
}

std::int64_t VirtualMachine::audibleFrame() {
    if (!pull_)
        return -1;
    return (now_ - audioStart_) / kUnitsPerAudioFrame;
}

void VirtualMachine::stopAudio() {
    // Joins the rendering thread, so no pull runs after this returns; audioStart_ keeps its value.
    ahead_.reset();
    pull_ = nullptr;
}

}  // namespace platform
