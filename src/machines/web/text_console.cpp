/*
 * Characters go into a fixed grid at a cursor that write, clear and newLine share; text reads the
 * grid back without moving it.
 */
#include "machines/web/text_console.h"

#include <algorithm>

namespace platform::web {

void TextConsole::write(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            newLine();
            continue;
        }
        // The wrap waits for the next character, so 80 characters followed by "\n" advance one
        // row, not two.
        if (column_ == kColumns)
            newLine();
        cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
        ++column_;
    }
}

void TextConsole::clear() {
    for (auto& row : cells_)
        row.fill(' ');
    row_ = 0;
    column_ = 0;
}

void TextConsole::newLine() {
    column_ = 0;
    if (row_ + 1 < kRows) {
        ++row_;
        return;
    }
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
}

std::string TextConsole::text() const {
    std::string text;
    for (const auto& row : cells_) {
        if (&row != &cells_.front())
            text += '\n';
        std::string_view shown(row.data(), row.size());
        // For a blank row the search gives npos, and adding 1 wraps it to 0, leaving an empty
        // line.
        shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
        text += shown;
    }
    return text;
}

}  // namespace platform::web
