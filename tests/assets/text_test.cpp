#include <gtest/gtest.h>

#include <string>

#include "core/assets.h"

namespace {

std::string line(int n) {
    const auto bytes = core::assets::tekstitLine(n);
    return std::string(bytes.begin(), bytes.end());
}

TEST(TextTable, EveryCodeIsABlankOrHasAGlyph) {
    for (int n = 1; n <= 15; ++n)
        for (char c : line(n))
            EXPECT_TRUE(c == ' ' || (c >= 81 && c <= 122)) << "line " << n << " holds " << int(c);
}

TEST(TextTable, FixedLinesReadAsTabulated) {
    const struct {
        int n;
        const char* text;
    } lines[] = {
        {1, "welcome  to  a new"}, {3, "code_gfx and music"},  {5, "gus]player by     "},
        {7, "greets to[[[      "}, {14, "you               "}, {15, "that\\s all folks` "},
    };
    for (const auto& [n, text] : lines)
        EXPECT_EQ(line(n), text) << "line " << n;
}

// The credit and greeting lines are free in their names but keep their frame: a fixed start
// and end and, between names, a fixed middle.
TEST(TextTable, NameLinesKeepTheirFrame) {
    const struct {
        int n;
        std::string start, middle, end;
    } frames[] = {
        {2, "intro by ", "", " ```"}, {6, "", " of ", "[ "}, {8, "all of ", " ", "[ "},
        {9, "all of ", "", ""},       {10, "", " of ", ""},  {11, "", " of ", ""},
        {12, "", " of ", ""},         {13, "", " of ", ""},
    };
    for (const auto& [n, start, middle, end] : frames) {
        const std::string text = line(n);
        EXPECT_TRUE(text.starts_with(start)) << "line " << n << ": " << text;
        EXPECT_TRUE(text.ends_with(end)) << "line " << n << ": " << text;
        const auto names = text.substr(start.size(), text.size() - start.size() - end.size());
        const auto gap = names.find(middle);
        EXPECT_TRUE(middle.empty() || (gap != std::string::npos && gap > 0))
            << "line " << n << ": " << text;
    }
}

TEST(TextTable, TheAuthorsHandleIsTheSameInTitleAndCredits) {
    const std::string title = line(2);
    const std::string handle = title.substr(9, title.size() - 9 - 4);
    EXPECT_EQ(handle.find(' '), std::string::npos);
    EXPECT_EQ(line(4), ("by " + handle + "[").append(18 - 4 - handle.size(), ' '));
}

}  // namespace
