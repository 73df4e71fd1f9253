/*
 * Exercises one knob through drags in each knob mode and with modifiers, the wheel, arrow keys, a
 * control click and other buttons. Each case checks the value, the single report and the begin and
 * end edit pair. The fixture puts the knob back in a known state, and each case in a table resets
 * the value and the recorded reports and edits, because the knob persists between cases. The
 * numbers follow a linear scale of 200 pixels for the whole range, divided by the zoom of 20 with
 * shift.
 */
#include <gtest/gtest.h>

#include "gui/CKnob.h"
#include "gui/WidgetFixture.h"

namespace {

// A 40 × 40 knob centred at (40, 40), tag 7, value 0.5, default 0.25, zoom 20.
class KnobTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        knob = add(new CKnob({20, 20, 60, 60}, &listener, 7, nullptr));
        knob->setValue(0.5f);
        knob->setDefaultValue(0.25f);
        knob->setZoomFactor(20);
    }
    CKnob* knob = nullptr;
};

struct DragCase {
    const char* name;
    long knobMode;
    long buttons;
    CPoint to;
    float expected;
};

TEST_F(KnobTest, DragFollowsTheModeAndModifiers)
{
    // Worked: 100 px right is +0.5, 50 up is +0.25 and 40 down is −0.2, from 0.5. With shift, 100
    // / (200 × 20) = 0.025 gives 0.525. In the angle cases a quarter turn from straight up is a
    // third of the range: left is 1/6, right 5/6.
    const DragCase cases[] = {
        {"right 100 px is half the range", kLinearMode, kLButton, {140, 40}, 1.0f},
        {"up 50 px", kLinearMode, kLButton, {40, -10}, 0.75f},
        {"down 40 px", kLinearMode, kLButton, {40, 80}, 0.3f},
        {"left 20 and up 20 cancel", kLinearMode, kLButton, {20, 20}, 0.5f},
        {"past the end stops at 1", kLinearMode, kLButton, {400, 40}, 1.0f},
        {"past the start stops at 0", kLinearMode, kLButton, {40, 400}, 0.0f},
        {"shift is twenty times finer", kLinearMode, kLButton | kShift, {140, 40}, 0.525f},
        {"alt turns around the centre", kLinearMode, kLButton | kAlt, {60, 40}, 5.0f / 6.0f},
        {"circular: straight up is the middle", kCircularMode, kLButton, {40, 0}, 0.5f},
        {"circular: left of the centre", kCircularMode, kLButton, {20, 40}, 1.0f / 6.0f},
        {"circular with alt drags straight", kCircularMode, kLButton | kAlt, {140, 40}, 1.0f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The knob reads its mode from the editor, so setting it here switches the mode for this
        // drag.
        editor.knobMode = c.knobMode;
        knob->setValue(0.5f);
        listener.reports.clear();
        editor.edits.clear();
        window().drag(40, 40, c.to.h, c.to.v, c.buttons);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f);
        // An unchanged value sends no report, but the drag still begins and ends an edit.
        if (c.expected != 0.5f) {
            ASSERT_EQ(listener.reports.size(), 1u);
            EXPECT_NEAR(listener.reports[0].second, c.expected, 1e-5f);
        } else {
            EXPECT_TRUE(listener.reports.empty());
        }
        EXPECT_EQ(editor.edits, (Edits{"b7", "e7"}));
    }
}

TEST_F(KnobTest, ModifierChangeDuringDragContinuesFromWhereTheKnobIs)
{
    window().mouseDown(40, 40, kLButton);
    window().mouseMoved(60, 40, kLButton);            // +0.1
    // The new stretch starts at the current 0.6 and position (60, 40). The next 80 px under shift
    // add 80 / 4000 = 0.02.
    window().mouseMoved(60, 40, kLButton | kShift);   // new stretch, no jump
    window().mouseMoved(140, 40, kLButton | kShift);  // +80 / 4000
    window().mouseUp(140, 40, 0);
    EXPECT_NEAR(knob->getValue(), 0.62f, 1e-5f);
}

