// The log of row changes: which song position and row is heard from which audio frame on. The
// renderer appends to it on the audio thread as it renders; Position looks the audible frame up
// in it from the intro's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "music/position.h"

namespace music {

struct RowChange {
    std::int64_t frame = 0;  // the first audio frame at which `position` is heard
    Position position;
    friend bool operator==(const RowChange&, const RowChange&) = default;
};

class RowLog {
  public:
    // At most this many changes are kept; when full the older half is dropped. Half the log is
    // about 200 s of rows at 10 rows a second, far more than the audible frame ever lags behind
    // the rendered one, so a lookup never needs a dropped entry.
    static constexpr std::size_t kMaxChanges = 4096;

    // Takes all the room up front, so the audio thread never allocates.
    RowLog() { changes_.reserve(kMaxChanges); }

    // Records a change; frames come in increasing order.
    void append(RowChange change);
    // The position heard at audio frame `frame`: before the first change (or at a negative
    // frame) that is order 0 before its first row. Costs a binary search.
    Position at(std::int64_t frame) const;
    std::vector<RowChange> changes() const;

  private:
    mutable std::mutex mutex_;
    std::vector<RowChange> changes_;
};

}  // namespace music
