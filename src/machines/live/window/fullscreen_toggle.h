// When Alt+Enter toggles fullscreen. Each press flips the state wanted; the window follows at
// once, but at most once every quarter of a second. Where no window manager answers, SDL waits
// up to a tenth of a second in each toggle, so a storm of presses (a key repeated by a program)
// turned into a toggle each would keep the display thread from its pictures and from the
// window's chores, the closing at the show's end among them.
#pragma once

#include <chrono>
#include <limits>

namespace platform::live {

class FullscreenToggle {
  public:
    static constexpr std::chrono::milliseconds kInterval{250};

    void pressed() { wanted_ = !wanted_; }

    // True when the window is to toggle now, at `now` (on the live clock); counts it as done.
    bool due(std::chrono::nanoseconds now) {
        if (wanted_ == toggled_ || now < next_)
            return false;
        toggled_ = wanted_;
        next_ = now + kInterval;
        return true;
    }

  private:
    bool wanted_ = false;
    bool toggled_ = false;
    std::chrono::nanoseconds next_{std::numeric_limits<std::chrono::nanoseconds::rep>::min()};
};

}  // namespace platform::live
