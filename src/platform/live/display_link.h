// What passes between the intro's thread and the display thread: the latest scanout, and the
// window chores that SDL wants done on the display thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/live/window.h"
#include "platform/machine.h"

namespace platform::live {

class DisplayLink {
  public:
    using Chore = std::function<void(Window&)>;

    // From the intro's thread: has `chore` done on the display thread and waits for it.
    void call(Chore chore);

    // From the intro's thread: the display shows this from its next refresh on.
    void publish(const FrameBuffer& pixels, const ColourRegisters& colours);

    // From the intro's thread, as its last act: ends run().
    void finish();

    // The display loop, on the main thread: does the chores, handles the window's events and
    // presents each new scanout (a window just opened shows the latest one), until finish();
    // `presented`, if any, is called after each present.
    void run(Window& window, const std::function<void()>& presented);

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chore> chores_;
    std::uint64_t choresPosted_ = 0;
    std::uint64_t choresDone_ = 0;
    Scanout latest_{};
    std::uint64_t generation_ = 0;  // counts publications
    bool finished_ = false;
};

}  // namespace platform::live
