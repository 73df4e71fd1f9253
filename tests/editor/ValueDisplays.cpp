/*
 * Checks the value displays shown over knobs in the headless editor. A left press shows the knob's
 * display until the release, some presses show none, and a control press resets the knob to its
 * default. The wheel and arrow keys leave displays up until a release on their knob, and a
 * disabled knob or the splash blocks all of this. textOf draws a display's text with the formatter
 * of the KnobPlace whose display rectangle matches the control's.
 */
#include "editor/EditorFixture.h"

#include "gui/CParamDisplay.h"

using namespace tolvaren;

namespace {

// The text a shown display draws, through its own formatter.
std::string textOf(CControl* display)
{
    // An empty string comes back when no place has this rectangle.
    char text[256] = {};
    for (const KnobPlace& place : kKnobPlaces)
        if (place.display == display->getViewSize())
            place.format(display->getValue(), text);
    return text;
}

TEST_F(EditorTest, APressShowsTheDisplayUntilTheRelease)
{
    ASSERT_TRUE(open());
    record->setParameter(record, kTuning, 0.5f);
    idle();
    CPoint tuning = knobCentre(kTuning);
    window().mouseDown(tuning.h, tuning.v, kLButton);
    ASSERT_NE(shownDisplay(kTuning), nullptr);
    // Tuning at 0.5 is its centre, 0.0 cents; 24 pixels up reads as +12.0 cents.
    EXPECT_EQ(textOf(shownDisplay(kTuning)), "0.0 ct");
    window().mouseMoved(tuning.h, tuning.v - 24, kLButton);
    EXPECT_EQ(textOf(shownDisplay(kTuning)), "+12.0 ct");
    window().mouseUp(tuning.h, tuning.v - 24, 0);
    EXPECT_EQ(shownDisplay(kTuning), nullptr);
}

TEST_F(EditorTest, WhichPressesShowADisplay)
{
    struct Case {
        const char* name;
        long buttons;
        bool shown;
    };
    // Only a left press, alone or with one of shift or alt, shows a display; control resets
    // instead, and right presses, double clicks and two modifiers show nothing.
    const Case cases[] = {
        {"left", kLButton, true},
        {"left with shift", kLButton | kShift, true},
        {"left with alt", kLButton | kAlt, true},
        {"left with control resets instead", kLButton | kControl, false},
        {"right", kRButton, false},
        {"double click", kLButton | kDoubleClick, false},
        {"two modifiers", kLButton | kShift | kAlt, false},
    };
    ASSERT_TRUE(open());
    CPoint random = knobCentre(kRandom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().mouseDown(random.h, random.v, c.buttons);
        EXPECT_EQ(shownDisplay(kRandom) != nullptr, c.shown);
        window().mouseUp(random.h, random.v, 0);
        // Every release leaves no display, whatever the press was.
        EXPECT_EQ(shownDisplays(), 0);
    }
}

TEST_F(EditorTest, ControlClickResetsToTheDefault)
{
    struct Case {
        int parameter;
        float value;
        const char* text;
    };
    // The defaults a control press restores, and the text the plugin gives for them.
    const Case cases[] = {{kMaxPoly, 1.0f, "32 voices"}, {kTuning, 0.5f, "0.0 ct"}, {kRandom, 0.0f, "0.0 ct"}};
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        // Starting each knob at 0.3 makes the reset visible as a change.
        record->setParameter(record, c.parameter, 0.3f);
        CPoint centre = knobCentre(c.parameter);
        window().mouseDown(centre.h, centre.v, kLButton | kControl);
        EXPECT_EQ(plugin->getParameter(c.parameter), c.value);
        char text[64] = {};
        plugin->getParameterDisplay(c.parameter, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(shownDisplays(), 0);
    }
}

TEST_F(EditorTest, WheelAndArrowsLeaveDisplaysShownUntilAReleaseOnTheirKnob)
{
    ASSERT_TRUE(open());
    // From 0.95, one wheel step up reads 32 voices.
    record->setParameter(record, kMaxPoly, 0.95f);
    idle();
    CPoint poly = knobCentre(kMaxPoly);
    CPoint stereo = knobCentre(kStereo);
    window().wheel(poly.h, poly.v, 1);
    window().wheel(stereo.h, stereo.v, -1);
    ASSERT_NE(shownDisplay(kMaxPoly), nullptr);
    EXPECT_EQ(textOf(shownDisplay(kMaxPoly)), "32 voices");
    EXPECT_NE(shownDisplay(kStereo), nullptr);
    idle();
    EXPECT_EQ(shownDisplays(), 2);

    // A press and release on Max Poly's knob hides its display but leaves Stereo's shown.
    window().click(poly.h, poly.v);
    EXPECT_EQ(shownDisplay(kMaxPoly), nullptr);
    EXPECT_NE(shownDisplay(kStereo), nullptr);

    // The left arrow goes to the knob last pressed and shows its display again.
    dispatch(record, effEditKeyDown, 0, VKEY_LEFT, nullptr, 0);
    EXPECT_NE(shownDisplay(kMaxPoly), nullptr) << "the arrow key went to the knob last pressed";

    // A closed and reopened editor starts with no display shown.
    dispatch(record, effEditClose);
    ASSERT_TRUE(open());
    EXPECT_EQ(shownDisplays(), 0);
}

TEST_F(EditorTest, DisabledKnobNeitherMovesNorShows)
{
    ASSERT_TRUE(open());
    control(kDecay)->setMouseEnabled(false);
    float before = plugin->getParameter(kDecay);
    window().wheel(knobCentre(kDecay).h, knobCentre(kDecay).v, 1);
    EXPECT_EQ(plugin->getParameter(kDecay), before);
    EXPECT_EQ(shownDisplays(), 0);
}

TEST_F(EditorTest, TheSplashCoversTheWindowAndKeepsTheKnobsStill)
{
    ASSERT_TRUE(open());
    // A click at this point opens the splash as the frame's modal view; while it is up, the wheel
    // turns nothing and the next click only closes it.
    window().click(428, 68);
    ASSERT_NE(frame()->getModalView(), nullptr);
    float before = plugin->getParameter(kDecay);
    CPoint decay = knobCentre(kDecay);
    window().wheel(decay.h, decay.v, 1);
    window().click(decay.h, decay.v);  // this click closes the splash
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_EQ(plugin->getParameter(kDecay), before);
    EXPECT_EQ(shownDisplays(), 0);
}

}  // namespace
