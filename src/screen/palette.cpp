#include "screen/palette.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/assets.h"
#include "screen/screen.h"

namespace screen {
namespace {

constexpr core::Rgb kPink{52, 24, 31};        // the title letters' colour, entry 7
constexpr core::Rgb kCreditsBlue{0, 10, 25};  // the dot object's dots (entry 15) on the credits
constexpr core::Rgb kWhite{63, 63, 63};
constexpr core::Rgb kYellow{63, 63, 0};

// The scale factors of banks 1..3 in tenths, red, green and blue.
struct BankFactors {
    std::uint8_t red, green, blue;
};
constexpr std::array<BankFactors, 3> kBankTenths{{{8, 6, 6}, {6, 2, 2}, {4, 1, 1}}};

// value * tenths / 10 rounded to the nearest integer, an exact half going up; integer
// arithmetic, so the halves of the factor 0.1 (5, 15, .., 55) round exactly.
std::uint8_t scaled(std::uint8_t value, std::uint8_t tenths) {
    return static_cast<std::uint8_t>((value * tenths + 5) / 10);
}

core::Rgb targetA(const core::State& state) {
    return {state.apured, state.apugreen, state.apublue};
}
core::Rgb targetB(const core::State& state) {
    return {state.apured2, state.apugreen2, state.apublue2};
}
void setTargetA(core::State& state, core::Rgb colour) {
    state.apured = colour.red;
    state.apugreen = colour.green;
    state.apublue = colour.blue;
}
void setTargetB(core::State& state, core::Rgb colour) {
    state.apured2 = colour.red;
    state.apugreen2 = colour.green;
    state.apublue2 = colour.blue;
}

void stepTowards(std::uint8_t& component, std::uint8_t target, bool& eimuutoksia) {
    if (component > target) {
        --component;
        eimuutoksia = false;
    } else if (component < target) {
        ++component;
        eimuutoksia = false;
    }
}

void fill(core::Palette& paletti, int first, int last, core::Rgb colour) {
    std::fill(paletti.begin() + first, paletti.begin() + last + 1, colour);
}

constexpr std::array<FadeEntry, 255> allButBlack() {
    std::array<FadeEntry, 255> entries{};
    for (int k = 0; k < 255; ++k)
        entries[k] = {static_cast<std::uint8_t>(k + 1), FadeTarget::A};
    return entries;
}

// The head's rectangle in the picture and where use 4 puts it.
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

void makebanks(core::State& state) {
    for (int i = 0; i < 32; ++i) {
        setTargetA(state, state.paletti[i]);
        for (int bank = 1; bank <= 3; ++bank) {
            const BankFactors& f = kBankTenths[bank - 1];
            state.paletti[i + 32 * bank] = {scaled(state.apured, f.red),
                                            scaled(state.apugreen, f.green),
                                            scaled(state.apublue, f.blue)};
        }
    }
}

void fadestep(core::State& state, std::span<const FadeEntry> entries) {
    for (const FadeEntry& e : entries) {
        const core::Rgb target = e.target == FadeTarget::A ? targetA(state) : targetB(state);
        core::Rgb& colour = state.paletti[e.entry];
        stepTowards(colour.red, target.red, state.eimuutoksia);
        stepTowards(colour.green, target.green, state.eimuutoksia);
        stepTowards(colour.blue, target.blue, state.eimuutoksia);
    }
}

void fadeLoop(platform::Machine& machine, core::State& state, std::span<const FadeEntry> entries) {
    do {
        state.eimuutoksia = true;
        fadestep(state, entries);
        rasteri(machine);
        setpalette(machine, state.paletti);
    } while (!state.eimuutoksia);
}

void bankBuild(platform::Machine& machine, core::State& state) {
    makebanks(state);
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
    std::memcpy(state.paletti.data(), assets::intropal().data(), sizeof(state.paletti));
    fill(state.paletti, 33, 64, kPink);
    platform::FrameBuffer& screen = machine.frameBuffer();
    std::ranges::copy(assets::intromk(), screen.begin());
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

}  // namespace screen
