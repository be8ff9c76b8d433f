#include "intro/waits.h"

namespace intro {
namespace {

constexpr std::uint8_t kRowsPerPattern = 64;

// Polls until `done` holds for a reply; returns that reply.
template <typename Done>
music::Position pollUntil(platform::Machine& machine, const PositionQuery& position, Done done) {
    for (;;) {
        const music::Position now = position();
        if (done(now))
            return now;
        machine.pause();
    }
}

}  // namespace

void waitstart(platform::Machine& machine, const PositionQuery& position, std::uint8_t row) {
    pollUntil(machine, position, [row](music::Position p) { return p.order > 0 || p.row == row; });
}

void waitpos(platform::Machine& machine, const PositionQuery& position, std::uint8_t order) {
    pollUntil(machine, position, [order](music::Position p) { return p.order >= order; });
}

void waitchanges(platform::Machine& machine, const PositionQuery& position, int changes) {
    std::uint8_t last = position().row;
    for (int n = 0; n < changes; ++n) {
        last =
            pollUntil(machine, position, [last](music::Position p) { return p.row != last; }).row;
    }
}

void waitahead(platform::Machine& machine, const PositionQuery& position, std::uint8_t rows) {
    const std::uint8_t target =
        static_cast<std::uint8_t>((position().row + rows) % kRowsPerPattern);
    pollUntil(machine, position, [target](music::Position p) { return p.row == target; });
}

}  // namespace intro
