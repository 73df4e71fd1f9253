/*
 * Checks how the frame adds, removes, owns, draws and routes events to its views, through the
 * headless window's presented-pixel count and its sampled pixels. Patch fills its rectangle with
 * yellow and sets a caller's flag when destroyed, so the tests can see when the frame releases a
 * view. Reference counting decides lifetime: a view the caller remembered outlives the frame until
 * the caller forgets it.
 */
#include <gtest/gtest.h>

#include "gui/CDrawContext.h"
#include "gui/CKnob.h"
#include "gui/CTextLabel.h"
#include "gui/TestImages.h"
#include "gui/WidgetFixture.h"

namespace {

// A view that fills its area with one colour and tells when it is destroyed.
class Patch : public CView {
public:
    Patch(const CRect& size, bool& destroyed) : CView(size), destroyed(destroyed) {}
    ~Patch() override { destroyed = true; }
    void draw(CDrawContext* context) override
    {
        context->setFillColor({255, 255, 0, 255});
        context->fillRect(size);
    }

private:
    // The flag belongs to the test, and it must outlive the patch, since the destructor writes to
    // it.
    bool& destroyed;
};

constexpr uint32_t kYellow = 0xFFFFFF00u;

using FrameTest = WidgetTest;

TEST_F(FrameTest, AddAndRemoveShowTheAreaAtOnce)
{
    bool destroyed = false;
    auto* patch = new Patch({10, 10, 30, 20}, destroyed);
    long long before = window().presentedPixels;
    frame->addView(patch);
    // The patch covers 10..30 by 10..20, so adding it presents its 200 pixels at once without an
    // idle.
    EXPECT_EQ(window().presentedPixels - before, 20 * 10);
    EXPECT_EQ(window().pixel(15, 15), kYellow);
    EXPECT_TRUE(patch->isAttached());

    frame->removeView(patch, false);
    EXPECT_FALSE(destroyed) << "removed without release, the caller's reference keeps it";
    EXPECT_FALSE(patch->isAttached());
    EXPECT_EQ(window().pixel(15, 15), test_images::kBackdrop);
    // One reference remains, the creating one, since release was not asked for.
    EXPECT_EQ(patch->getNbReference(), 1);

    frame->addView(patch);
    // Releasing drops that last reference and destroys the patch.
    frame->removeView(patch, true);
    EXPECT_TRUE(destroyed);
}

TEST_F(FrameTest, TheFrameReleasesWhatItHoldsAndOnlyThat)
{
    bool shown = false;
    bool kept = false;
    frame->addView(new Patch({0, 0, 5, 5}, shown));
    auto* keptPatch = new Patch({0, 0, 5, 5}, kept);
    // The extra reference keeps this patch alive after the frame drops its own.
    keptPatch->remember();
    frame->addView(keptPatch);
    delete frame;
    frame = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(kept);
    EXPECT_EQ(parent.window, nullptr) << "the window goes with the frame";
    keptPatch->forget();
    EXPECT_TRUE(kept);
}

TEST_F(FrameTest, IdlePresentsOnlyWhatIsDirty)
{
    auto* label = add(new CTextLabel({100, 50, 160, 66}, "one"));
    auto* knob = add(new CKnob({10, 10, 50, 50}, &listener, 1, nullptr));
    frame->idle();
    long long before = window().presentedPixels;
    frame->idle();
    EXPECT_EQ(window().presentedPixels, before) << "nothing changed, nothing shown";

    knob->setValue(0.25f);  // as a host thread would: only marks it
    label->setText("two");
    EXPECT_EQ(window().presentedPixels, before);
    frame->idle();
    // Only the two dirty areas are presented: the knob's 40 × 40 and the label's 60 × 16, 2560
    // pixels.
    EXPECT_EQ(window().presentedPixels - before, 40 * 40 + 60 * 16);
    EXPECT_FALSE(knob->isDirty());
}

TEST_F(FrameTest, APressOutsideClearsTheFocusViewAndTheMouseGoesToTheTopView)
{
    auto* below = add(new CKnob({10, 10, 50, 50}, &listener, 1, nullptr));
    auto* above = add(new CKnob({30, 30, 70, 70}, &listener, 2, nullptr));
    below->setValue(0.5f);
    above->setValue(0.5f);
    // (40, 40) lies in both knobs, and the one added last gets the drag. 20 pixels right raise it
    // by 0.1.
    window().drag(40, 40, 60, 40);
    EXPECT_EQ(below->getValue(), 0.5f);
    EXPECT_NEAR(above->getValue(), 0.6f, 1e-6f);
    EXPECT_EQ(frame->getFocusView(), above);
    // This right press falls on the lower knob, which does not track other buttons, and it leaves
    // no focus view.
    window().mouseDown(15, 15, kRButton);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameTest, ReleaseOutsideTheWindowStillEndsTheDrag)
{
    auto* knob = add(new CKnob({10, 10, 50, 50}, &listener, 1, nullptr));
    window().mouseDown(30, 30, kLButton);
    EXPECT_TRUE(window().mouseCaptured);
    window().mouseMoved(500, -300, kLButton);
    // Capture keeps the events coming outside the window. The far drag clamps the value at 1, and
    // the release still ends the single edit.
    window().mouseUp(500, -300, 0);
    EXPECT_FALSE(window().mouseCaptured);
    EXPECT_EQ(knob->getValue(), 1.0f);
    EXPECT_EQ(editor.edits, (Edits{"b1", "e1"}));
}

TEST_F(FrameTest, ADragTheSystemBreaksEndsTheEdit)
{
    auto* knob = add(new CKnob({10, 10, 50, 50}, &listener, 1, nullptr));
    knob->setValue(0.5f);
    window().mouseDown(30, 30, kLButton);
    window().mouseMoved(30, 10, kLButton);
    // After 20 pixels up (+0.1) the capture is lost, which ends the edit. The later move far
    // upward changes nothing.
    window().loseCapture();
    window().mouseMoved(30, -100, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6f);
    EXPECT_EQ(editor.edits, (Edits{"b1", "e1"}));
}

TEST(FrameWithoutWindow, DrawsAndAnswersWithoutAPlatformWindow)
{
    CFrame frame({0, 0, 20, 10}, nullptr, nullptr);
    EXPECT_FALSE(frame.hasWindow());
    auto* knob = new CKnob({0, 0, 10, 10}, nullptr, 1, nullptr);
    frame.addView(knob);
    knob->setValue(0.3f);
    frame.idle();
    VstKeyCode key{0, VKEY_UP, 0};
    // With no window, keys report -1 and a popup menu returns -1, which matches no entry.
    EXPECT_EQ(frame.onKeyDown(key), -1);
    EXPECT_EQ(frame.popupMenu({}, 0, {0, 0}), -1);
}

}  // namespace
