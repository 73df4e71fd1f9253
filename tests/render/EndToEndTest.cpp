/*
 * Renders MIDI sequences through renderTolvaren and checks the result from end to end. It checks
 * the pitch of note 69, sample-exact note onsets at any block size, agreement between float and
 * double processing, and the demo's peak level in programs 1 to 8. The helpers only read the
 * rendered samples. power measures one windowed frequency, dominantFrequency searches around an
 * expected pitch with it, and firstSound finds where the sound begins.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DemoPiece.h"
#include "LevelMeter.h"
#include "TolvarenRender.h"

using render::MidiSequence;
using render::RenderOptions;

namespace {

// The helpers use this rate to turn hertz and seconds into frames, and the onset times are written
// in frames of it.
constexpr double kRate = 44100;

// "Plain Piano": no random detune, no stretch, no stereo delay.
RenderOptions plainPiano(int blockSize)
{
    RenderOptions options;
    options.program = 2;
    options.blockSize = blockSize;
    options.tailSeconds = 0;
    return options;
}

// Squared magnitude of a single-frequency Fourier sum over count samples starting at from, under a
// Hann window. The frequency is in hertz against kRate, so it need not fall on one of count's
// bins.
double power(const std::vector<float>& signal, size_t from, size_t count, double frequency)
{
    const double pi = std::acos(-1.0);
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i) {
        // The window tapers both ends of the stretch to zero, so its cut edges do not spread
        // energy into nearby frequencies.
        const double window = 0.5 - 0.5 * std::cos(2 * pi * i / count);
        const double phase = 2 * pi * frequency * i / kRate;
        re += window * signal[from + i] * std::cos(phase);
        im += window * signal[from + i] * std::sin(phase);
    }
    return re * re + im * im;
}

// The strongest frequency within a semitone of `around` on a Hann-windowed stretch of the
// signal, found to a cent and then to a hundredth of one.
double dominantFrequency(const std::vector<float>& signal, size_t from, size_t count, double around)
{
    double bestCents = 0;
    // The first pass tries -100 to +100 cents in 1-cent steps around 0. The second pass tries ±1
    // cent in 0.01-cent steps around the first pass's best. Each pass evaluates about 201
    // frequencies.
    for (double step : {1.0, 0.01}) {
        const double centre = bestCents;
        double bestPower = -1;
        for (double cents = centre - 100 * step; cents <= centre + 100 * step; cents += step) {
            const double p = power(signal, from, count, around * std::pow(2.0, cents / 1200));
            if (p > bestPower) {
                bestPower = p;
                bestCents = cents;
            }
        }
    }
    return around * std::pow(2.0, bestCents / 1200);
}

// The test is exact zero, so any non-zero value, however small, counts as sound; a silent take
// returns its size.
size_t firstSound(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0)
            return i;
    return samples.size();
}

}  // namespace

TEST(EndToEnd, NoteSixtyNineSoundsAtFourHundredForty)
{
    const StereoTake take = renderTolvaren({{0, {0x90, 69, 100}}, {2.0, {0x80, 69, 0}}}, plainPiano(256));
    ASSERT_GE(take.left.size(), static_cast<size_t>(1.5 * kRate));
    // Measures one second from 0.3 s, past the attack, which needs 1.3 s of take; the assertion
    // above asks for 1.5 s.
    const double frequency = dominantFrequency(take.left, static_cast<size_t>(0.3 * kRate),
                                               static_cast<size_t>(kRate), 440);
    // The offset in cents must be within 3. For example, 441 Hz gives 1200·log2(441/440) ≈ 3.9
    // cents and fails.
    EXPECT_NEAR(1200 * std::log2(frequency / 440), 0, 3) << frequency << " Hz";
}

TEST(EndToEnd, NotesStartOnTheirFrameWhateverTheBlockSize)
{
    // Onsets are in frames and are divided by kRate to get seconds, so 7777 frames is about 0.176
    // s. Each note lasts 4410 frames, a tenth of a second.
    for (int64_t onset : {0, 1000, 7777}) {
        const MidiSequence note = {{onset / kRate, {0x90, 60, 90}}, {(onset + 4410) / kRate, {0x80, 60, 0}}};
        // With one-frame blocks each frame is its own block, so this take is the reference; its
        // first sound may come up to 5 frames after the onset.
        const StereoTake reference = renderTolvaren(note, plainPiano(1));
        const size_t start = firstSound(reference.left);
        EXPECT_GE(start, static_cast<size_t>(onset));
        EXPECT_LE(start, static_cast<size_t>(onset + 5));
        // Lengths differ by where the last block ends; the note itself must not.
        const size_t length = static_cast<size_t>(onset + 4410);
        // These sizes put the onsets at different places within a block. Onset 1000 falls at frame
        // 40 of the 16th 64-frame block and at the start of the second 1000-frame block. Each take
        // must match the reference within 1e-6 over every frame up to the note-off.
        for (int block : {64, 256, 1000}) {
            const StereoTake take = renderTolvaren(note, plainPiano(block));
            ASSERT_GE(take.left.size(), length) << block;
            for (size_t i = 0; i < length; ++i)
                ASSERT_NEAR(take.left[i], reference.left[i], 1e-6) << "block " << block << ", frame " << i;
        }
    }
}

TEST(EndToEnd, FloatAndDoubleProcessingAgree)
{
    // Two notes at once, controller 64 (the sustain pedal) down at 0.1 s and up at 0.8 s, a third
    // note while it is down, then the releases.
    const MidiSequence chords = {{0, {0x90, 48, 100}}, {0, {0x90, 64, 80}},  {0.1, {0xB0, 64, 127}},
                                 {0.3, {0x90, 67, 60}}, {0.5, {0x80, 48, 0}}, {0.8, {0xB0, 64, 0}},
                                 {0.9, {0x80, 64, 0}},  {0.9, {0x80, 67, 0}}};
    RenderOptions options;
    // A one-second tail brings the pedal release and the decays into the comparison as well.
    options.tailSeconds = 1;
    const StereoTake single = renderTolvaren(chords, options);
    options.doublePrecision = true;
    const StereoTake twice = renderTolvaren(chords, options);
    // Both precisions must yield the same frame count before the frames are compared pair by pair
    // within 1e-5.
    ASSERT_EQ(single.left.size(), twice.left.size());
    for (size_t i = 0; i < single.left.size(); ++i) {
        ASSERT_NEAR(single.left[i], twice.left[i], 1e-5) << i;
        ASSERT_NEAR(single.right[i], twice.right[i], 1e-5) << i;
    }
}

TEST(EndToEnd, TheDemoStaysBelowMinusOneDecibelInEveryFactoryProgram)
{
    const MidiSequence demo = render::demoPiece();
    for (int program = 1; program <= 8; ++program) {
        RenderOptions options;
        options.program = program;
        const StereoTake take = renderTolvaren(demo, options);
        // Both channels go into one meter, so peakDb is the peak over left and right together.
        render::LevelMeter levels;
        levels.add(take.left.data(), take.left.size());
        levels.add(take.right.data(), take.right.size());
        EXPECT_LE(levels.peakDb(), -1.0) << "program " << program;
        // Programs with a flat velocity curve play the loud passages only a little louder; the
        // recordings leave room for ten-note chords at full velocity in every program.
        EXPECT_GT(levels.peakDb(), -26) << "program " << program;
    }
}
