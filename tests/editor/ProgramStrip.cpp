/*
 * Checks the editor's program strip through the headless window that EditorTest opens: the arrows
 * that step through the bank, the program number, the name field and the voice counter. It also
 * checks that program changes from the host or from MIDI reach the knobs. Each test calls open()
 * first, then acts through window() clicks and keys, or through dispatch() on record as a host
 * would. It then compares what the window shows with what plugin reports. The number, the name and
 * the counter are redrawn in idle(), so each check of them follows an idle() call.
 */
#include "editor/EditorFixture.h"

#include <functional>
#include <limits>

#include "engine/Bank.h"

using namespace tolvaren;

namespace {

// Points inside the next and previous arrows, in the window's coordinates.
constexpr CPoint kNext{380, 120};
constexpr CPoint kPrevious{364, 120};

TEST_F(EditorTest, ButtonsStepThroughTheBankAndWrapAround)
{
    // from is a zero-based program index and shown is the two-digit number the strip draws, one
    // more than the index: index 3 shows "04", so next shows "05", and index 98 is the last, since
    // next from it wraps to "01".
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
        // Selecting the start program through the host and then idling puts the window on it
        // before the click.
        dispatch(record, effSetProgram, 0, c.from);
        idle();
        window().click(c.button.h, c.button.v);
        // The knobs follow at once, the number at the next idle.
        for (int p = 0; p < kNumParams; ++p)
            EXPECT_EQ(knobValue(p), plugin->getParameter(p)) << p;
        // The second idle is what brings the number up to date; a check before it would see the
        // old one.
        idle();
        EXPECT_EQ(programNumber(), c.shown);
    }
}

