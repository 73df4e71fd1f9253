// The built library, loaded and driven through its record as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace {

// Loads the built library and creates one instance through its entry with the fake host's
// callback. The instance is closed after the test unless the test has already closed it and
// cleared effect.
class HostDispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps gtest from running the test body, so no test sees an
        // unloaded library or a null record.
        ASSERT_TRUE(library.loaded());
        effect = library.create(FakeHost::callback());
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override
    {
        // CloseAnswersOne closes the record itself and sets effect to null, and this check keeps
        // the record from being closed a second time.
        if (effect)
            dispatch(effect, effClose);
    }

    FakeHost host;
    PluginLibrary library;
    AEffect* effect = nullptr;
};

// The library exports its entry under both names, and both must resolve to the same address so a
// host looking for either gets the same factory.
TEST(PluginEntry, BothNamesReachTheSameEntry)
{
    PluginLibrary library;
    ASSERT_TRUE(library.loaded());
    ASSERT_NE(library.entry("VSTPluginMain"), nullptr);
    EXPECT_EQ(library.entry("VSTPluginMain"), library.entry("main"));
}

// Creation fails when the host gives no version answer. The version query is the only request
// made, and it is asked before any record exists, so it names no effect.
TEST(PluginEntry, HostThatDoesNotAnswerTheVersionQueryIsRefused)
{
    FakeHost host;
    host.answersVersion = false;
    PluginLibrary library;
    EXPECT_EQ(library.create(FakeHost::callback()), nullptr);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].opcode, audioMasterVersion);
    EXPECT_EQ(host.requests[0].effect, nullptr);
    // Calling the entry directly with no callback at all also yields no record.
    EXPECT_EQ(library.entry("VSTPluginMain")(nullptr), nullptr);
}

// These are the record fields a host reads before dispatching anything: 99 programs, 13
// parameters, no inputs and two outputs. The flags report an editor, a synth, and processing in
// both float and double precision.
TEST_F(HostDispatcher, RecordShowsTheInstrument)
{
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->numPrograms, 99);
    EXPECT_EQ(effect->numParams, 13);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags,
              effFlagsHasEditor | effFlagsCanReplacing | effFlagsIsSynth | effFlagsCanDoubleReplacing);
    EXPECT_EQ(effect->uniqueID, 0x2D535E32);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->processDoubleReplacing, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
}

// Opcodes whose answers depend on no state. Each case gives the opcode, index and value passed in,
// and the return value expected.
TEST_F(HostDispatcher, FixedAnswers)
{
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        VstIntPtr expected;
    };
    // Worked cases: effSetTotalSampleToProcess echoes its value even when negative (512 gives 512,
    // -7 gives -7). effCanBeAutomated answers 1 for indices 0 through 12 and 0 at 13 and at -1,
    // which matches the 13 parameters.
    const Case cases[] = {
        {effIdentify, 0, 0, 0x4E764566},
        {effGetVstVersion, 0, 0, 2400},
        {effGetVendorVersion, 0, 0, 1200},
        {effGetPlugCategory, 0, 0, 2},
        {effGetTailSize, 0, 0, 0},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effSetTotalSampleToProcess, 0, 512, 512},
        {effSetTotalSampleToProcess, 0, -7, -7},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 12, 0, 1},
        {effCanBeAutomated, 13, 0, 0},
        {effCanBeAutomated, -1, 0, 0},
        {effGetProgram, 0, 0, 0},
        {effGetInputProperties, 0, 0, 0},
        {effString2Parameter, 0, 0, 0},
        {effSetBypass, 1, 0, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effEndSetProgram, 0, 0, 1},
        {effSetProcessPrecision, 0, 1, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        // With the window closed the editor uses no key and has nothing to do; it takes the
        // knob mode, and a rectangle needs a place to go.
        {effEditGetRect, 0, 0, 0},
        {effEditClose, 0, 0, 0},
        {effEditIdle, 0, 0, 0},
        {effEditKeyDown, 'a', 0, 0},
        {effEditKeyUp, 'a', 0, 0},
        {effSetEditKnobMode, 0, 2, 1},
        // Deprecated and unknown opcodes.
        {28, 0, 0, 0}, {30, 0, 0, 0}, {31, 0, 0, 0}, {32, 0, 0, 0}, {36, 0, 0, 0},
        {37, 0, 0, 0}, {43, 0, 0, 0}, {46, 0, 0, 0}, {53, 0, 0, 0}, {54, 0, 0, 0},
        {55, 0, 0, 0}, {57, 0, 0, 0}, {-1, 0, 0, 0}, {80, 0, 0, 0}, {1000, 0, 0, 0},
    };
    // All cases run in one test, so the streamed opcode tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(effect, c.opcode, c.index, c.value), c.expected) << "opcode " << c.opcode;
}

