// Parameters and programs as the host sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/EngineFixture.h"
#include "engine/Formatters.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

// Presets the buffer to 0x7F so any byte written past the tenth shows as a changed text[10]; the
// returned string runs to the first terminator.
std::string display(AEffect* effect, int index)
{
    char text[64];
    std::memset(text, 0x7F, sizeof(text));
    dispatch(effect, effGetParamDisplay, index, 0, text);
    EXPECT_EQ(text[10], 0x7F) << "display of " << index << " ran past 10 bytes";
    return text;
}

TEST(Formatters, Texts)
{
    struct Case {
        Formatter format;
        float value;
        const char* text;
    };
    // Cents offsets read (value - 0.5) × 100, so 0.45 gives -5.0 ct and 1.0 gives +50.0 ct;
    // bipolar values use the same shape on a ±100 scale.
    const Case cases[] = {
        {formatVoices, 0.0f, "8 voices"},     {formatVoices, 0.33f, "16 voices"},
        {formatVoices, 1.0f, "32 voices"},    {formatCentsOffset, 0.5f, "0.0 ct"},
        {formatCentsOffset, 0.45f, "-5.0 ct"}, {formatCentsOffset, 1.0f, "+50.0 ct"},
        {formatBipolar, 0.5f, "0.0"},         {formatBipolar, 0.0f, "-100.0"},
        {formatBipolar, 1.0f, "+100.0"},      {formatRandomCents, 0.246f, "3.0 ct"},
        {formatRandomCents, 1.0f, "50.0 ct"}, {formatStereo, 0.5f, "100.0"},
        {formatPercent, 1.0f, "100.0"},       {formatPercent, 0.376f, "37.6"},
    };
    for (const Case& c : cases) {
        char text[kDisplayTextSize];
        c.format(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST(Parameters, NamesLabelsAndDisplays)
{
    EngineFixture f;
    const char* names[] = {"Hardness", "Treble", "Decay",  "Release", "VelCurve", "VelHard", "VelTrbl",
                           "Tuning",   "Random", "Stretch", "MaxPoly", "Stereo",   "Volume"};
    const char* displays[] = {"0.0",    "+60.6", "50.0",   "50.0",  "37.6",      "50.0", "25.1",
                              "0.0 ct", "3.0 ct", "0.0 ct", "16 voices", "100.0", "100.0"};
    // The buffer is preset to x so an empty label proves something was written.
    for (int i = 0; i < 13; ++i) {
        char text[16] = "x";
        dispatch(f.record(), effGetParamName, i, 0, text);
        EXPECT_STREQ(text, names[i]);
        std::strcpy(text, "x");
        dispatch(f.record(), effGetParamLabel, i, 0, text);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(display(f.record(), i), displays[i]) << names[i];
    }
    // Indices 13 and -1 lie outside the 13 parameters, so both requests must leave the buffer
    // untouched, and reading index 13 gives 0.
    char text[16] = "untouched";
    dispatch(f.record(), effGetParamName, 13, 0, text);
    dispatch(f.record(), effGetParamDisplay, -1, 0, text);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(f.record()->getParameter(f.record(), 13), 0.0f);
}

TEST(Parameters, AbsurdValuesAreStoredButNeverHarmTheEngine)
{
    const float absurd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -5.0f, 1e9f, -1e-40f};
    for (float value : absurd) {
        EngineFixture f;
        for (int i = 0; i < 13; ++i)
            f.record()->setParameter(f.record(), i, value);
        // Compared bit for bit, since a stored NaN never equals itself under ==.
        float stored = f.record()->getParameter(f.record(), 3);
        EXPECT_TRUE(std::memcmp(&stored, &value, sizeof(float)) == 0);
        for (int i = 0; i < 13; ++i)
            EXPECT_LE(display(f.record(), i).size(), 9u);
        std::vector<EngineFixture::Message> notes;
        // 43 notes at velocity 127 on frames 0 to 63, more than the 32-voice ceiling checked
        // below.
        for (int n = 0; n < 128; n += 3)
            notes.push_back({n % 64, 0x90, static_cast<unsigned char>(n), 127});
        f.send(notes);
        f.render(256);
        EXPECT_LE(f.plugin().getActiveVoices(), 32);
        EXPECT_LE(I::polyphony(f.plugin()), 32);
        for (float s : f.left)
            ASSERT_TRUE(std::isfinite(s)) << value;
    }
}

TEST(Programs, FactoryBankAndEmptyPrograms)
{
    EngineFixture f;
    const char* names[] = {"Ovo Piano",   "Plain Piano", "Compressed Piano", "Dance Piano",
                           "Concert Piano", "Dark Piano", "School Piano",     "Broken Piano"};
    char text[32];
    // Slots 0 to 98 all answer 1; the first eight carry factory names, the rest read Empty.
    for (int i = 0; i < 99; ++i) {
        EXPECT_EQ(dispatch(f.record(), effGetProgramNameIndexed, i, 0, text), 1);
        EXPECT_STREQ(text, i < 8 ? names[i] : "Empty");
    }
    EXPECT_EQ(dispatch(f.record(), effGetProgramNameIndexed, 99, 0, text), 0);
    EXPECT_EQ(dispatch(f.record(), effGetProgramNameIndexed, -1, 0, text), 0);
    // Slot 40 is empty, so its parameters are the defaults listed below.
    dispatch(f.record(), effSetProgram, 0, 40);
    const float empty[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0.5f, 1, 0.5f, 1};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(f.record()->getParameter(f.record(), i), empty[i]);
    // Selecting slot 40 leaves factory program 4 with its own Stereo value.
    EXPECT_EQ(f.plugin().getPrograms()[4].params[11], 0.85f);
}

TEST(Programs, NamesAreCutTo24Characters)
{
    EngineFixture f;
    char longName[] = "A name much longer than twenty-four characters";
    dispatch(f.record(), effSetProgramName, 0, 0, longName);
    char text[64];
    std::memset(text, 0x7F, sizeof(text));
    // Only 24 characters are kept: text[24] takes the terminator and text[25] must still hold the
    // sentinel, proving nothing beyond was written.
    dispatch(f.record(), effGetProgramName, 0, 0, text);
    EXPECT_STREQ(text, "A name much longer than ");
    EXPECT_EQ(text[25], 0x7F);
}

TEST(Programs, SelectionWrapsAround)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    // Selection takes no modulus: anything above 98 selects 0 and anything below 0 selects 98, so
    // 1000 gives 0, not 10.
    const std::pair<int, int> cases[] = {{99, 0}, {-1, 98}, {1000, 0}, {-50, 98}, {42, 42}};
    for (auto [requested, selected] : cases) {
        p.setProgram(requested);
        EXPECT_EQ(p.getProgram(), selected) << requested;
    }
    p.setProgram(98);
    p.nextProgram();
    EXPECT_EQ(p.getProgram(), 0);
    p.previousProgram();
    EXPECT_EQ(p.getProgram(), 98);
}

TEST(Programs, IndicesOutsideTheParametersChangeNothing)
{
    // A host that recorded or invents other indices plays them back: nothing may happen, no
    // program change, no dialog, no stored value, no request to the host.
    EngineFixture f;
    AEffect* e = f.record();
    dispatch(e, effSetProgram, 0, 2);
    const Program before = f.plugin().getPrograms()[2];
    const size_t requests = f.host.requests.size();
    // Index 13 and everything past it, plus -1, receive each value including NaN; every read back
    // must give 0.
    for (int index : {-1, 13, 100, 101, 102, 103, 104, 105, 106, 1000, 0x7FFFFFFF})
        for (float value : {0.0f, 1.0f, 7.0f, 40.0f, std::numeric_limits<float>::quiet_NaN()}) {
            e->setParameter(e, index, value);
            EXPECT_EQ(e->getParameter(e, index), 0.0f);
        }
    EXPECT_EQ(dispatch(e, effGetProgram), 2);
    // The selected program's stored values are compared bytewise with the copy taken before.
    EXPECT_EQ(std::memcmp(&f.plugin().getPrograms()[2], &before, sizeof before), 0);
    EXPECT_EQ(f.host.requests.size(), requests);
}

TEST(Programs, SampleRatesThatMakeNoSenseAreIgnored)
{
    // Each rate is rejected, so the fixture keeps 48000: its step must equal a fresh 48000
    // fixture's and differ from the 44100 figure 43663.
    EngineFixture f(48000);
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
        dispatch(f.record(), effSetSampleRate, 0, 0, nullptr, rate);
    EngineFixture reference(48000);
    for (EngineFixture* fixture : {&f, &reference}) {
        fixture->plugin().updateEngine();
        fixture->plugin().noteOn(60, 100);
    }
    EXPECT_EQ(I::voices(f.plugin())[0].phaseStep, I::voices(reference.plugin())[0].phaseStep);
    EXPECT_NE(I::voices(f.plugin())[0].phaseStep, 43663);
}

}  // namespace
}  // namespace tolvaren