TEST_F(EditorTest, ReleasingOutsideTheButtonSelectsNothing)
{
    ASSERT_TRUE(open());
    // Pressing next and moving off before releasing cancels the step, so the program stays at 0,
    // where open() left it.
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
    // A sample rate is set and the instrument switched on before any audio block, as a host does
    // before processing.
    dispatch(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(record, effMainsChanged, 0, 1);
    // Sends one MIDI program change, status 0xC0 with the program as its data byte, then renders a
    // 64-sample block so the change is handled inside processReplacing, as on the audio thread.
    auto midiProgramChange = [&](int program) {
        VstMidiEvent change{};
        change.type = kVstMidiType;
        change.byteSize = sizeof change;
        change.midiData[0] = static_cast<char>(0xC0);
        change.midiData[1] = static_cast<char>(program);
        VstEvents list{};
        list.numEvents = 1;
        // Only one event slot of the list is filled, matching numEvents.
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
    // A MIDI program number counts from zero like the host's index, so program 4 shows "05"; the
    // last case checks that a host change still lands after one made from the audio thread.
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
        // One byte more than the longest name leaves room for the terminator, and the zeroed
        // buffer makes the comparison stop there.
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
    // NaN and infinity fall back to the empty program's Decay value, values beyond 0 to 1 are
    // clamped (3.0 shows 1.0, -0.5 shows 0.0), and a value inside the range is shown as stored.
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
        // Stored through the record's setParameter, as a host would, and shown after an idle.
        record->setParameter(record, kDecay, c.stored);
        idle();
        EXPECT_EQ(knobValue(kDecay), c.shown);
    }
}

// Each control of the window is used once: the next arrow, a 20-pixel drag on Decay, the menu, the
// splash opened and closed, a rename and the previous arrow; only the drag may tell the host of a
// parameter, once each for begin, automate and end.
TEST_F(EditorTest, OnlyTheKnobsReachTheHostAsParameters)
{
    ASSERT_TRUE(open());
    window().click(kNext.h, kNext.v);
    CPoint decay = knobCentre(kDecay);
    window().drag(decay.h, decay.v, decay.h, decay.v - 20);
    // The headless parent answers the next menu with this entry, the third program, so the click
    // that follows selects it.
    parent.menuChoices.push_back(kFirstProgramEntry + 2);
    window().click(340, 120);
    // The first click opens the splash and the second closes it.
    window().click(428, 68);
    window().click(428, 68);
    // Clicking the name field, typing and pressing Return renames the program now selected.
    window().click(500, 98);
    window().type("x");
    window().key(VKEY_RETURN);
    window().click(kPrevious.h, kPrevious.v);
    EXPECT_EQ(requestsOf(audioMasterBeginEdit, kDecay), 1);
    EXPECT_EQ(requestsOf(audioMasterEndEdit, kDecay), 1);
    EXPECT_EQ(requestsOf(audioMasterAutomate, kDecay), 1);
    for (const HostRequest& request : host.requests) {
        if (request.opcode == audioMasterAutomate || request.opcode == audioMasterBeginEdit ||
            request.opcode == audioMasterEndEdit) {
            // Any gesture or automation the host hears of must name a real parameter, not a button
            // or a field.
            EXPECT_TRUE(isParameterIndex(request.index)) << "index " << request.index;
        }
    }
    EXPECT_EQ(plugin->getProgram(), 1) << "the menu chose program 3, the arrow stepped back";
}

TEST_F(EditorTest, NamesHoldWhole24ByteCharactersFromEveryPath)
{
    ASSERT_TRUE(open());
    idle();
    // 23 bytes of 'a' leave one byte of the 24 free, so any character of two or more bytes after
    // them does not fit.
    const std::string a23(23, 'a');
    struct Case {
        const char* name;
        std::string typed;     // typed into the field, or
        std::string fromHost;  // handed over by the host
        std::string stored;
    };
    // Names keep at most 24 bytes and only whole characters: a character that would cross the
    // limit is dropped, not cut, control characters and surrogates are removed, and a host's lone
    // byte that is not UTF-8 is read as Latin-1 and stored in its two-byte form; a 4-byte
    // character ending exactly at byte 24 is kept.
    const Case cases[] = {
        {"typed past 24 bytes", "Concert Grand Piano Bright", "", "Concert Grand Piano Brig"},
        {"a typed character that would not fit", a23 + "\xC3\xA9", "", a23},
        {"typed C1 control", "A\xC2\x85" "B", "", "AB"},
        {"from the host, cut before a character", "", a23 + "\xC3\xA9", a23},
        {"from the host, 4-byte character at the end", "", std::string(20, 'b') + "\xF0\x9F\x8E\xB9",
         std::string(20, 'b') + "\xF0\x9F\x8E\xB9"},
        {"from the host, encoded surrogate and controls", "", "A\xED\xA0\x80\tB\xC2\x9F" "C", "ABC"},
        {"from the host, a Latin-1 byte", "", "Fl\xFCgel", "Fl\xC3\xBCgel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.typed.empty()) {
            // Going to the end of the field and pressing backspace 30 times clears more than any
            // 24-byte name, so each case types into an empty field before Return commits it.
            window().click(500, 98);
            window().key(VKEY_END);
            for (int i = 0; i < 30; ++i)
                window().key(VKEY_BACK);
            window().type(c.typed.c_str());
            window().key(VKEY_RETURN);
        } else {
            // Copied because the name is handed over through a writable char pointer.
            std::string text = c.fromHost;
            dispatch(record, effSetProgramName, 0, 0, text.data());
        }
        char name[kVstMaxProgNameLen + 1] = {};
        plugin->getProgramName(name);
        // The stored name is checked at once; the field is checked only after the idle that
        // redraws it.
        EXPECT_EQ(std::string(name), c.stored);
        idle();
        EXPECT_EQ(nameField(), c.stored);
    }
    // Surrogates that a host sends as key events are no characters.
    window().click(500, 98);
    window().key(VKEY_END);
    for (int i = 0; i < 30; ++i)
        window().key(VKEY_BACK);
    // A character outside the basic plane, sent as its two surrogate halves in separate key
    // events, is dropped half by half, leaving "AB".
    for (VstInt32 character : {0x41, 0xD83C, 0xDFB9, 0x42}) {
        VstKeyCode key{character, 0, 0};
        // The character goes in index, the virtual key in value and the modifiers in opt.
        dispatch(record, effEditKeyDown, key.character, key.virt, nullptr, key.modifier);
    }
    window().key(VKEY_RETURN);
    EXPECT_EQ(nameField(), "AB");
}

// A rename begun on program 1 and committed after the host switched to 6 must land on 1, leave the
// name of 6 as it was, and not switch the program back.
TEST_F(EditorTest, ARenameLandsOnTheProgramItWasStartedOn)
{
    ASSERT_TRUE(open());
    dispatch(record, effSetProgram, 0, 1);
    idle();
    char before[kVstMaxProgNameLen + 1] = {};
    // The indexed query reads the name of program 6 without selecting it.
    dispatch(record, effGetProgramNameIndexed, 6, 0, before);
    window().click(500, 98);
    // The field is not cleared first, so the check below only looks for the typed text inside the
    // new name.
    window().type("RENAMED");
    dispatch(record, effSetProgram, 0, 6);
    idle();
    window().key(VKEY_RETURN);
    char renamed[kVstMaxProgNameLen + 1] = {};
    char untouched[kVstMaxProgNameLen + 1] = {};
    dispatch(record, effGetProgramNameIndexed, 1, 0, renamed);
    dispatch(record, effGetProgramNameIndexed, 6, 0, untouched);
    EXPECT_NE(std::string(renamed).find("RENAMED"), std::string::npos) << renamed;
    EXPECT_STREQ(untouched, before);
    EXPECT_EQ(plugin->getProgram(), 6);
}

TEST_F(EditorTest, VoiceCounterCountsSoundingAndFadingVoices)
{
    ASSERT_TRUE(open());
    idle();
    // The counter always shows two digits.
    EXPECT_EQ(voiceCounter(), "Voices 00");
    dispatch(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(record, effMainsChanged, 0, 1);
    // Two note-ons, status 0x90, at notes 60 and 64 with velocity 100, in one event list.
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
    // A note-on with velocity 0 ends the note, so the same list now releases both notes.
    for (auto& note : notes)
        note.midiData[2] = 0;
    dispatch(record, effProcessEvents, 0, 0, list);
    record->processReplacing(record, nullptr, outputs, 256);
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 02") << "released, still fading";
    // Blocks are rendered until no voice remains; the cap of 2000 blocks, 512,000 samples or about
    // 11.6 s at 44100 Hz, keeps a voice that never fades from hanging the test.
    for (int block = 0; block < 2000 && plugin->getActiveVoices() > 0; ++block)
        record->processReplacing(record, nullptr, outputs, 256);
    idle();
    EXPECT_EQ(voiceCounter(), "Voices 00");
}

}  // namespace
