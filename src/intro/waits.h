// The music waits of the script: busy polls of the song position, the test made on every reply.
// Between two polls the machine pauses for a fraction of a millisecond.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/machine.h"
#include "music/position.h"

namespace intro {

// One reply of the player's position.
using PositionQuery = std::function<music::Position()>;

// Until the position is above 0 or the row equals `row`.
void waitstart(platform::Machine& machine, const PositionQuery& position, std::uint8_t row);
// Until the position is `order` or more.
void waitpos(platform::Machine& machine, const PositionQuery& position, std::uint8_t order);
// Until the reported row has changed `changes` times (63 -> 0 counts like any change).
void waitchanges(platform::Machine& machine, const PositionQuery& position, int changes);
// Reads the row r once, then until the row equals (r + rows) mod 64.
void waitahead(platform::Machine& machine, const PositionQuery& position, std::uint8_t rows);

}  // namespace intro
