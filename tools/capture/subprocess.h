// A child program started from an argument vector (never through a shell), fed through a pipe
// on its standard input (and, if asked, a second one as its descriptor 4, ffmpeg's pipe:4). Its
// standard output is discarded or goes to a file; its error output goes to a log file, for the
// message when it fails. It may be handed one open file as descriptor 3 (/dev/fd/3), to write an
// output it must not open by name.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace capture {

struct ChildFiles {
    std::string errorLog;      // its standard error
    std::string output;        // its standard output ("": discarded)
    int fd3 = -1;              // handed on as its descriptor 3 (-1: none)
    bool secondInput = false;  // a second input pipe, as its descriptor 4
};

// Which of the child's input pipes.
enum class Input { First, Second };

class Subprocess {
  public:
    // Throws CaptureError when the program cannot be started.
    Subprocess(const std::vector<std::string>& argv, ChildFiles files);
    ~Subprocess();  // a child still running is terminated (killed if it does not end in time)
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // Throws CaptureError (after waiting for the child's end) when the child no longer reads
    // or the capture is interrupted.
    void write(std::span<const std::uint8_t> bytes, Input input = Input::First);
    // Writes all of `bytes` from a thread that is not the one owning this child: false when the
    // child no longer reads. Never waits for the child's end nor looks for interruptions.
    bool feed(std::span<const std::uint8_t> bytes);
    // Ends the child now, waking a stopped one and killing one that does not end in time; the
    // pipe stays open (a feed() under way returns false). finish() then gives its status.
    void end();
    // Closes the pipes and waits for the child: its exit code, or 128 + the signal that ended it.
    // Interrupted, it ends the child and throws CaptureError.
    int finish();

    // The last lines of the child's error output.
    std::string errorTail() const;
    const std::string& program() const { return program_; }

  private:
    void closeInput();
    // Writes all of `bytes`; false when the child no longer reads. `watch`: an interruption
    // ends the wait (throws).
    bool writeAll(Input input, std::span<const std::uint8_t> bytes, bool watch);

    std::string program_;
    ChildFiles files_;
    pid_t pid_ = -1;
    int endStatus_ = 0;                  // the wait status, once end() has reaped the child
    std::array<int, 2> inputs_{-1, -1};  // the pipes' write ends
};

// Runs a program to its end with nothing on its input. Throws CaptureError, saying what it was
// doing (`what`) and with its messages, unless it exits with 0.
void run(const std::vector<std::string>& argv, const ChildFiles& files, const std::string& what);

// True when the file system holding `folder` has no room left (a likely cause of a failure).
bool fileSystemIsFull(const std::string& folder);

// The path of `name`: itself when it holds a slash, else the first match in PATH; nothing when
// no executable regular file is found (an empty name finds nothing, never a folder of PATH).
std::optional<std::string> findExecutable(const std::string& name);

}  // namespace capture
