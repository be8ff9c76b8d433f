#include "music/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/exit.h"
#include "machines/virtual/virtual_machine.h"
#include "music/mod_fixture.h"
#include "support/temp_dir.h"

namespace {

using music::Position;

constexpr Position kBefore{.order = 0, .row = music::kBeforeFirstRow};
constexpr std::uint16_t kFreePort = 0x240;
const std::map<std::string, std::string> kCard{{"ULTRASND", "220,1,1,11,5"}};

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder holding the module file "x" and a virtual machine working in it.
struct Stage {
    explicit Stage(std::optional<std::string> module,
                   std::map<std::string, std::string> environment = kCard,
                   bool recordSound = false) {
        if (module)
            writeFile(dir.path() / "x", *module);
        vm.emplace(platform::VirtualConfig{.environment = std::move(environment),
                                           .directory = dir.path().string(),
                                           .recordSound = recordSound});
    }
    support::TempDir dir;
    std::optional<platform::VirtualMachine> vm;
};

struct Change {
    double seconds;
    Position position;
};

// Polls the position as a busy wait does, for `seconds`, and lists every change seen.
std::vector<Change> pollFor(platform::VirtualMachine& vm, const music::Player& player,
                            double seconds) {
    std::vector<Change> changes;
    Position last = kBefore;
    while (vm.seconds() < seconds) {
        const Position now = player.position();
        if (now != last)
            changes.push_back({vm.seconds(), now});
        last = now;
        vm.pause();
    }
    return changes;
}

class PlayerTimeline : public testing::TestWithParam<std::uint16_t> {};

TEST_P(PlayerTimeline, RunsThroughEveryRowInStepWithTheClockAndWraps) {
    Stage stage(fixture::makeMod());
    music::Player player(*stage.vm);
    EXPECT_EQ(player.position(), kBefore);
    player.play("x", GetParam());
    EXPECT_EQ(stage.vm->audioDevice(), GetParam() == 0);
    const std::vector<Change> changes = pollFor(*stage.vm, player, 70.0);

    // Every row of the ten orders, then on from order 0 again.
    constexpr std::size_t kSongRows = 10 * 64;
    ASSERT_GT(changes.size(), kSongRows + 1);
    for (std::size_t k = 0; k < changes.size(); ++k) {
        const Position expected{.order = static_cast<std::uint8_t>(k / 64 % 10),
                                .row = static_cast<std::uint8_t>(k % 64)};
        ASSERT_EQ(changes[k].position, expected) << "change " << k;
    }
    // The rows last 6 and 5 ticks alternately at 51 ticks a second, after a first tick at the
    // starting tempo (50 a second): rows 16, 20 and 32 at 88, 110 and 176 ticks, position 2 at
    // 704, the song's end at 3520.
    const struct {
        std::size_t change;  // index of the row in the run through the song
        double seconds;
        double tolerance;
    } starts[] = {
        {16, 1.726, 0.002},       // the first blink
        {20, 2.157, 0.002},       // the eye opens
        {32, 3.451, 0.002},       // the first palette step
        {2 * 64, 13.804, 0.005},  // position 2
        {10 * 64, 69.02, 0.02},   // back to order 0 after the last order
    };
    for (const auto& s : starts)
        EXPECT_NEAR(changes[s.change].seconds, s.seconds, s.tolerance) << "change " << s.change;
}

INSTANTIATE_TEST_SUITE_P(CardAndNoCard, PlayerTimeline,
                         testing::Values(std::uint16_t{0}, kFreePort), [](const auto& test) {
                             return test.param == 0 ? "CardFromUltrasnd" : "NoCardAtAPort";
                         });

struct Failure {
    const char* name;
    std::optional<std::string> module;  // the file "x", or none
    std::map<std::string, std::string> environment;
    std::uint16_t port;
    std::string message;
    int code;
};

std::string withSignature(std::string_view signature) {
    return fixture::makeMod({.signature = signature});
}

std::string rejectedByTheLibrary() {
    std::string bytes(fixture::kSignatureOffset, '\xFF');
    return bytes + "M.K.";
}

class PlayFailure : public testing::TestWithParam<Failure> {};

TEST_P(PlayFailure, WritesItsMessageAndEndsTheProgram) {
    const Failure& f = GetParam();
    Stage stage(f.module, f.environment);
    music::Player player(*stage.vm);
    std::optional<int> code;
    try {
        player.play("x", f.port);
    } catch (const core::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, f.code);
    EXPECT_EQ(stage.vm->console(), f.message);
    EXPECT_FALSE(stage.vm->audioRunning());
    EXPECT_EQ(player.position(), kBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayFailure,
    testing::Values(
        Failure{"NoUltrasnd", fixture::makeMod(), {}, 0, "No Gravis UltraSound Card Found!", 4},
        Failure{"EmptyUltrasnd",
                fixture::makeMod(),
                {{"ULTRASND", ""}},
                0,
                "No Gravis UltraSound Card Found!",
                4},
        Failure{
            "CardCheckedBeforeFile", std::nullopt, {}, 0, "No Gravis UltraSound Card Found!", 4},
        Failure{"MissingFile", std::nullopt, kCard, 0, "Couldn't Find Module File!", 1},
        Failure{"MissingFileAtAPort", std::nullopt, {}, kFreePort, "Couldn't Find Module File!", 1},
        Failure{"UnknownSignature", withSignature("M!K!"), kCard, 0, "Unknown Module Type!", 1},
        Failure{"ShorterThanASignature", std::string(1083, '\0'), kCard, 0, "Unknown Module Type!",
                1},
        Failure{"EmptyFile", std::string(), kCard, 0, "Unknown Module Type!", 1},
        Failure{"MTButNoModule", "MTM" + std::string(2000, 'z'), kCard, 0, "Not Enough Memory!", 5},
        Failure{"SignatureButNoModule", rejectedByTheLibrary(), kCard, 0, "Not Enough Memory!", 5}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Play, AcceptsBothSignaturesAndAZeroTerminatedName) {
    const struct {
        std::string module;
        std::string_view name;
    } cases[] = {
        {fixture::makeMod(), "x"},
        {fixture::makeMod({.signature = "8CHN", .channels = 8}), "x"},
        {fixture::makeMod(), std::string_view("x\0", 2)},
    };
    for (const auto& c : cases) {
        Stage stage(c.module);
        music::Player player(*stage.vm);
        player.play(c.name, 0);
        stage.vm->delay(1000);
        EXPECT_EQ(stage.vm->console(), "");
        EXPECT_EQ(player.position().order, 0);
        EXPECT_GT(player.position().row, 0);
        EXPECT_LT(player.position().row, 64);
    }
}

TEST(Play, ReadsTheWholeFileSoTheCallerMayDeleteItAtOnce) {
    Stage stage(fixture::makeMod(), kCard, /*recordSound=*/true);
    music::Player player(*stage.vm);
    player.play("x", 0);
    std::filesystem::remove(stage.dir.path() / "x");
    stage.vm->delay(7500);
    EXPECT_EQ(player.position().order, 1);
    const std::vector<float>& sound = stage.vm->sound();
    double energy = 0;
    for (float sample : sound) {
        ASSERT_LE(std::abs(sample), 1.0f);
        energy += double(sample) * sample;
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(sound.size())),
              0.01);  // the notes are heard, not silence
}

TEST(Stop, EndsTheSoundOnceAndMayBeRepeated) {
    Stage stage(fixture::makeMod());
    {
        music::Player player(*stage.vm);
        player.stop();  // nothing plays yet
        player.play("x", 0);
        stage.vm->delay(500);
        player.stop();
        EXPECT_FALSE(stage.vm->audioRunning());
        EXPECT_EQ(player.position(), kBefore);
        player.stop();
        player.play("x", kFreePort);  // plays again, from the start
        EXPECT_EQ(player.position(), (Position{0, 0}));
        EXPECT_TRUE(stage.vm->audioRunning());
    }
    EXPECT_FALSE(stage.vm->audioRunning());  // the player stops when it goes
}

}  // namespace
