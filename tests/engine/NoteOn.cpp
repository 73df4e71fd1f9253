// What a note-on computes, checked against worked figures to the printed digits.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/KeyGroup.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

// Runs updateEngine first so the note sees current parameter values, then returns a copy of the
// last active slot, which callers treat as the voice just started.
Voice startNote(EngineFixture& f, int note, int velocity)
{
    f.plugin().updateEngine();
    f.plugin().noteOn(note, velocity);
    return I::voices(f.plugin())[I::activeVoices(f.plugin()) - 1];
}

// Matches the voice's position against each group's start, which holds only before rendering moves
// it on; returns -1 when nothing matches.
int groupOf(const Voice& voice)
{
    for (int k = 0; k < kNumKeyGroups; ++k)
        if (kKeyGroups[k].start == voice.position)
            return k;
    return -1;
}

TEST(NoteOn, WorkedFiguresForProgramZero)
{
    EngineFixture f;
    Voice v = startNote(f, 60, 100);
    EXPECT_EQ(groupOf(v), 5);
    EXPECT_EQ(v.phaseStep, 43663);
    EXPECT_NEAR(v.envelope, 1.457197, 5e-7);
    EXPECT_NEAR(v.filterCoefficient, 0.613683, 5e-7);
    EXPECT_NEAR(v.gainLeft, 0.2605, 1e-12);
    EXPECT_NEAR(v.gainRight, 0.2605, 1e-12);
    EXPECT_NEAR(v.envelopeDecay, 0.99996684, 5e-9);
    EXPECT_EQ(v.end, kKeyGroups[5].end);
    EXPECT_EQ(v.loopLength, kKeyGroups[5].loopLength);
    // A velocity-0 note-on for the sounding key starts no voice but quickens that voice's decay,
    // here from 0.99996684 to 0.99982908.
    f.plugin().noteOn(60, 0);
    EXPECT_NEAR(I::voices(f.plugin())[0].envelopeDecay, 0.99982908, 5e-9);

    // Each further note takes the next slot, so this is voice 1 and note 96 below is voice 2.
    v = startNote(f, 36, 64);
    EXPECT_EQ(groupOf(v), 0);
    EXPECT_EQ(v.phaseStep, 32745);
    EXPECT_NEAR(v.envelope, 0.666723, 5e-7);
    EXPECT_NEAR(v.gainLeft, 0.38554, 5e-6);
    EXPECT_NEAR(v.gainRight, 0.13546, 5e-6);

    v = startNote(f, 96, 127);
    EXPECT_EQ(groupOf(v), 14);
    EXPECT_EQ(v.phaseStep, 38994);
    EXPECT_NEAR(v.envelope, 2.215043, 5e-7);
    double decay = I::voices(f.plugin())[2].envelopeDecay;
    f.plugin().noteOn(96, 0);
    EXPECT_EQ(I::voices(f.plugin())[2].envelopeDecay, decay);
}

TEST(NoteOn, UpdateEngineFiguresForProgramZero)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    p.updateEngine();
    EXPECT_EQ(I::hardnessOffset(p), 0);
    EXPECT_NEAR(I::velocityHardness(p), 0.06, 1e-9);
    EXPECT_NEAR(I::velocityTreble(p), 0.315005, 5e-7);
    EXPECT_NEAR(I::velocitySensitivity(p), 1.752, 1e-6);
    EXPECT_EQ(I::fineTune(p), 0);
    EXPECT_NEAR(I::randomDetune(p), 0.00465973, 5e-9);
    EXPECT_EQ(I::stretchTune(p), 0);
    EXPECT_EQ(I::stereoDepth(p), 0.25);
    EXPECT_DOUBLE_EQ(I::stereoTrim(p), 1.3025);
    EXPECT_DOUBLE_EQ(I::stereoWidth(p), 0.02);
    EXPECT_EQ(I::polyphony(p), 16);
    EXPECT_EQ(I::outputVolume(p), 1);
    EXPECT_EQ(I::combMask(p), 127);
}

