#include "music/row_log.h"

#include <algorithm>

namespace music {

void RowLog::append(RowChange change) {
    const std::lock_guard lock(mutex_);
    if (changes_.size() == kMaxChanges)
        changes_.erase(changes_.begin(), changes_.begin() + kMaxChanges / 2);
    changes_.push_back(change);
}

Position RowLog::at(std::int64_t frame) const {
    const std::lock_guard lock(mutex_);
    const auto after =
        std::upper_bound(changes_.begin(), changes_.end(), frame,
                         [](std::int64_t f, const RowChange& c) { return f < c.frame; });
    if (after == changes_.begin())
        return Position{};
    return std::prev(after)->position;
}

std::vector<RowChange> RowLog::changes() const {
    const std::lock_guard lock(mutex_);
    return changes_;
}

}  // namespace music
