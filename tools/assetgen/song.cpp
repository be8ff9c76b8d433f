// The intro's music: four patterns of four bars (16 rows a bar) in A minor, played in the
// order intro, theme, theme, break, theme, theme, intro, climax, theme, theme.
//
// Channels: 1 drums (left), 2 bass (right), 3 chords as arpeggios (right), 4 lead (left).
// The bass channel carries the speed command on every row (6 ticks on even rows, 5 on odd
// ones, a light swing) and the drum channel the tempo 128 on row 0, so those two columns are
// taken; effects live on the chords and lead, and drum volumes on the drum channel.
//
// Pitch of the tracker notes: bass C-2 sounds C2, chords C-2 sounds C4, lead C-2 sounds C5.
#include <stdexcept>
#include <string>
#include <vector>

#include "assetgen/blocks.h"
#include "assetgen/song_format.h"
#include "assetgen/song_notation.h"
#include "assetgen/synth.h"

namespace assetgen {
namespace {

using mod::Hit;
using mod::Pattern;

// What each channel plays, in the notation of song_notation.h.
struct Score {
    std::string drums, bass, chords, lead;
};

enum Channel : std::size_t { kDrumChannel, kBassChannel, kChordChannel, kLeadChannel };

enum SampleNumber : std::uint8_t { kChords = 1, kLead, kSnare, kHat, kKick, kBass };

// The drum kit: s snare, h closed hat, o longer hat, k kick, l and t the kick tuned up as toms.
constexpr Hit kKit[] = {{"k", kKick, "G-2"},  {"l", kKick, "B-2"}, {"t", kKick, "E-3"},
                        {"s", kSnare, "C-3"}, {"h", kHat, "A-3"},  {"o", kHat, "D-3"}};

std::string bars(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts)
        text += part + " | ";
    return text;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text + " ";
    return out;
}

// Chords on the off-beats: a two-row arpeggio stab on rows 2, 6, 10 and 14 of a bar.
std::string offbeatStabs(const std::string& chord) {
    return repeated(":C00 . " + chord + " =", 4);
}

// One chord held for a bar, struck again half way.
std::string heldChord(const std::string& chord) {
    return repeated(chord + " = = = = = = =", 2);
}

// Chords struck on every eighth.
std::string pulsingChord(const std::string& chord) {
    return repeated(chord + " =", 8);
}

// A bar whose first row is a snare hit on this channel, doubling the downbeat of the drums.
std::string landing(const std::string& bar) {
    std::string landed = "s";
    landed += bar.substr(bar.find(' '));
    return landed;
}

const std::string kAm = "A-1:037", kF = "F-1:047", kC = "C-2:047", kG = "G-1:047", kDm = "D-2:037",
                  kE = "E-1:047";

const std::string kGroove = "k . h . s . h . k . h k s . h h:C20";
const std::string kGrooveFill = "k . h . s . h . k . s:C20 s:C28 s:C30 s s s";

Score theme() {
    return {
        .drums = bars({kGroove, kGroove, kGroove, kGrooveFill}),
        .bass = bars({
            "A-1 . . A-1 . . A-2 . A-1 . . A-1 . . A-2 .",
            "F-1 . . F-1 . . F-2 . F-1 . . F-1 . . F-2 .",
            "C-2 . . C-2 . . C-3 . C-2 . . C-2 . . C-3 .",
            "G-1 . . G-1 . . G-2 . G-1 . . G-1 . . B-1 .",
        }),
        .chords = bars({
            landing(offbeatStabs(kAm)),
            offbeatStabs(kF),
            offbeatStabs(kC),
            offbeatStabs(kG),
        }),
        .lead = bars({
            "E-2 . . E-2 . . D-2 . E-2 . :443 = C-2 . D-2 .",
            "C-2 . . . A-1 . . . . :443 = = = = :A01 =",
            "E-2 . . E-2 . . D-2 . E-2 . . . G-2 . :443 =",
            "F-2 . . . E-2 . D-2 . . . :443 = B-1 . C-2 D-2",
        }),
    };
}

// Rows 16 and 20 are struck by every voice; row 32 lands on the beat after a snare roll.
Score intro() {
    return {
        .drums = bars({
            ". . . . . . . . h:C10 . h:C14 . h:C18 . h:C20 h:C28",
            "k . . . s . . . s:C10 . s:C18 . s:C20 s:C28 s:C30 s:C38",
            kGroove,
            "k . h . s . h . k . t t l . l s",
        }),
        .bass = bars({
            "A-1 . . . . . . . A-1 . . . . . . .",
            "F-1 . . . F-2 . . . F-1 . F-1 . F-1 . F-1 .",
            "D-2 . . D-2 . . D-3 . D-2 . . D-2 . . D-3 .",
            "E-1 . . E-1 . . E-2 . E-1 . . . G#1 . B-1 .",
        }),
        .chords = bars({
            heldChord(kAm),
            "F-1:047 = = :C00 F-1:047 = = = = = = = = = = =",
            landing(offbeatStabs(kDm)),
            offbeatStabs(kE),
        }),
        .lead = bars({
            ". . . . . . . . . . . . . . . .",
            "A-2 . :C00 . C-3 . . . :443 = = = :A02 = = =",
            "D-2 . . F-2 . . A-2 . . . :443 = G-2 . F-2 .",
            "E-2 . . . :443 = = = D-2 . C-2 . B-1 . G#1 B-1",
        }),
    };
}

// Half time: sparse drums, held chords, a slow line over D minor and the dominant E.
Score breakdown() {
    const std::string halfTime = "k . h:C20 . h . h:C20 k s . h:C20 . h . h:C20 .";
    return {
        .drums = bars({
            halfTime,
            halfTime,
            halfTime,
            "k . . . s . . . s:C20 s:C28 s:C30 s:C38 s s s s",
        }),
        .bass = bars({
            "D-2 . . . . . . . D-2 . . . . . A-1 .",
            "A-1 . . . . . . . A-1 . . . . . C-2 .",
            "D-2 . . . . . . . D-2 . . . . . A-1 .",
            "E-1 . . . . . . . E-1 . . . E-2 . E-1 .",
        }),
        .chords = bars({heldChord(kDm), heldChord(kAm), heldChord(kDm), heldChord(kE)}),
        .lead = bars({
            "D-2 . . . . . F-2 . . . A-2 . . :443 = =",
            "G-2 . . . . . E-2 . . . :443 = = = :A01 =",
            "D-2 . . . . . F-2 . . . A-2 . . . D-3 .",
            "C-3 . . . B-2 . . . G#2 . . . :443 = = =",
        }),
    };
}

// The hook an octave up over F, G, A minor and E, with sixteenth hats and octave bass.
Score climax() {
    const std::string drive = "k h:C20 o h:C20 s h:C20 o k k h:C20 o k s h:C20 o s:C20";
    return {
        .drums = bars({
            drive,
            drive,
            drive,
            "k . t t . l l . s:C20 s:C28 s:C30 s:C38 s s s s",
        }),
        .bass = bars({
            "F-1 . F-2 . F-1 . F-2 . F-1 . F-2 . F-1 . F-2 .",
            "G-1 . G-2 . G-1 . G-2 . G-1 . G-2 . G-1 . G-2 .",
            "A-1 . A-2 . A-1 . A-2 . A-1 . A-2 . A-1 . A-2 .",
            "E-1 . E-2 . E-1 . E-2 . E-1 . E-2 . G#1 . B-1 .",
        }),
        .chords = bars({pulsingChord(kF), pulsingChord(kG), pulsingChord(kAm), pulsingChord(kE)}),
        .lead = bars({
            "A-2 . . A-2 . . G-2 . A-2 . . . C-3 . A-2 .",
            "B-2 . . B-2 . . A-2 . B-2 . . . D-3 . B-2 .",
            "C-3 . . C-3 . . B-2 . C-3 . . . E-3 . :443 =",
            "D-3 . . . C-3 . B-2 . G#2 . . . :443 = = =",
        }),
    };
}

// The speed command on every row of the bass channel and the tempo on row 0 of the drums.
void addTiming(Pattern& pattern) {
    mod::Track& speedTrack = pattern[kBassChannel];
    mod::Cell& tempoCell = pattern[kDrumChannel][0];
    for (std::size_t row = 0; row < speedTrack.size(); ++row) {
        if (speedTrack[row].hasEffect())
            throw std::invalid_argument("song: the speed column is taken on row " +
                                        std::to_string(row));
        speedTrack[row].effect = mod::kSpeed;
        speedTrack[row].param = row % 2 == 0 ? 6 : 5;
    }
    if (tempoCell.hasEffect())
        throw std::invalid_argument("song: the tempo column is taken on row 0");
    tempoCell.effect = mod::kSpeed;
    tempoCell.param = 128;
}

Pattern arrange(const Score& score) {
    Pattern pattern = {
        mod::parseTrack(score.drums, kKick, kKit), mod::parseTrack(score.bass, kBass, kKit),
        mod::parseTrack(score.chords, kChords, kKit), mod::parseTrack(score.lead, kLead, kKit)};
    addTiming(pattern);
    return pattern;
}

// The instruments, numbered as SampleNumber; volume 58 keeps the lead under the drums.
std::vector<mod::Sample> instruments() {
    const auto shape = [](std::size_t length, std::string_view note, double peak) {
        return synth::Shape{length, mod::rateOf(note), peak};
    };
    constexpr double kC2 = 65.406, kC4 = 261.626, kC5 = 523.251;
    return {{synth::chords(shape(8380, "C-2", 58), kC4), 64},
            {synth::lead(shape(9336, "E-2", 108), kC5), 58},
            {synth::snare(shape(6418, "C-3", 124)), 64},
            {synth::hat(shape(2380, "A-3", 84)), 64},
            {synth::kick(shape(3140, "G-2", 127)), 64},
            {synth::bass(shape(2646, "A-1", 110), kC2), 64}};
}

const std::vector<std::string> kCredits = {
    "piisi, a tune in A", "minor for the intro:",  "drums, bass, chords",
    "and a lead on four", "channels. Notes typed", "as text, every sound",
    "synthesized by the", "intro's own asset",     "generator. Enjoy!"};

}  // namespace

Bytes makeModule() {
    mod::Song song;
    song.names = kCredits;
    song.samples = instruments();
    song.order = {1, 0, 0, 2, 0, 0, 1, 3, 0, 0};
    song.restart = 127;
    song.patterns = {arrange(theme()), arrange(intro()), arrange(breakdown()), arrange(climax())};
    return mod::writeModule(song);
}

}  // namespace assetgen
