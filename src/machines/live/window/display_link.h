// What passes between the intro's thread and the display thread: the latest scanout, and the
// window chores that SDL wants done on the display thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "machine/machine.h"
#include "machines/live/window/window.h"

namespace platform::live {

class DisplayLink {
  public:
    using Chore = std::function<void(Window&)>;

    // From the intro's thread: has `chore` done on the display thread and waits for it. A
    // display that does not get it done within `patience` (a frozen window system) ends the
    // process the emergency way.
    void call(Chore chore, std::chrono::milliseconds patience);

    // From the intro's thread: the display shows this from its next refresh on. A scanout equal
    // to the last one is not handed over again; a new one is copied once, into a slot that the
    // display is not reading.
    void publish(const FrameBuffer& pixels, const ColourRegisters& colours);

    // From the intro's thread, as its last act: ends run().
    void finish();

    // The display loop, on the main thread: does the chores, presents each new scanout straight
    // from its slot (a window just opened shows the latest one) and handles the window's events,
    // until finish(); `presented`, if any, is called after each present.
    void run(Window& window, const std::function<void()>& presented);

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chore> chores_;
    std::uint64_t choresPosted_ = 0;
    std::uint64_t choresDone_ = 0;
    // Three slots: the latest publication, the one the window shows, and one to write the next
    // into. Only publish() writes a slot, and only one that is neither of the others.
    std::array<Scanout, 3> slots_{};
    std::size_t latest_ = 0;        // changed by publish() alone, under the mutex
    std::size_t shown_ = 0;         // changed by run() alone, under the mutex
    std::uint64_t generation_ = 0;  // counts publications
    bool finished_ = false;
};

}  // namespace platform::live
