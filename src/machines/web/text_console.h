// The page's text-mode console: 80 columns by 25 rows of characters with a cursor, written the
// way a text screen is: a line end moves to the start of the next row, a full row wraps, and
// writing past the bottom row scrolls the screen up by one row.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform::web {

class TextConsole {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    TextConsole() { clear(); }

    // Writes `text` at the cursor; "\n" ends the line.
    void write(std::string_view text);

    // Blanks the screen and puts the cursor at the top left.
    void clear();

    // The screen as shown: the rows joined with "\n", each without its trailing spaces.
    std::string text() const;

    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

  private:
    void newLine();

    std::array<std::array<char, kColumns>, kRows> cells_{};
    int row_ = 0;
    int column_ = 0;
};

}  // namespace platform::web