TEST_F(KnobTest, ControlClickSetsTheDefaultAndWantsNoMoreEvents)
{
    // The press jumps straight to the default and takes no capture, so the later move and release
    // cannot change it.
    window().mouseDown(40, 40, kLButton | kControl);
    EXPECT_FALSE(window().mouseCaptured);
    window().mouseMoved(140, 40, kLButton | kControl);
    window().mouseUp(140, 40, 0);
    EXPECT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(listener.reports, (Reports{{7, 0.25f}}));
    EXPECT_EQ(editor.edits, (Edits{"b7", "e7"}));
}

TEST_F(KnobTest, OtherButtonsDoNotTrack)
{
    for (long buttons : {static_cast<long>(kRButton), static_cast<long>(kMButton)}) {
        window().drag(40, 40, 140, 40, buttons);
        EXPECT_EQ(knob->getValue(), 0.5f);
    }
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(editor.edits.empty());
}

struct StepCase {
    const char* name;
    float start;
    float steps;  // wheel distance, or the direction of an arrow key
    bool fine;
    float expected;
};

// A step is 0.1, or 0.01 with shift, and the result is clamped to 0..1. From 0.05 one step down
// stops at 0.
const StepCase kStepCases[] = {
    {"one step up", 0.5f, 1, false, 0.6f},
    {"one fine step up", 0.5f, 1, true, 0.51f},
    {"one step down", 0.5f, -1, false, 0.4f},
    {"one fine step down", 0.5f, -1, true, 0.49f},
    {"stops at 0", 0.05f, -1, false, 0.0f},
    {"stops at 1", 0.95f, 1, false, 1.0f},
    {"nothing past 1", 1.0f, 1, false, 1.0f},
};

TEST_F(KnobTest, WheelStepsByATenthOrAHundredthWithShift)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        knob->setValue(c.start);
        listener.reports.clear();
        editor.edits.clear();
        window().wheel(40, 40, c.steps, c.fine ? static_cast<long>(kShift) : 0);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-6f);
        // A step that cannot move the value, as at 1, sends neither a report nor an edit.
        bool changed = c.expected != c.start;
        EXPECT_EQ(listener.reports.size(), changed ? 1u : 0u);
        EXPECT_EQ(editor.edits, changed ? Edits({"b7", "e7"}) : Edits());
    }
}

TEST_F(KnobTest, ArrowKeysStepTheFocusedKnob)
{
    window().click(40, 40);  // the press makes it the focus view
    ASSERT_EQ(frame->getFocusView(), knob);
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        knob->setValue(c.start);
        // Up and Left stand for the two directions. The lines after the loop show that Right
        // raises and Down lowers too.
        unsigned char virt = c.steps > 0 ? VKEY_UP : VKEY_LEFT;
        EXPECT_TRUE(window().key(virt, c.fine ? MODIFIER_SHIFT : 0));
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-6f);
    }
    knob->setValue(0.5f);
    // From 0.5: Right gives 0.6 and two Downs give 0.4. Home is not handled, so it returns false.
    EXPECT_TRUE(window().key(VKEY_RIGHT));
    EXPECT_TRUE(window().key(VKEY_DOWN));
    EXPECT_TRUE(window().key(VKEY_DOWN));
    EXPECT_NEAR(knob->getValue(), 0.4f, 1e-6f);
    EXPECT_FALSE(window().key(VKEY_HOME));
}

TEST_F(KnobTest, KeysReachOnlyTheFocusViewUntilTheNextPress)
{
    // Before any press there is no focus view, so the key is not handled.
    EXPECT_FALSE(window().key(VKEY_UP));
    window().click(40, 40);
    window().click(150, 80);  // a press on the backdrop clears the focus
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FALSE(window().key(VKEY_UP));
    EXPECT_EQ(knob->getValue(), 0.5f);
}

TEST_F(KnobTest, DisabledKnobIgnoresTheWheel)
{
    knob->setMouseEnabled(false);
    window().wheel(40, 40, 1);
    EXPECT_EQ(knob->getValue(), 0.5f);
    // The direct call also returns false, so the wheel is refused by the knob itself.
    EXPECT_FALSE(knob->onWheel({40, 40}, 1.0f, 0));
}

}  // namespace
