#include "machines/live/window/display_link.h"

#include <chrono>

#include "machines/live/ending/emergency_end.h"
#include "machines/live/ending/quit_signal.h"
#include "machines/live/live_clock.h"

namespace platform::live {
namespace {

// How often the window's events are looked at while no new scanout comes.
constexpr std::chrono::milliseconds kEventInterval{10};

}  // namespace

void DisplayLink::call(Chore chore, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    chores_.push_back(std::move(chore));
    const std::uint64_t ticket = ++choresPosted_;
    wake_.notify_all();
    if (!wake_.wait_for(lock, patience, [&] { return choresDone_ >= ticket; }))
        endWithoutDisplay(1);
}

void DisplayLink::publish(const FrameBuffer& pixels, const ColourRegisters& colours) {
    // Only this thread changes latest_ and writes slots, so it reads them without the lock.
    const Scanout& last = slots_[latest_];
    if (last.pixels == pixels && last.colours == colours)
        return;  // the display already has it: no conversion, no upload
    std::size_t free = 0;
    {
        const std::lock_guard lock(mutex_);
        while (free == latest_ || free == shown_)
            ++free;
    }
    slots_[free].pixels = pixels;
    slots_[free].colours = colours;
    {
        const std::lock_guard lock(mutex_);
        latest_ = free;
        ++generation_;
    }
    wake_.notify_all();
}

void DisplayLink::finish() {
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_all();
}

void DisplayLink::run(Window& window, const std::function<void()>& presented) {
    constexpr std::uint64_t kNothingShown = ~std::uint64_t{0};
    std::uint64_t shownGeneration = kNothingShown;
    std::unique_lock lock(mutex_);
    std::chrono::nanoseconds nextPresent{0};  // on the live clock
    const auto fresh = [&] { return window.isOpen() && generation_ != shownGeneration; };
    const auto ready = [&] { return finished_ || !chores_.empty() || fresh(); };
    for (;;) {
        if (window.isOpen())
            wake_.wait_for(lock, kEventInterval, ready);
        else
            wake_.wait(lock, ready);
        // Without vsync, a new picture waits for the monitor's next refresh.
        const std::chrono::nanoseconds early = nextPresent - liveClock();
        if (fresh() && early > std::chrono::nanoseconds{0})
            wake_.wait_for(lock, early, [&] { return finished_ || !chores_.empty(); });
        if (finished_)
            return;
        while (!chores_.empty()) {
            Chore chore = std::move(chores_.front());
            chores_.pop_front();
            lock.unlock();
            chore(window);
            lock.lock();
            ++choresDone_;
            wake_.notify_all();
        }
        const bool present = fresh();
        if (present) {
            shown_ = latest_;
            shownGeneration = generation_;
        }
        lock.unlock();
        // The window reads the shown slot until its next show(): no publication writes it.
        if (present) {
            nextPresent = liveClock() + window.presentInterval();
            window.show(slots_[shown_]);
            if (presented)
                presented();
        }
        if (window.isOpen() && window.handleEvents())
            raiseQuit();
        if (!window.isOpen())
            shownGeneration = kNothingShown;  // a window opened later shows the latest at once
        lock.lock();
    }
}

}  // namespace platform::live
