#include "effects/palette_steps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/assets.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace effects {
namespace {

using screen::FadeEntry;
using screen::fadeLoop;
using screen::FadeTarget;
using screen::rasteri;
using screen::setpalette;
using screen::setTargetA;
using screen::setTargetB;
using screen::targetA;

constexpr core::Rgb kPink{52, 24, 31};        // the title letters' colour, entry 7
constexpr core::Rgb kCreditsBlue{0, 10, 25};  // the dot object's dots (entry 15) on the credits
constexpr core::Rgb kWhite{63, 63, 63};
constexpr core::Rgb kYellow{63, 63, 0};

void fill(core::Palette& paletti, int first, int last, core::Rgb colour) {
    std::fill(paletti.begin() + first, paletti.begin() + last + 1, colour);
}

constexpr std::array<FadeEntry, 255> allButBlack() {
    std::array<FadeEntry, 255> entries{};
    for (int k = 0; k < 255; ++k)
        entries[k] = {static_cast<std::uint8_t>(k + 1), FadeTarget::A};
    return entries;
}

// The head's rectangle in the picture and where the cover-and-rebuild puts it.
constexpr int kHeadLeft = 86, kHeadTop = 81, kHeadWidth = 141, kHeadHeight = 113;
constexpr int kMovedLeft = 89, kMovedTop = 43;
constexpr std::uint8_t kCoverColour = 47;

void moveHead(platform::FrameBuffer& screen, const core::RowTable& rows) {
    std::array<std::uint8_t, kHeadWidth * kHeadHeight> buffer;  // 15,933 bytes
    for (int y = 0; y < kHeadHeight; ++y)
        std::memcpy(&buffer[y * kHeadWidth], &screen[rows[kHeadTop + y] + kHeadLeft], kHeadWidth);
    screen.fill(kCoverColour);
    for (int y = 0; y < kHeadHeight; ++y)
        std::memcpy(&screen[rows[kMovedTop + y] + kMovedLeft], &buffer[y * kHeadWidth], kHeadWidth);
}

}  // namespace

// The first use of the colours in the show.
void bankBuild(platform::Machine& machine, core::State& state) {
    screen::makebanks(state);
    rasteri(machine);
    setpalette(machine, state.paletti);
}

void fadeToBackground(platform::Machine& machine, core::State& state) {
    static constexpr auto kEntries = allButBlack();
    setTargetA(state, state.paletti[15]);
    fadeLoop(machine, state, kEntries);
}

void creditsSetup(platform::Machine& machine, core::State& state) {
    machine.frameBuffer().fill(1);
    state.paletti[2] = kPink;
    rasteri(machine);
    setpalette(machine, state.paletti);
    state.paletti[15] = kCreditsBlue;
    setpalette(machine, state.paletti);
    state.apux = 0;
    state.apuy = 40;
}

void coverAndRebuild(platform::Machine& machine, core::State& state) {
    fill(state.paletti, 1, 255, kPink);
    setpalette(machine, state.paletti);
    std::memcpy(state.paletti.data(), core::assets::intropal().data(), sizeof(state.paletti));
    fill(state.paletti, 33, 64, kPink);
    platform::FrameBuffer& screen = machine.frameBuffer();
    std::ranges::copy(core::assets::intromk(), screen.begin());
    for (std::uint8_t& pixel : screen)
        pixel = static_cast<std::uint8_t>(pixel + 32);
    setpalette(machine, state.paletti);
    moveHead(screen, state.putptaulu);
}

void greetingColours(platform::Machine& machine, core::State& state) {
    core::Palette& p = state.paletti;
    p[2] = p[10] = p[14] = kPink;
    p[1] = p[13] = p[15];
    p[9] = p[7];
    setTargetA(state, p[8]);
    setTargetB(state, p[16]);
    setpalette(machine, p);
}

void greetingFade(platform::Machine& machine, core::State& state) {
    static constexpr std::array<FadeEntry, 2> kEntries{{{9, FadeTarget::A}, {13, FadeTarget::B}}};
    fadeLoop(machine, state, kEntries);
}

void figureColours(platform::Machine& machine, core::State& state) {
    setTargetA(state, state.paletti[8]);
    state.paletti[15] = state.paletti[14] = targetA(state);
    setpalette(machine, state.paletti);
    setTargetA(state, kWhite);
    setTargetB(state, kYellow);
}

void figureFadePass(platform::Machine& machine, core::State& state) {
    static constexpr std::array<FadeEntry, 2> kEntries{{{15, FadeTarget::A}, {14, FadeTarget::B}}};
    state.eimuutoksia = true;
    fadestep(state, kEntries);
    setpalette(machine, state.paletti);
}

void figureFadeOutTargets(core::State& state) {
    setTargetA(state, state.paletti[8]);
    setTargetB(state, targetA(state));
}

}  // namespace effects
