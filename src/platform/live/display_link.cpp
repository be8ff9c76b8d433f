#include "platform/live/display_link.h"

#include <chrono>

#include "platform/live/live_clock.h"
#include "platform/live/quit_signal.h"

namespace platform::live {
namespace {

// How often the window's events are looked at while no new scanout comes.
constexpr std::chrono::milliseconds kEventInterval{10};

}  // namespace

void DisplayLink::call(Chore chore) {
    std::unique_lock lock(mutex_);
    chores_.push_back(std::move(chore));
    const std::uint64_t ticket = ++choresPosted_;
    wake_.notify_all();
    wake_.wait(lock, [&] { return choresDone_ >= ticket; });
}

void DisplayLink::publish(const FrameBuffer& pixels, const ColourRegisters& colours) {
    {
        const std::lock_guard lock(mutex_);
        if (latest_.pixels == pixels && latest_.colours == colours)
            return;  // the display already has it: no conversion, no upload
        latest_.pixels = pixels;
        latest_.colours = colours;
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
    Scanout shown{};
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
            shown = latest_;
            shownGeneration = generation_;
        }
        lock.unlock();
        if (window.isOpen() && window.handleEvents())
            raiseQuit();
        if (present) {
            nextPresent = liveClock() + window.presentInterval();
            window.show(shown);
            if (presented)
                presented();
        }
        if (!window.isOpen())
            shownGeneration = kNothingShown;  // a window opened later shows the latest at once
        lock.lock();
    }
}

}  // namespace platform::live