TEST(NoteOn, KeygroupChoice)
{
    struct Case {
        int note, offset, group;
    };
    // Each case is note, hardness offset and expected group; notes at either end keep their end
    // group whatever the offset, and offsets far beyond ±6 still give a group inside the table.
    const Case cases[] = {
        {37, 0, 0}, {38, 0, 1}, {21, -6, 0}, {21, 16, 0}, {127, -6, 14}, {127, 16, 14},
        {43, 6, 0}, {37, -6, 2}, {93, 0, 14}, {89, 0, 13}, {90, 0, 14}, {0, -872, 14},
        {50, -900, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&chooseKeyGroup(c.note, c.offset) - kKeyGroups.data(), c.group)
            << "note " << c.note << " offset " << c.offset;
}

TEST(NoteOn, DetuneIsAFixedPatternPerNote)
{
    // Tuning 0.75 and Random 1 make the pattern visible; Stretch 1 adds the stretch above 60.
    EngineFixture f;
    Plugin& p = f.plugin();
    p.setParameter(7, 0.75f);
    p.setParameter(8, 1.0f);
    p.setParameter(9, 1.0f);
    // Hardness 0.5 gives a hardness offset of 0, which the chooseKeyGroup call below assumes.
    p.setParameter(0, 0.5f);
    p.setParameter(5, 0.0f);
    // formatCentsOffset reads values as (v - 0.5) × 100 cents, so Tuning 0.75 is +25 cents, 0.25
    // semitone.
    const double fine = 0.25, random = 0.077, stretch = 0.5 * 0.000434;
    struct Case {
        int note;
        double detune;
    };
    // The cases fit ((note - 60)² mod 13 - 6.5) × random plus, above 60 only, (note - 60)² ×
    // stretch: note 64 gives 16 mod 13 = 3, so -3.5 × random + 16 × stretch.
    const Case cases[] = {
        {60, fine - 6.5 * random},
        {61, fine - 5.5 * random + stretch},
        {59, fine - 5.5 * random},
        {64, fine + (16 % 13 - 6.5) * random + 16 * stretch},
    };
    for (const Case& c : cases) {
        Voice v = startNote(f, c.note, 100);
        const KeyGroup& group = chooseKeyGroup(c.note, 0);
        // Semitones from the group's root, detune included, go through the exponential, then are
        // scaled by 22050 / 44100 and by 65536 into the 16.16 step.
        double expected = std::exp((c.note - group.rootKey + c.detune) * 0.05776226505) / 44100 *
                          22050 * 65536;
        EXPECT_EQ(v.phaseStep, static_cast<int32_t>(expected)) << c.note;
    }
}

TEST(NoteOn, EnvelopeFollowsTheVelocityCurve)
{
    EngineFixture f;
    f.plugin().setParameter(4, 0.25f);  // velocitySensitivity 1.5
    Voice v = startNote(f, 60, 127);
    EXPECT_NEAR(v.envelope, std::pow(0.9906, 1.5) * 2.0, 1e-9);
    EXPECT_NEAR(v.envelope, 1.972, 5e-4);
}

TEST(NoteOn, VelocityCurveIsContinuousAtItsThreshold)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    // Curve values either side of 0.25 both give 1.5, so the curve has no jump there.
    const std::pair<float, double> cases[] = {{0.25f, 1.5}, {0.2499999f, 1.5}, {0.0f, 0.25}, {1.0f, 3.0}};
    for (const auto& [curve, sensitivity] : cases) {
        p.setParameter(4, curve);
        p.updateEngine();
        EXPECT_NEAR(I::velocitySensitivity(p), sensitivity, 1e-6) << curve;
    }
}

TEST(NoteOn, HardnessOffsets)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    // The pairs fit (hardness - 0.5) × 12 cut to a whole number: 0.3 gives -2.4, stored as -2.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {0.0f, -6}, {1.0f, 6}, {0.3f, -2}};
    for (const auto& [hardness, offset] : cases) {
        p.setParameter(0, hardness);
        p.updateEngine();
        EXPECT_EQ(I::hardnessOffset(p), offset) << hardness;
    }
}

TEST(NoteOn, PhaseStepStaysWithinOneLoopAtAbsurdRates)
{
    // At this rate the raw step would be vast; it is held at 2398 whole table samples per output
    // sample.
    EngineFixture f(1e-6f);
    Voice v = startNote(f, 127, 127);
    EXPECT_EQ(v.phaseStep, 2398 * 65536);
}

}  // namespace
}  // namespace tolvaren
