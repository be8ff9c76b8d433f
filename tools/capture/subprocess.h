// A child program started from an argument vector (never through a shell), fed through a pipe
// on its standard input. Its standard output is discarded or goes to a file; its error output
// goes to a log file, for the message when it fails. It may be handed one open file as
// descriptor 3 (/dev/fd/3), to write an output it must not open by name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace capture {

struct ChildFiles {
    std::string errorLog;  // its standard error
    std::string output;    // its standard output ("": discarded)
    int fd3 = -1;          // handed on as its descriptor 3 (-1: none)
};

class Subprocess {
  public:
    // Throws CaptureError when the program cannot be started.
    Subprocess(const std::vector<std::string>& argv, ChildFiles files);
    ~Subprocess();  // a child still running is terminated (killed if it does not end in time)
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // Throws CaptureError (after waiting for the child's end) when the child no longer reads
    // or the capture is interrupted.
    void write(std::span<const std::uint8_t> bytes);
    // Writes all of `bytes` from a thread that is not the one owning this child: false when the
    // child no longer reads. Never waits for the child's end nor looks for interruptions.
    bool feed(std::span<const std::uint8_t> bytes);
    // Ends the child now, waking a stopped one and killing one that does not end in time; the
    // pipe stays open (a feed() under way returns false). finish() then gives its status.
    void end();
    // Closes the pipe and waits for the child: its exit code, or 128 + the signal that ended it.
    // Interrupted, it ends the child and throws CaptureError.
    int finish();

    // The last lines of the child's error output.
    std::string errorTail() const;
    const std::string& program() const { return program_; }

  private:
    void closeInput();

    std::string program_;
    ChildFiles files_;
    pid_t pid_ = -1;
    int endStatus_ = 0;  // the wait status, once end() has reaped the child
    int input_ = -1;     // the pipe's write end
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
