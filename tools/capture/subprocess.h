// A child program started from an argument vector (never through a shell), fed through a pipe
// on its standard input (and, if asked, a second one as its descriptor 4, ffmpeg's pipe:4). Its
// standard output is discarded or goes to a file; its error output goes to a log file, for the
// message when it fails. It may be handed one open file as descriptor 3 (/dev/fd/3), to write an
// output it must not open by name. It runs in a process group of its own: whatever it starts (a
// wrapper's own children) ends with it.
//
// The child may read its two inputs in any order (a little of each in turn, or all of one while
// the other's pipe is full): the bytes of each input wait in a queue of their own and go into
// its pipe as the child takes them, so that neither input holds up the other.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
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

    // Queues `bytes` for the input and hands the child what it takes of both inputs. Returns
    // without waiting for the child, except while one input has more than kQueuedBytes queued
    // and the other still has bytes it has not taken: a child that waits for one input while
    // the other is drained waits for bytes to come, which the caller must be free to make.
    // Throws CaptureError (after waiting for the child's end) when the child no longer reads
    // or the capture is interrupted.
    void write(std::span<const std::uint8_t> bytes, Input input = Input::First);
    // Writes all of `bytes` from a thread that is not the one owning this child, into the first
    // input's pipe, past the queues (a child fed so is never given write()): false when the
    // child no longer reads. Never waits for the child's end nor looks for interruptions.
    bool feed(std::span<const std::uint8_t> bytes);
    // Tells the child to end (SIGTERM), waking a stopped one, and starts the time it is given
    // before it is killed; returns at once, so that several children are told at the same time.
    void tellToEnd();
    // Ends the child now: tells it to end, unless it was told already, and kills one that does
    // not end in time; the pipe stays open (a feed() under way returns false). finish() then
    // gives its status.
    void end();
    // Hands the child what is queued, closing each input once it has taken all of it (it may
    // wait for one input's end before it reads the other), then waits for the child: its exit
    // code, or 128 + the signal that ended it. Interrupted, it ends the child and throws
    // CaptureError.
    int finish();

    // The last lines of the child's error output.
    std::string errorTail() const;
    const std::string& program() const { return program_; }

    // How many bytes of one input may wait for the child while the other's wait too.
    static constexpr std::size_t kQueuedBytes = std::size_t{4} << 20;

  private:
    // One input: its pipe's write end (non-blocking) and the bytes the child has yet to take.
    struct Pipe {
        int fd = -1;
        std::vector<std::uint8_t> queued;
        std::size_t taken = 0;  // the bytes of `queued` already in the pipe

        std::size_t waiting() const { return queued.size() - taken; }
        void queue(std::span<const std::uint8_t> bytes);
        // Writes what the pipe takes now; false when the child no longer reads.
        bool pushOut();
        void close();
    };

    void closeInput();
    // Writes what each pipe takes now; false when the child no longer reads.
    bool handOver();
    // True while one input has more than kQueuedBytes waiting and the other has bytes waiting.
    bool heldUp() const;
    // Waits until a pipe with bytes waiting takes more (or the child has gone). Throws when the
    // capture is interrupted.
    void waitForRoom();
    // Hands the child every byte queued, closing each pipe once it has none waiting. False when
    // the child no longer reads.
    bool drain();

    std::string program_;
    ChildFiles files_;
    pid_t pid_ = -1;
    int endStatus_ = 0;  // the wait status, once the child is reaped
    std::optional<std::chrono::steady_clock::time_point> endBy_;  // once told to end
    std::array<Pipe, 2> inputs_;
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
