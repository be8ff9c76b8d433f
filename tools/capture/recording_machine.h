// The machine the intro runs on during a capture: the virtual machine, with its sound handed to
// the recorder as it is pulled (so the sound streams instead of piling up in memory), and the
// show ended through its ending, as if the window were closed, once the recorder is done.
// Leaving the graphics mode completes the last frame: the virtual machine then takes the
// scanout of the last retrace, with what the intro drew after it (the last step of its last
// wipe).
#pragma once

#include "capture/recorder.h"
#include "platform/virtual/virtual_machine.h"

namespace capture {

class RecordingMachine final : public platform::Machine {
  public:
    RecordingMachine(platform::VirtualMachine& machine, Recorder& recorder)
        : machine_(machine), recorder_(recorder) {}

    void waitRetrace() override;
    void delay(std::uint32_t ms) override;
    void pause() override;
    void startAudio(platform::AudioPull pull, platform::AudioOutput output) override;
    bool quitRequested() override { return recorder_.done() || machine_.quitRequested(); }

    std::optional<std::string> graphicsMode() override { return machine_.graphicsMode(); }
    void textMode() override { machine_.textMode(); }
    platform::FrameBuffer& frameBuffer() override { return machine_.frameBuffer(); }
    void setColours(std::span<const std::uint8_t, platform::kColourTableBytes> table) override {
        machine_.setColours(table);
    }
    void write(std::string_view text) override { machine_.write(text); }
    void writeError(std::string_view line) override { machine_.writeError(line); }
    platform::Key readKey() override { return machine_.readKey(); }
    std::optional<std::string> env(std::string_view name) override { return machine_.env(name); }
    std::int32_t freeSpace() override { return machine_.freeSpace(); }
    platform::TimeOfDay timeOfDay() override { return machine_.timeOfDay(); }
    platform::FileOpened createFile(std::string_view name, platform::CreateMode mode) override {
        return machine_.createFile(name, mode);
    }
    platform::FileWritten writeFile(platform::FileHandle file,
                                    std::span<const std::uint8_t> bytes) override {
        return machine_.writeFile(file, bytes);
    }
    platform::DosError closeFile(platform::FileHandle file) override {
        return machine_.closeFile(file);
    }
    platform::DosError removeFile(std::string_view name) override {
        return machine_.removeFile(name);
    }
    platform::FileRead readFile(std::string_view name) override { return machine_.readFile(name); }
    bool fileExists(std::string_view name) override { return machine_.fileExists(name); }
    std::int64_t audibleFrame() override { return machine_.audibleFrame(); }
    void stopAudio() override { machine_.stopAudio(); }

  private:
    void endIfDone();

    platform::VirtualMachine& machine_;
    Recorder& recorder_;
};

}  // namespace capture
