#include "machines/live/console/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace platform::live;
using Bytes = std::vector<std::uint8_t>;

struct KeyCase {
    std::string bytes;
    bool complete;  // nothing more arrived in time
    bool needMore;
    Bytes keys;
};

TEST(TerminalKeys, SequencesBecomePcKeysAndAnythingElsePassesThrough) {
    const std::vector<KeyCase> cases = {
        {"\x1b[A", false, false, {0, 72}},           // cursor up
        {"\x1bOD", false, false, {0, 75}},           // cursor left, application mode
        {"\x1b[6~", false, false, {0, 81}},          // page down
        {"\x1bOP", false, false, {0, 59}},           // F1
        {"\x1b[21~", false, false, {0, 68}},         // F10: a prefix of nothing longer
        {"\x1b[1", false, true, {}},                 // home or F5..F8 may follow
        {"\x1b", false, true, {}},                   // a sequence may follow
        {"\x1b", true, false, {0x1b}},               // the Escape key alone
        {"\x1b[1", true, false, {0x1b, '[', '1'}},   // cut short
        {"\x1b[Z", false, false, {0x1b, '[', 'Z'}},  // unknown: as typed
        {"\x1bx", false, false, {0x1b, 'x'}},
    };
    for (const KeyCase& c : cases) {
        const DecodedKeys decoded = decodeTerminalKeys(c.bytes, c.complete);
        EXPECT_EQ(decoded.needMore, c.needMore) << c.bytes.substr(1);
        EXPECT_EQ(decoded.keys, c.keys) << c.bytes.substr(1);
    }
}

}  // namespace