// Only the two exact texts answer 1. A longer text, a plural, a different capital, the send and
// time-info texts and the empty text all answer 0, so the match is whole-string and
// case-sensitive.
TEST_F(HostDispatcher, CanDoAcceptsOnlyTheExactMidiTexts)
{
    const std::pair<const char*, VstIntPtr> cases[] = {
        {"receiveVstEvents", 1},     {"receiveVstMidiEvent", 1},  {"receiveVstEventsAndMore", 0},
        {"receiveVstMidiEvents", 0}, {"ReceiveVstEvents", 0},     {"sendVstEvents", 0},
        {"sendVstMidiEvent", 0},     {"receiveVstTimeInfo", 0},   {"", 0},
    };
    for (const auto& [text, expected] : cases) {
        // The copy gives the dispatcher a writable char pointer instead of a string literal.
        std::string copy = text;
        EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, copy.data()), expected) << '"' << text << '"';
    }
}

// The name opcodes answer 1 and write a terminated text into the host's buffer.
TEST_F(HostDispatcher, IdentityTextsAreCutAndTerminated)
{
    const std::tuple<VstInt32, const char*> cases[] = {
        {effGetEffectName, "Tolvaren"},
        {effGetProductString, "Tolvaren"},
        {effGetVendorString, "Quillon Software"},
    };
    for (const auto& [opcode, expected] : cases) {
        char text[80];
        // Filling the buffer with 0x7F shows which bytes were written. A missing terminator fails
        // the STREQ, and a write past the terminator changes the byte checked below.
        std::memset(text, 0x7F, sizeof(text));
        EXPECT_EQ(dispatch(effect, opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, expected);
        // Nothing after the terminator is touched.
        EXPECT_EQ(text[std::strlen(expected) + 1], 0x7F);
    }
}

// Outputs 0 and 1 each get their label, short label, active-and-stereo flags and stereo
// arrangement, all written over a record pre-filled with 0xAB.
TEST_F(HostDispatcher, OutputPropertiesFillEveryFieldOfTheTwoOutputs)
{
    // A host that never cleared the record must not find its old bytes in what we answer.
    const struct {
        VstInt32 index;
        const char* label;
        const char* shortLabel;
    } outputs[] = {{0, "Tolvaren L", "Tol L"}, {1, "Tolvaren R", "Tol R"}};
    for (const auto& output : outputs) {
        VstPinProperties properties;
        std::memset(&properties, 0xAB, sizeof(properties));
        EXPECT_EQ(dispatch(effect, effGetOutputProperties, output.index, 0, &properties), 1);
        EXPECT_STREQ(properties.label, output.label);
        EXPECT_STREQ(properties.shortLabel, output.shortLabel);
        EXPECT_EQ(properties.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ(properties.arrangementType, kSpeakerArrStereo);
    }
    // Indices outside 0 to 1, here -1 and 2, answer 0 and leave every byte as the host left it,
    // which the comparison with the copy checks.
    for (VstInt32 index : {-1, 2}) {
        VstPinProperties properties;
        std::memset(&properties, 0xAB, sizeof(properties));
        VstPinProperties untouched = properties;
        EXPECT_EQ(dispatch(effect, effGetOutputProperties, index, 0, &properties), 0);
        EXPECT_EQ(std::memcmp(&properties, &untouched, sizeof(properties)), 0) << index;
    }
}

// effGetChunk answers 0 and never writes through the host's pointer, so it still points where the
// host set it.
TEST_F(HostDispatcher, ChunksAreNeverHandedOut)
{
    void* hostPointer = &host;
    EXPECT_EQ(dispatch(effect, effGetChunk, 0, 0, &hostPointer), 0);
    EXPECT_EQ(hostPointer, &host);
}

// The program number travels in value. A value of 99, one past the last of 99 programs, is ignored
// and program 5 stays. A value of -1 selects 98, the last program.
TEST_F(HostDispatcher, SetProgramWithTheSignedTest)
{
    dispatch(effect, effSetProgram, 0, 5);
    EXPECT_EQ(dispatch(effect, effGetProgram), 5);
    dispatch(effect, effSetProgram, 0, 99);
    EXPECT_EQ(dispatch(effect, effGetProgram), 5);
    dispatch(effect, effSetProgram, 0, -1);
    EXPECT_EQ(dispatch(effect, effGetProgram), 98);
    // Each selection asks the host to re-read, naming the record.
    ASSERT_EQ(host.countOf(audioMasterUpdateDisplay), 2);
    EXPECT_EQ(host.requests.back().effect, effect);
}

// Resuming happens for any nonzero value, not only 1. Each value is followed by 0, so the next
// value again resumes from a suspended engine.
TEST_F(HostDispatcher, AnyNonZeroMainsValueResumes)
{
    for (VstIntPtr value : {1, 2}) {
        int before = host.countOf(audioMasterUpdateDisplay);
        dispatch(effect, effMainsChanged, 0, value);
        // Starting the engine re-selects the current program, which the host hears of.
        EXPECT_EQ(host.countOf(audioMasterUpdateDisplay), before + 1) << value;
        dispatch(effect, effMainsChanged, 0, 0);
    }
}

// With a null ptr, each opcode that reads or writes through ptr answers 0 instead of touching
// memory.
TEST_F(HostDispatcher, NullPointersFromTheHostAreRefused)
{
    const VstInt32 opcodes[] = {
        effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
        effGetParamName,   effEditGetRect,    effEditOpen,      effGetChunk,
        effSetChunk,       effProcessEvents,  effGetProgramNameIndexed, effGetOutputProperties,
        effGetEffectName,  effGetVendorString, effGetProductString, effCanDo,
        effGetSpeakerArrangement,
    };
    for (VstInt32 opcode : opcodes)
        EXPECT_EQ(dispatch(effect, opcode, 0, 0, nullptr), 0) << "opcode " << opcode;

    // effGetSpeakerArrangement takes the input place in value and the output place in ptr. With
    // ptr null, the place passed in value is left untouched too, still pointing at host.
    void* arrangement = &host;
    EXPECT_EQ(dispatch(effect, effGetSpeakerArrangement, 0,
                       reinterpret_cast<VstIntPtr>(&arrangement), nullptr),
              0);
    EXPECT_EQ(arrangement, &host);
}

// When both places are given, both are set to null (no arrangement) and the answer is 0.
TEST_F(HostDispatcher, SpeakerArrangementPlacesAreCleared)
{
    void* input = &host;
    void* output = &host;
    EXPECT_EQ(dispatch(effect, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input),
                       &output),
              0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(HostDispatcher, CloseAnswersOne)
{
    // Clearing effect afterwards stops TearDown from closing the same record again.
    EXPECT_EQ(dispatch(effect, effClose), 1);
    effect = nullptr;
}

// Plays MIDI note 69 at velocity 100 on program 1 for one second at 44100 Hz, then measures the
// pitch of the left output.
TEST_F(HostDispatcher, PlaysTheEmbeddedRecordingsAtPitch)
{
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    // 441 frames is a hundredth of a second, so the 100 blocks below make exactly 44100 samples.
    dispatch(effect, effSetBlockSize, 0, 441);
    dispatch(effect, effSetProgram, 0, 1);
    dispatch(effect, effMainsChanged, 0, 1);

    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(note);
    // Status 0x90 is a note-on on the first channel. Note 69 is 440 Hz in standard MIDI tuning.
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 69;
    note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    // An answer of 1 means the event list was taken.
    EXPECT_EQ(dispatch(effect, effProcessEvents, 0, 0, &events), 1);

    // One second of "Plain Piano", which adds no detune.
    std::vector<float> left(441), right(441), played;
    float* outputs[] = {left.data(), right.data()};
    for (int block = 0; block < 100; ++block) {
        // The inputs are null because the record declares no inputs.
        effect->processReplacing(effect, nullptr, outputs, 441);
        played.insert(played.end(), left.begin(), left.end());
    }
    float peak = 0;
    for (float sample : played)
        peak = std::max(peak, std::fabs(sample));
    // The peak must be clearly audible yet below full scale, so the note sounded and did not clip.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 1.0f);

    // The period is the lag, near 100 samples, at which the tone best matches itself.
    auto similarity = [&](int lag) {
        double sum = 0;
        for (size_t i = 13000; i < 35000; ++i)
            sum += double(played[i]) * played[i + lag];
        return sum;
    };
    // 440 Hz at 44100 Hz is a period of about 100.2 samples, so scanning lags 90 to 112 brackets
    // it.
    int best = 90;
    for (int lag = 90; lag <= 112; ++lag)
        if (similarity(lag) > similarity(best))
            best = lag;
    const double before = similarity(best - 1), at = similarity(best), after = similarity(best + 1);
    // A parabola through the three correlations around best puts its vertex between whole lags.
    // For example, before 8, at 10 and after 9 give best + 0.5 * (8 - 9) / (8 - 20 + 9), which is
    // best + 0.17.
    const double period = best + 0.5 * (before - after) / (before - 2 * at + after);
    // A wrong table, region or rate would be a semitone or more away; the tuning itself is
    // measured to the cent by the renderer's tests.
    EXPECT_NEAR(1200 * std::log2(44100 / period / 440), 0, 10) << 44100 / period << " Hz";
    // The engine is suspended before TearDown closes the record.
    dispatch(effect, effMainsChanged, 0, 0);
}

// The accumulating entry must leave the buffers exactly as given: 4 and 5 stay where they were.
TEST_F(HostDispatcher, AccumulatingProcessLeavesOutputsAlone)
{
    float left[4] = {1, 2, 3, 4};
    float right[4] = {5, 6, 7, 8};
    float* outputs[] = {left, right};
    effect->process(effect, nullptr, outputs, 4);
    EXPECT_EQ(left[3], 4);
    EXPECT_EQ(right[0], 5);
}

}  // namespace
