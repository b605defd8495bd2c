/*
 * Turns a song's chords, tempo and seed into a finished stereo loop. The verse and chorus melodies
 * are drawn first as two-bar motifs, each with a variant that ends on a cadence; then the song is
 * walked bar by bar, and drums, bass, chords and melody are added into one bus. At the end the bus
 * is folded to the loop length and levelled. One random generator, seeded from the song, serves
 * the motifs and the drums in turn, so adding, removing or moving a draw changes what is drawn
 * after it.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace synth {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kStepsPerBar = 16;

// Floor division lets degrees run below 0 and above 6. In major, degree -1 gives octave -1 and
// index 6, so key - 12 + 11 = key - 1; degree 9 gives octave 1 and index 2, so key + 16.
int ScaleNote(const Song& song, int degree) {
    const int* scale = song.minor ? kMinor : kMajor;
    const int octave = static_cast<int>(std::floor(degree / 7.0));
    return song.key + 12 * octave + scale[degree - 7 * octave];
}

struct MotifNote {
    int step;    // 16ths from the start of the two-bar motif
    int length;  // in 16ths
    // Counted in scale steps, not semitones, so the same motif follows the chord of each bar and
    // stays in the key.
    int offset;  // scale steps above the bar's chord root (above the tonic when `on_tonic`)
    bool on_tonic = false;
};
using Motif = std::vector<MotifNote>;

// Two-bar rhythms: 'x' a new note, '-' held, '.' rest.
constexpr std::string_view kRhythms[] = {
    "x-x-x.x-x---x.x-x-x-x.x-x-------", "x.xxx.x-x-x.x---x.x.x-x-x-x-----",
    "x--x--x-x-x-x---x--x--x-x-------", "x-x.x-x-x.x-x---x-x.x-x.x-x-x---",
    "x-.xx-x-x---x-x-x-.xx-x-x-------",
};

// Reads one rhythm string left to right and gives a pitch offset to each 'x'. Held and rest
// characters make no note of their own.
Motif MakeMotif(Rng& rng) {
    std::string_view rhythm = kRhythms[rng.Below(std::size(kRhythms))];
    Motif motif;
    int offset = 2 + 2 * rng.Below(2);  // start on the third or the fifth
    for (int i = 0; i < static_cast<int>(rhythm.size()); ++i) {
        if (rhythm[i] != 'x') continue;
        // The note lasts through the dashes that follow it, so "x---" has length 4 and a note cut
        // by '.' or another 'x' ends there.
        int length = 1;
        while (i + length < static_cast<int>(rhythm.size()) && rhythm[i + length] == '-') ++length;
        if (i % 8 == 0) {
            // Strong beats sit on a chord tone near the line so far.
            static constexpr int kChordTones[] = {0, 2, 4, 7};
            // Each tone has to beat the best so far, with a random handicap of 0 or 1. From offset
            // 6, tone 4 is reached first at distance 2; tone 7 at distance 1 replaces it only when
            // the handicap is 0, so 6 goes to 4 or 7 with about equal chance.
            int best = 0;
            for (int tone : kChordTones)
                if (std::abs(tone - offset) + rng.Below(2) < std::abs(best - offset)) best = tone;
            offset = best;
        } else {
            // Mostly steps, sometimes a skip, rarely a repeat; the line drifts back towards the middle.
            static constexpr int kMoves[] = {-1, 1, -1, 1, 2, -2, 0};
            offset += kMoves[rng.Below(std::size(kMoves))];
            offset = std::clamp(offset, -1, 8);
        }
        motif.push_back({i, length, offset});
    }
    return motif;
}

/// The motif with its second bar replaced by a cadence that comes home to the tonic.
Motif Cadence(const Motif& motif, Rng& rng) {
    // Only notes starting in the first bar are kept. Each rhythm begins a new note at step 16, so
    // no kept note is held over into the cadence.
    Motif out;
    for (const MotifNote& n : motif)
        if (n.step < kStepsPerBar) out.push_back(n);
    // The close falls by scale steps, either 2, 1, 0 or 4, 1, 0. These offsets count from the
    // tonic, so the phrase comes home whatever chord the bar has.
    const int approach = rng.Below(2) ? 2 : 4;
    out.push_back({kStepsPerBar, 2, approach, true});
    out.push_back({kStepsPerBar + 2, 2, 1, true});
    // Ten steps from step 20 end at step 30, which leaves two steps of rest before the next
    // phrase.
    out.push_back({kStepsPerBar + 4, 10, 0, true});
    return out;
}

// Adds one bar of drums on a grid of sixteen steps. `full` marks the chorus and thickens the
// pattern. Snares, claps and hats draw their noise from the same generator as the timing, so a
// change of pattern also alters later hits.
void Drums(Bus& bus, const Song& song, int bar, double bar_start, double step, bool full, Rng& rng) {
    // The last bar of every eight gets a fill, leading into the next section or back to the start
    // of the loop.
    const bool fill = bar % 8 == 7;
    for (int s = 0; s < kStepsPerBar; ++s) {
        const double t = bar_start + s * step;
        // A little swing-free humanising: hats lean slightly late.
        const double late = 0.003 * (rng.Below(3));
        switch (song.groove) {
            case eGroove::Pop:
                if (s == 0 || s == 8 || (s == 10 && bar % 2 == 1)) Kick(bus, t, 0.62);
                if (s == 4 || s == 12) Snare(bus, t, 0.4, rng);
                if (s % 2 == 0) Hat(bus, t + late, s % 4 == 2 ? 0.9 : 0.6, full && s == 14, rng, 0.3);
                break;
            // Kicks fall on each beat and hats halfway between; the chorus opens those hats and
            // adds quiet ones on the odd steps, panned to the other side.
            case eGroove::Dance:
                if (s % 4 == 0) Kick(bus, t, 0.6);
                if (s == 4 || s == 12) Clap(bus, t, 0.45, rng);
                if (s % 4 == 2) Hat(bus, t + late, 0.8, full, rng, 0.25);
                if (full && s % 2 == 1) Hat(bus, t + late, 0.35, false, rng, -0.25);
                break;
            case eGroove::Light:
                if (s == 0 || s == 7 || (s == 10 && full)) Kick(bus, t, 0.5);
                if (s == 12 || (full && s == 4)) Clap(bus, t, 0.3, rng);
                if (s % 2 == 0) Hat(bus, t + late, 0.5, false, rng, 0.3);
                break;
        }
        // The roll grows over the last four steps: 0.18, 0.24, 0.30, 0.36. It is added on top of
        // the groove's own hit at step 12.
        if (fill && s >= 12) Snare(bus, t, 0.18 + 0.06 * (s - 12), rng);
    }
}

// Plays the chord's root and fifth two octaves below the chord notes. The fifth is found four
// scale steps up, so it stays in the key for any chord.
void Bass(Bus& bus, const Song& song, int root_degree, double bar_start, double step) {
    const int root = ScaleNote(song, root_degree) - 24;
    const int fifth = ScaleNote(song, root_degree + 4) - 24;
    struct Hit {
        int step, length, note;
    };
    std::vector<Hit> hits;
    switch (song.groove) {
        case eGroove::Pop:
            hits = {{0, 3, root}, {3, 3, root},   {6, 2, root + 12},
                    {8, 3, root}, {11, 3, fifth}, {14, 2, root}};
            break;
        case eGroove::Dance:
            // These hits fall halfway between the kicks of the same groove, so bass and kick take
            // turns.
            hits = {{2, 2, root}, {6, 2, root}, {10, 2, root + 12}, {14, 2, fifth}};
            break;
        case eGroove::Light:
            hits = {{0, 6, root}, {8, 4, fifth}, {12, 4, root}};
            break;
    }
    for (const Hit& h : hits)
        Note(bus, bar_start + h.step * step, h.length * step * 0.9, h.note, 0.34, eTone::Bass, 0.0);
}

// Plays the bar's triad, built by stacking every other scale degree on the root, either as a bell
// arpeggio or as short chords off the beat.
void Comp(Bus& bus, const Song& song, int root_degree, double bar_start, double step, bool full) {
    const int chord[3] = {ScaleNote(song, root_degree), ScaleNote(song, root_degree + 2),
                          ScaleNote(song, root_degree + 4)};
    // The range from key - 3 to key + 9 holds 13 semitones, more than an octave, so any note fits
    // and the two loops can't undo each other. With key 60 in major, root degree 4 gives 67, 71,
    // 74, which become 67, 59, 62.
    auto near = [&](int note) {  // keep the chords in one register
        while (note > song.key + 9) note -= 12;
        while (note < song.key - 3) note += 12;
        return note;
    };
    switch (song.comp) {
        case eTone::Bell: {
            static constexpr int kOrder[] = {0, 1, 2, 1};
            for (int s = 0; s < kStepsPerBar; s += 2) {
                int note = near(chord[kOrder[(s / 2) % 4]]) + 12;
                Note(bus, bar_start + s * step, step, note, 0.1, eTone::Bell, 0.35);
            }
            break;
        }
        default:
            for (int s = 2; s < kStepsPerBar; s += 4)
                for (int n : chord)
                    Note(bus, bar_start + s * step, step * 0.8, near(n), 0.07, song.comp, -0.3);
            break;
    }
    if (full)
        for (int n : chord) Note(bus, bar_start, kStepsPerBar * step, near(n), 0.035, eTone::Pad, 0.0);
}

}  // namespace

std::vector<float> RenderSong(const Song& song) {
    Rng rng(song.seed);
    // A step is a sixteenth, a quarter of a beat: at 150 bpm it lasts 0.1 s and a bar 1.6 s.
    const double step = 60.0 / song.bpm / 4.0;
    const double bar_length = kStepsPerBar * step;
    const double loop = song.bars * bar_length;
    Bus bus(loop + 2.5);  // room for tails, folded back onto the start

    // The motifs are drawn before any drum, so changes to the drum code leave the melody of a
    // given seed as it was.
    const Motif verse = MakeMotif(rng), chorus = MakeMotif(rng);
    const Motif verse_end = Cadence(verse, rng), chorus_end = Cadence(chorus, rng);
    // The melody's first note is placed near the fifth in the upper octave, key + 19. After that
    // `previous` carries over bars and sections.
    int previous = ScaleNote(song, 4) + 12;

    for (int bar = 0; bar < song.bars; ++bar) {
        // Sections alternate every eight bars, starting with the verse; a song of eight bars never
        // reaches its chorus.
        const bool is_chorus = (bar / 8) % 2 == 1;
        const auto& progression = is_chorus ? song.chorus : song.verse;
        const int root = progression[bar % 4];
        const double bar_start = bar * bar_length;
        Drums(bus, song, bar, bar_start, step, is_chorus, rng);
        Bass(bus, song, root, bar_start, step);
        Comp(bus, song, root, bar_start, step, is_chorus);

        // The melody: a motif per two bars, ending each eight-bar phrase on a cadence.
        const bool closing = bar % 8 >= 6;
        const Motif& motif = closing ? (is_chorus ? chorus_end : verse_end) : (is_chorus ? chorus : verse);
        const int half = bar % 2;
        for (const MotifNote& n : motif) {
            // The motif spans two bars, so each bar plays only the notes of its own half.
            if (n.step / kStepsPerBar != half) continue;
            // Octave shifts bring the note within 6 semitones of the last one, then into key + 5
            // to key + 26, and that range has the final say. With key 60 and a previous note of
            // 79, a candidate of 88 is 9 too high and becomes 76.
            int note = ScaleNote(song, (n.on_tonic ? 0 : root) + n.offset) + 12;
            while (note - previous > 6) note -= 12;
            while (previous - note > 6) note += 12;
            while (note > song.key + 26) note -= 12;
            while (note < song.key + 5) note += 12;
            previous = note;
            const double start = bar_start + (n.step % kStepsPerBar) * step;
            const double velocity = (n.step % 4 == 0 ? 0.2 : 0.16) * (is_chorus ? 1.1 : 1.0);
            Note(bus, start, n.length * step * 0.92, note, velocity, song.lead, 0.1);
            // A quiet echo a dotted eighth later widens the lead.
            Note(bus, start + 3 * step, n.length * step * 0.9, note, velocity * 0.25, song.lead, -0.5);
        }
    }
    // Folding comes before levelling because the wrapped tails add to the start and can raise the
    // peak that Master measures.
    std::vector<float> out = FoldLoop(bus, static_cast<int64_t>(loop * kRate));
    Master(out, 0.8);
    return out;
}

}  // namespace synth
