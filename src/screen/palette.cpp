#include "screen/palette.h"

#include <algorithm>
#include <array>

#include "screen/screen.h"

namespace screen {
namespace {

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

void stepTowards(std::uint8_t& component, std::uint8_t target, bool& eimuutoksia) {
    if (component > target) {
        --component;
        eimuutoksia = false;
    } else if (component < target) {
        ++component;
        eimuutoksia = false;
    }
}

}  // namespace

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

}  // namespace screen
