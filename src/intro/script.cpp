#include "intro/script.h"

#include "core/assets.h"
#include "effects/scenes.h"
#include "effects/wipes.h"
#include "intro/waits.h"
#include "screen/palette.h"

namespace intro {
namespace {

using effects::WriteMode;
constexpr WriteMode kReveal = WriteMode::RandomReveal;
constexpr WriteMode kAtOnce = WriteMode::AtOnce;

// Lines `first`..`last` of the text table, one under the other from `top` at a pitch of 17 rows.
void writeLines(platform::Machine& machine, core::State& s, int first, int last, std::uint16_t top,
                std::uint8_t colour, WriteMode mode) {
    for (int line = first; line <= last; ++line) {
        const auto row = static_cast<std::uint16_t>(top + 17 * (line - first));
        effects::writeline(machine, s, line, row, 8, colour, mode);
    }
}

// Step 23: the tongue comes out in two frames and goes back, twice, in time with the rows.
void tongue(platform::Machine& machine, core::State& s, const PositionQuery& position) {
    for (s.xlc = 0; s.xlc < 2; ++s.xlc) {
        effects::copyTongue(s, assets::kieli(2));
        waitchanges(machine, position, 4);
        effects::drawtongue(machine, s);
        effects::copyTongue(s, assets::kieli(3));
        waitahead(machine, position, 4);
        effects::drawtongue(machine, s);
        waitahead(machine, position, 2);
        effects::copyTongue(s, assets::kieli(1));
        effects::drawtongue(machine, s);
    }
}

// Step 26: the three bands, then the greetings heading and, a slot lower, the seven greetings.
void greetingsPage(platform::Machine& machine, core::State& s) {
    effects::greetingsBands(machine.frameBuffer());
    effects::writeline(machine, s, 7, 24, 8, 10, kAtOnce);
    writeLines(machine, s, 8, 14, 58, 10, kAtOnce);
}

}  // namespace

// The steps in the order of the show, each with what ends it.
void script(platform::Machine& machine, core::State& s, music::Player& player,
            const StepWatcher& watcher) {
    const PositionQuery position = [&player] { return player.position(); };
    platform::Machine& m = machine;
    // clang-format off
    const std::function<void()> steps[] = {
        /*  1  music     */ [&] { effects::copyEye(s, assets::eclosed()); waitstart(m, position, 16); },
        /*  2  1 frame   */ [&] { effects::draweye(m, s); },
        /*  3  music     */ [&] { waitstart(m, position, 20); },
        /*  4  1 frame   */ [&] { effects::copyEye(s, assets::eopen()); effects::draweye(m, s); },
        /*  5  music     */ [&] { waitstart(m, position, 32); },
        /*  6  1 frame   */ [&] { screen::bankBuild(m, s); },
        /*  7  160       */ [&] { effects::wipe1EdgeIn(m, s); },
        /*  8  200       */ [&] { effects::wipe2Squash(m, s); },
        /*  9  36        */ [&] { effects::fontSetup(s); writeLines(m, s, 1, 2, 35, 39, kReveal); },
        /* 10  music     */ [&] { waitpos(m, position, 2); },
        /* 11  1 + 400   */ [&] { effects::wipe3CrossSweep(m, s); },
        /* 12  200       */ [&] { effects::wipe4CornerReturn(m, s); },
        /* 13  160       */ [&] { effects::wipe5CentreOut(m, s); },
        /* 14  no frame  */ [&] { effects::loadDotObject(s); },
        /* 15  64        */ [&] { screen::fadeToBackground(m, s); },
        /* 16  1 frame   */ [&] { screen::creditsSetup(m, s); },
        /* 17  72        */ [&] { writeLines(m, s, 3, 6, 7, 2, kReveal); },
        /* 18  871       */ [&] { effects::dotObject(m, s); },
        /* 19  no frame  */ [&] { effects::whitenDotColour(s); },
        /* 20  1 + 120   */ [&] { effects::computeWaveLevels(m, s); effects::wipe6WavyCurtains(m, s); },
        /* 21  no frame  */ [&] { screen::coverAndRebuild(m, s); },
        /* 22  70        */ [&] { effects::wipe7WavyOpening(m, s); },
        /* 23  music     */ [&] { tongue(m, s, position); },
        /* 24  75        */ [&] { effects::wipe8WavyClosing(m, s); },
        /* 25  no frame  */ [&] { screen::greetingColours(m, s); },
        /* 26  no frame  */ [&] { greetingsPage(m, s); },
        /* 27  0.1 s + 32 */ [&] { effects::dissolvegrid(m, s); },
        /* 28  music     */ [&] { waitchanges(m, position, 16); },
        /* 29  19        */ [&] { screen::greetingFade(m, s); },
        /* 30  music     */ [&] { waitchanges(m, position, 16); },
        /* 31  160       */ [&] { effects::wipe9PushDownBar(m, s); },
        /* 32  880       */ [&] { effects::figureScene(m, s); },
        /* 33  no frame  */ [&] { effects::writeline(m, s, 15, 95, 20, 2, kAtOnce); },
        /* 34  music     */ [&] { waitchanges(m, position, 16); },
        /* 35  160       */ [&] { effects::wipe10ThreeBandClear(m, s); },
    };
    // clang-format on
    int number = 1;
    for (const auto& step : steps) {
        if (watcher)
            watcher(number, s, player.position());
        step();
        ++number;
    }
    if (watcher)
        watcher(number, s, player.position());
}

}  // namespace intro
