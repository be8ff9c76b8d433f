#include "intro/dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/assets.h"
#include "core/exit.h"
#include "intro/module_file_rig.h"
#include "machines/virtual/virtual_machine.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/links.h"
#include "support/temp_dir.h"

namespace {

using platform::Key;

using intro_test::kNoSpace;
using intro_test::kTune;
using intro_test::writeModule;
using intro_test::Written;
using support::fileBytes;
using support::typed;

constexpr std::string_view kQuestion = "\nHave you got GUS installed in your computer? (Y/N)";
constexpr std::string_view kPortText =
    "\n\nDamn! You'll miss a lot! Now, enter a free base\n"
    "address for the player.. Type in the 'x' only.\n"
    "(2x0h x=2 220h) X must be between 1-6.\n\n";

struct DialogCase {
    std::string name;
    std::vector<Key> keys;
    std::map<std::string, std::string> environment;
    std::string console;  // everything printed by the question and the port choice
    int exitCode;         // -1: the dialog goes on
    bool gushere;
    std::uint16_t xhc;
};
// A failure names its case.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogTranscript : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTranscript, PrintsAndDecides) {
    const DialogCase& c = GetParam();
    platform::VirtualMachine vm({.keys = c.keys, .environment = c.environment});
    core::State state;
    int exitCode = -1;
    try {
        intro::askSoundCard(vm, state);
    } catch (const core::ProgramExit& exit) {
        exitCode = exit.code;
    }
    EXPECT_EQ(vm.console(), c.console);
    EXPECT_EQ(exitCode, c.exitCode);
    if (exitCode == -1) {
        EXPECT_EQ(state.gushere, c.gushere);
        EXPECT_EQ(state.xhc, c.xhc);
    }
}

const std::string q(kQuestion);
const std::map<std::string, std::string> kCard{{"ULTRASND", "220,1,1,5,5"}};
const std::string kNoVariable = "\n\nCouldn't find ULTRASND environment variable!\n\n";

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogTranscript,
    testing::Values(
        DialogCase{"YesWithCard", typed("Y"), kCard, q, -1, true, 0},
        DialogCase{"LowerCaseYes", typed("y"), kCard, q, -1, true, 0},
        DialogCase{"YesWithoutVariable", typed("Y"), {}, q + kNoVariable, 0, false, 0},
        DialogCase{
            "YesWithEmptyVariable", typed("Y"), {{"ULTRASND", ""}}, q + kNoVariable, 0, false, 0},
        DialogCase{"VariableNameIsUpperCase",
                   typed("Y"),
                   {{"ultrasnd", "220"}},
                   q + kNoVariable,
                   0,
                   false,
                   0},
        DialogCase{"NoThenTwo", typed("N2"), {}, q + std::string(kPortText), -1, false, 0x220},
        DialogCase{"PortKeysOutsideOneToSixIgnored",
                   typed("n073"),
                   {},
                   q + std::string(kPortText),
                   -1,
                   false,
                   0x230},
        DialogCase{"OtherKeyRepeatsQuestion", typed("aY"), kCard, q + q, -1, true, 0},
        // An extended key: its zero byte repeats the question, its scan code 59h answers yes.
        DialogCase{"ExtendedKeyScanCodeY",
                   {{Key::Kind::Byte, 0}, {Key::Kind::Byte, 0x59}},
                   kCard,
                   q + q,
                   -1,
                   true,
                   0},
        DialogCase{"BreakAtQuestion", {{Key::Kind::Break, 0}}, {}, q + "^C\n", 255, false, 0},
        DialogCase{"BreakAtPort",
                   {{Key::Kind::Byte, 'N'}, {Key::Kind::Break, 0}},
                   {},
                   q + std::string(kPortText) + "^C\n",
                   255,
                   false,
                   0},
        DialogCase{"InputEndsAtQuestion", {}, {}, q, 1, false, 0},
        DialogCase{"InputEndsAtPort", typed("N9"), {}, q + std::string(kPortText), 1, false, 0}),
    [](const auto& test) { return test.param.name; });

// Keys that a loose reading of an answer would take: Enter (either line end), space, Escape,
// the zero byte and 0xFF, and the answers with the top bit set. Each is typed at the question,
// which asks again, and at the port, which passes over it.
std::vector<DialogCase> otherKeyCases() {
    const std::uint8_t keys[] = {'\r', '\n',       ' ',        0x1b,       0x00,
                                 0xff, 'Y' | 0x80, 'y' | 0x80, 'N' | 0x80, '3' | 0x80};
    std::vector<DialogCase> cases;
    for (const std::uint8_t key : keys) {
        char name[16];
        std::snprintf(name, sizeof name, "Key%02X", key);
        cases.push_back({name,
                         {{.byte = key}, {.byte = 'N'}, {.byte = key}, {.byte = '4'}},
                         kCard,
                         q + q + std::string(kPortText),
                         -1,
                         false,
                         0x240});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OtherKeys, DialogTranscript, testing::ValuesIn(otherKeyCases()),
                         [](const auto& test) { return test.param.name; });

TEST(Dialog, InputEndingSaysSoOnTheErrorStream) {
    platform::VirtualMachine vm;
    core::State state;
    EXPECT_THROW(intro::askSoundCard(vm, state), core::ProgramExit);
    EXPECT_EQ(vm.errors(), "intro: the input ended while a key was awaited\n");
}

// ---- The disk check and the module file ------------------------------------------------------

TEST(ModuleFile, DiskCheckBoundary) {
    struct Case {
        std::int32_t free;
        bool passes;
    };
    for (const Case c : {Case{25000, true}, Case{24999, false}, Case{-1, false},
                         Case{std::numeric_limits<std::int32_t>::max(), true}}) {
        support::TempDir dir;
        const Written w = writeModule(dir.path().string(), c.free);
        SCOPED_TRACE(c.free);
        if (c.passes) {
            EXPECT_EQ(w.console, "\nDecompressing..");
            EXPECT_EQ(w.name, "x");
            EXPECT_EQ(fileBytes(dir.path() / "x"), kTune);
        } else {
            EXPECT_EQ(w.console, kNoSpace);
            EXPECT_EQ(w.exitCode, 0);
            EXPECT_TRUE(dir.empty());
        }
    }
}

TEST(ModuleFile, ExistingFilesAndLinksAreNeverTouched) {
    support::TempDir dir;
    { std::ofstream(dir.path() / "x") << "precious"; }
    if (!support::madeSymlink(dir.path() / "target", dir.path() / "x.001"))
        GTEST_SKIP() << support::kNoSymlinks;
    const Written w = writeModule(dir.path().string(), 1'000'000);
    EXPECT_EQ(w.name, "x.002");
    EXPECT_EQ(fileBytes(dir.path() / "x"), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
    EXPECT_EQ(fileBytes(dir.path() / "x.002"), kTune);
}

TEST(ModuleFile, MissingDirectoryIsRuntimeError3) {
    const Written w = writeModule("/nonexistent-intro-dir/sub", 1'000'000);
    EXPECT_EQ(w.console, "\nDecompressing..\nRuntime error 3\n");
    EXPECT_EQ(w.exitCode, 3);
}

}  // namespace
