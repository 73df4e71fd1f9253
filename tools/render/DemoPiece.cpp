#include "DemoPiece.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

constexpr double kBeatSeconds = 60.0 / 80;
// The last bars broaden: each beat from here on is a little longer than the one before.
constexpr double kRitardandoBeat = 48;
constexpr double kRitardandoPerBeat = 0.07;
constexpr int kBeatsPerBar = 4;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kSustainPedal = 64;

// A chord by its bass note (in the second octave) and its third.
struct Chord {
    int bass;
    int third;  // 3 minor, 4 major
};

constexpr Chord kAm{45, 3}, kF{41, 4}, kC{48, 4}, kG{43, 4}, kDm{50, 3}, kE{40, 4};

struct Bar {
    Chord firstHalf;
    Chord secondHalf;
    int dynamic;  // velocity of the melody
};

constexpr Bar kBars[] = {
    {kAm, kAm, 46}, {kF, kF, 48},   {kC, kC, 54},   {kG, kG, 58},   {kAm, kAm, 64},
    {kF, kF, 72},   {kDm, kDm, 80}, {kE, kE, 88},   {kF, kF, 94},   {kG, kG, 100},
    {kAm, kAm, 120}, {kF, kF, 90},  {kDm, kE, 72},
};
constexpr int kClimaxBar = 10;
constexpr int kFirstLoudBar = 8;

struct MelodyNote {
    int bar;
    double beat;
    int key;
    double beats;
};

constexpr MelodyNote kMelody[] = {
    {0, 0, 76, 1.5},  {0, 1.5, 74, 0.5}, {0, 2, 72, 1},   {0, 3, 71, 1},
    {1, 0, 69, 2},    {1, 2, 72, 1},     {1, 3, 77, 1},
    {2, 0, 76, 1.5},  {2, 1.5, 74, 0.5}, {2, 2, 76, 1},   {2, 3, 79, 1},
    {3, 0, 74, 3},    {3, 3, 71, 1},
    {4, 0, 72, 1},    {4, 1, 76, 1},     {4, 2, 81, 1.5}, {4, 3.5, 79, 0.5},
    {5, 0, 77, 1.5},  {5, 1.5, 76, 0.5}, {5, 2, 74, 1},   {5, 3, 72, 1},
    {6, 0, 74, 1},    {6, 1, 77, 1},     {6, 2, 81, 1},   {6, 3, 86, 1},
    {7, 0, 83, 2},    {7, 2, 80, 1},     {7, 3, 76, 1},
    {8, 0, 81, 1.5},  {8, 1.5, 84, 0.5}, {8, 2, 89, 1},   {8, 3, 88, 1},
    {9, 0, 86, 1.5},  {9, 1.5, 83, 0.5}, {9, 2, 79, 1},   {9, 3, 86, 1},
    {10, 0, 88, 2},   {10, 2, 93, 2},
    {11, 0, 84, 1},   {11, 1, 81, 1},    {11, 2, 77, 2},
    {12, 0, 77, 1},   {12, 1, 76, 1},    {12, 2, 74, 1},  {12, 3, 71, 1},
};

class Score {
public:
    void note(double beat, int key, double beats, int velocity)
    {
        add(beat, {kNoteOn, static_cast<uint8_t>(key),
                   static_cast<uint8_t>(std::clamp(velocity, 1, 127))});
        add(beat + beats, {kNoteOn, static_cast<uint8_t>(key), 0});
    }

    // Lifted on the beat and pressed again just after, so one harmony does not blur into
    // the next while the notes still join.
    void changePedal(double beat)
    {
        add(beat, {kController, kSustainPedal, 0});
        add(beat + 0.15, {kController, kSustainPedal, 127});
    }

    void liftPedal(double beat) { add(beat, {kController, kSustainPedal, 0}); }

    MidiSequence finish()
    {
        std::stable_sort(events.begin(), events.end(),
                         [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
        return events;
    }

private:
    static double secondsAt(double beat)
    {
        const double late = std::max(beat - kRitardandoBeat, 0.0);
        return kBeatSeconds * (beat + kRitardandoPerBeat * late * late / 2);
    }

    void add(double beat, std::array<uint8_t, 3> bytes) { events.push_back({secondsAt(beat), bytes}); }

    MidiSequence events;
};

// The left hand rolls each chord up and back in eighths; in the loud bars the bass doubles
// an octave lower.
void accompany(Score& score, int bar, const Bar& harmony)
{
    const double start = bar * kBeatsPerBar;
    const int velocity = harmony.dynamic / 2;
    for (int eighth = 0; eighth < 8; ++eighth) {
        const Chord& chord = eighth < 4 ? harmony.firstHalf : harmony.secondHalf;
        const int wave[8] = {0, 7, 12, 12 + chord.third, 19, 12 + chord.third, 12, 7};
        const int offset = eighth == 4 && harmony.secondHalf.bass != harmony.firstHalf.bass ? 0 : wave[eighth];
        const double beat = start + eighth * 0.5;
        score.note(beat, chord.bass + offset, 0.5, velocity + (offset == 0 ? 10 : 0));
        if (bar >= kFirstLoudBar && offset == 0)
            score.note(beat, chord.bass - 12, 2, velocity);
    }
}

// The climax: the lowest A under a sweep over the A minor chord up to the highest C.
void climax(Score& score, int bar, const Bar& harmony)
{
    const double start = bar * kBeatsPerBar;
    score.note(start, 21, 4, harmony.dynamic - 20);
    score.note(start, 33, 4, harmony.dynamic - 20);
    std::vector<int> sweep;
    for (int key = 45; key <= 108; ++key) {
        const int degree = (key - 45) % 12;
        if (degree == 0 || degree == 3 || degree == 7)
            sweep.push_back(key);
    }
    const double step = 3.0 / static_cast<double>(sweep.size());
    for (size_t i = 0; i < sweep.size(); ++i)
        score.note(start + 0.5 + i * step, sweep[i], 0.5,
                   64 + static_cast<int>(48 * i / sweep.size()));
}

// A major at last: a chord rolled up from the deep bass, and a soft glint at the top.
void ending(Score& score, double start)
{
    const int roll[] = {33, 40, 45, 49, 52, 57, 61, 64, 69};
    for (size_t i = 0; i < std::size(roll); ++i)
        score.note(start + i * 0.08, roll[i], 7, 52 + static_cast<int>(i) * 2);
    score.note(start + 0.7, 73, 6.3, 66);
    score.note(start + 2, 100, 5, 44);
    score.note(start + 2.5, 105, 4.5, 40);
    score.changePedal(start);
    score.liftPedal(start + 8);
}

}  // namespace

MidiSequence demoPiece()
{
    Score score;
    int bar = 0;
    for (const Bar& harmony : kBars) {
        const double start = bar * kBeatsPerBar;
        score.changePedal(start);
        if (harmony.secondHalf.bass != harmony.firstHalf.bass)
            score.changePedal(start + 2);
        if (bar == kClimaxBar)
            climax(score, bar, harmony);
        else
            accompany(score, bar, harmony);
        ++bar;
    }
    for (const MelodyNote& note : kMelody) {
        const int velocity = kBars[note.bar].dynamic + (note.beat == 0 ? 6 : 0);
        const double beat = note.bar * kBeatsPerBar + note.beat;
        score.note(beat, note.key, note.beats, velocity);
        if (note.bar >= kFirstLoudBar && note.bar <= kClimaxBar)
            score.note(beat, note.key - 12, note.beats, velocity - 24);
    }
    ending(score, bar * kBeatsPerBar);
    return score.finish();
}

}  // namespace render
