#include "editor/EditorFixture.h"

#include <functional>
#include <limits>

#include "engine/Bank.h"

using namespace tolvaren;

namespace {

constexpr CPoint kNext{380, 120};
constexpr CPoint kPrevious{364, 120};

TEST_F(EditorTest, ButtonsStepThroughTheBankAndWrapAround)
{
    struct Case {
        const char* name;
        int from;
        CPoint button;
        const char* shown;
    };
    const Case cases[] = {
        {"next after 99 is 01", 98, kNext, "01"},
        {"previous before 01 is 99", 0, kPrevious, "99"},
        {"next", 3, kNext, "05"},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dispatch(record, effSetProgram, 0, c.from);
        idle();
        window().click(c.button.h, c.button.v);
        // The knobs follow at once, the number at the next idle.
        for (int p = 0; p < kNumParams; ++p)
            EXPECT_EQ(knobValue(p), plugin->getParameter(p)) << p;
        idle();
        EXPECT_EQ(programNumber(), c.shown);
    }
}

TEST_F(EditorTest, ReleasingOutsideTheButtonSelectsNothing)
{
    ASSERT_TRUE(open());
    window().mouseDown(kNext.h, kNext.v, kLButton);
    window().mouseMoved(500, 300, kLButton);
    window().mouseUp(500, 300, 0);
    EXPECT_EQ(plugin->getProgram(), 0);
}

// However a program is selected, by the host or by a MIDI program change on the audio thread,
// the window shows its number, its name and its values at the next idle.
TEST_F(EditorTest, ProgramsSelectedOutsideTheWindowShowInIt)
{
    ASSERT_TRUE(open());
    idle();
    dispatch(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(record, effMainsChanged, 0, 1);
    auto midiProgramChange = [&](int program) {
        VstMidiEvent change{};
        change.type = kVstMidiType;
        change.byteSize = sizeof change;
        change.midiData[0] = static_cast<char>(0xC0);
        change.midiData[1] = static_cast<char>(program);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&change);
        dispatch(record, effProcessEvents, 0, 0, &list);
        float left[64];
        float right[64];
        float* outputs[] = {left, right};
        record->processReplacing(record, nullptr, outputs, 64);
    };
    struct Case {
        const char* name;
        std::function<void()> select;
        const char* shown;
    };
    const Case cases[] = {
        {"host", [&] { dispatch(record, effSetProgram, 0, 2); }, "03"},
        {"MIDI", [&] { midiProgramChange(4); }, "05"},
        {"host, back to the first", [&] { dispatch(record, effSetProgram, 0, 0); }, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        idle();
        EXPECT_EQ(programNumber(), c.shown);
        char name[kVstMaxProgNameLen + 1] = {};
        plugin->getProgramName(name);
        EXPECT_EQ(nameField(), name);
        for (int p = 0; p < kNumParams; ++p)
            EXPECT_EQ(knobValue(p), plugin->getParameter(p)) << p;
    }
}

// A host may store any number; the knob shows the value the instrument plays for it.
TEST_F(EditorTest, KnobsShowWhatIsPlayedForValuesOutOfRange)
{
    ASSERT_TRUE(open());
    const struct {
        float stored;
        float shown;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), kEmptyProgram.params[kDecay]},
        {std::numeric_limits<float>::infinity(), kEmptyProgram.params[kDecay]},
        {3.0f, 1.0f},
        {-0.5f, 0.0f},
        {0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        record->setParameter(record, kDecay, c.stored);
        idle();
        EXPECT_EQ(knobValue(kDecay), c.shown);
    }
}

TEST_F(EditorTest, EveryControlTellsTheHostWithEditBrackets)
{
    ASSERT_TRUE(open());
    window().click(kNext.h, kNext.v);
    CPoint decay = knobCentre(kDecay);
    window().drag(decay.h, decay.v, decay.h, decay.v - 20);
    parent.menuChoices.push_back(7);
    window().click(340, 120);
    window().click(428, 68);
    window().click(428, 68);
    for (VstInt32 tag : {103, static_cast<int>(kDecay), 105}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(requestsOf(audioMasterBeginEdit, tag), 1);
        EXPECT_EQ(requestsOf(audioMasterEndEdit, tag), 1);
    }
    EXPECT_EQ(requestsOf(audioMasterAutomate, 103), 2) << "1, then 0";
    EXPECT_EQ(requestsOf(audioMasterAutomate, kDecay), 1);
    EXPECT_EQ(requestsOf(audioMasterAutomate, 105), 1);
    EXPECT_EQ(requestsOf(audioMasterAutomate, 101), 2) << "the splash opening and closing";
    EXPECT_EQ(plugin->getProgram(), 2);
}

TEST_F(EditorTest, TheNameFieldRenamesTheProgramAndCutsItTo24Characters)
{
    ASSERT_TRUE(open());
    idle();
    window().click(500, 98);
    for (int i = 0; i < 30; ++i)
        window().key(VKEY_BACK);
    window().type("Concert Grand Piano Bright");  // 26 characters
    window().key(VKEY_RETURN);
    char name[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "Concert Grand Piano Brig");
    idle();
    EXPECT_EQ(nameField(), "Concert Grand Piano Brig");
    EXPECT_EQ(requestsOf(audioMasterAutomate, kParamProgramName), 1);
}

TEST_F(EditorTest, TheNameCommandWithoutAWindowKeepsTheName)
{
    char before[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramName(before);
    record->setParameter(record, kParamProgramName, 1.0f);
    char after[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramName(after);
    EXPECT_STREQ(after, before);
}

TEST_F(EditorTest, VoiceCounterCountsSoundingAndFadingVoices)
{
    ASSERT_TRUE(open());
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 00");
    dispatch(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(record, effMainsChanged, 0, 1);
    VstMidiEvent notes[2] = {};
    VstEvents events{};
    VstEvents* list = &events;
    list->numEvents = 2;
    for (int i = 0; i < 2; ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof(VstMidiEvent);
        notes[i].midiData[0] = static_cast<char>(0x90);
        notes[i].midiData[1] = static_cast<char>(60 + 4 * i);
        notes[i].midiData[2] = 100;
        list->events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    dispatch(record, effProcessEvents, 0, 0, list);
    float left[256];
    float right[256];
    float* outputs[] = {left, right};
    record->processReplacing(record, nullptr, outputs, 256);
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 02");
    for (auto& note : notes)
        note.midiData[2] = 0;
    dispatch(record, effProcessEvents, 0, 0, list);
    record->processReplacing(record, nullptr, outputs, 256);
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 02") << "released, still fading";
    for (int block = 0; block < 2000 && plugin->getActiveVoices() > 0; ++block)
        record->processReplacing(record, nullptr, outputs, 256);
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 00");
}

}  // namespace
