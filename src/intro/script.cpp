#include "intro/script.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "core/assets.h"
#include "effects/dissolve.h"
#include "effects/dots.h"
#include "effects/face.h"
#include "effects/figure.h"
#include "effects/palette_steps.h"
#include "effects/wipes.h"
#include "effects/writer.h"
#include "intro/text_lines.h"
#include "screen/palette.h"

namespace intro {
namespace {

constexpr Pace frames(int n) {
    return {.frames = n};
}
constexpr Pace kMusic{.music = true};
constexpr Pace kNoTime{};

// The tongue comes out in two frames and goes back, twice, in time with the rows.
void tongue(Show& show) {
    core::State& s = show.state;
    for (s.xlc = 0; s.xlc < 2; ++s.xlc) {
        effects::copyTongue(s, core::assets::kieli(2));
        waitchanges(show.machine, show.position, 4);
        effects::drawtongue(show.machine, s);
        effects::copyTongue(s, core::assets::kieli(3));
        waitahead(show.machine, show.position, 4);
        effects::drawtongue(show.machine, s);
        waitahead(show.machine, show.position, 2);
        effects::copyTongue(s, core::assets::kieli(1));
        effects::drawtongue(show.machine, s);
    }
}

constexpr std::array kSteps = {
    Step{"shut-eye", kNoTime, [](Show& x) { effects::copyEye(x.state, core::assets::eclosed()); }},
    Step{"wait-row-16", kMusic, [](Show& x) { waitstart(x.machine, x.position, 16); }},
    Step{"draw-shut-eye", frames(1), [](Show& x) { effects::draweye(x.machine, x.state); }},
    Step{"wait-row-20", kMusic, [](Show& x) { waitstart(x.machine, x.position, 20); }},
    Step{"open-eye", kNoTime, [](Show& x) { effects::copyEye(x.state, core::assets::eopen()); }},
    Step{"draw-open-eye", frames(1), [](Show& x) { effects::draweye(x.machine, x.state); }},
    Step{"wait-row-32", kMusic, [](Show& x) { waitstart(x.machine, x.position, 32); }},
    Step{"bank-build", frames(1), [](Show& x) { effects::bankBuild(x.machine, x.state); }},
    Step{"wipe-1-edge-in", frames(160), [](Show& x) { effects::wipe1EdgeIn(x.machine, x.state); }},
    Step{"wipe-2-squash", frames(200), [](Show& x) { effects::wipe2Squash(x.machine, x.state); }},
    Step{"font-setup", kNoTime, [](Show& x) { effects::fontSetup(x.state); }},
    Step{"title", frames(36), [](Show& x) { writeLines(x.machine, x.state, 1, 2); }},
    Step{"wait-position-2", kMusic, [](Show& x) { waitpos(x.machine, x.position, 2); }},
    Step{"wipe-3-cross-sweep", frames(401),
         [](Show& x) { effects::wipe3CrossSweep(x.machine, x.state); }},
    Step{"wipe-4-corner-return", frames(200),
         [](Show& x) { effects::wipe4CornerReturn(x.machine, x.state); }},
    Step{"wipe-5-centre-out", frames(160),
         [](Show& x) { effects::wipe5CentreOut(x.machine, x.state); }},
    Step{"load-dot-object", kNoTime, [](Show& x) { effects::loadDotObject(x.state); }},
    Step{"fade-to-background", frames(64),
         [](Show& x) { effects::fadeToBackground(x.machine, x.state); }},
    Step{"credits-setup", frames(1), [](Show& x) { effects::creditsSetup(x.machine, x.state); }},
    Step{"credits", frames(72), [](Show& x) { writeLines(x.machine, x.state, 3, 6); }},
    Step{"dot-object", frames(871), [](Show& x) { effects::dotObject(x.machine, x.state); }},
    Step{"whiten-dot-colour", kNoTime, [](Show& x) { effects::whitenDotColour(x.state); }},
    Step{"wave-levels", frames(1), [](Show& x) { effects::computeWaveLevels(x.machine, x.state); }},
    Step{"wipe-6-wavy-curtains", frames(120),
         [](Show& x) { effects::wipe6WavyCurtains(x.machine, x.state); }},
    Step{"cover-and-rebuild", kNoTime,
         [](Show& x) { effects::coverAndRebuild(x.machine, x.state); }},
    Step{"wipe-7-wavy-opening", frames(70),
         [](Show& x) { effects::wipe7WavyOpening(x.machine, x.state); }},
    Step{"tongue", kMusic, tongue},
    Step{"wipe-8-wavy-closing", frames(75),
         [](Show& x) { effects::wipe8WavyClosing(x.machine, x.state); }},
    Step{"greeting-colours", kNoTime,
         [](Show& x) { effects::greetingColours(x.machine, x.state); }},
    Step{"greetings-bands", kNoTime,
         [](Show& x) { effects::greetingsBands(x.machine.frameBuffer()); }},
    Step{"greetings", kNoTime, [](Show& x) { writeLines(x.machine, x.state, 7, 14); }},
    Step{"dissolve",
         {.frames = 32, .delay_ms = 100},
         [](Show& x) { effects::dissolvegrid(x.machine, x.state); }},
    Step{"hold-greetings", kMusic, [](Show& x) { waitchanges(x.machine, x.position, 16); }},
    Step{"greeting-fade", frames(19), [](Show& x) { effects::greetingFade(x.machine, x.state); }},
    Step{"hold-faded-greetings", kMusic, [](Show& x) { waitchanges(x.machine, x.position, 16); }},
    Step{"wipe-9-push-down-bar", frames(160),
         [](Show& x) { effects::wipe9PushDownBar(x.machine, x.state); }},
    Step{"figure", frames(880), [](Show& x) { effects::figureScene(x.machine, x.state); }},
    Step{"closing-line", kNoTime, [](Show& x) { writeLines(x.machine, x.state, 15, 15); }},
    Step{"hold-closing-line", kMusic, [](Show& x) { waitchanges(x.machine, x.position, 16); }},
    Step{"wipe-10-three-band-clear", frames(160),
         [](Show& x) { effects::wipe10ThreeBandClear(x.machine, x.state); }},
};

}  // namespace

std::span<const Step> steps() {
    return kSteps;
}

const Step& step(std::string_view name) {
    const auto found = std::ranges::find(kSteps, name, &Step::name);
    if (found == kSteps.end())
        throw std::out_of_range("no step named " + std::string(name));
    return *found;
}

void script(platform::Machine& machine, core::State& state, music::Player& player,
            const StepWatcher& watcher) {
    Show show{machine, state, [&player] { return player.position(); }};
    for (const Step& s : kSteps) {
        if (watcher)
            watcher(s, state, player.position());
        s.run(show);
    }
    if (watcher)
        watcher(kEnding, state, player.position());
}

}  // namespace intro
