/*
 * Binds an editor subclass to an effect on a fake host and checks what reaches the host: begin and
 * end edits, the shared knob mode, idle requests and calls made before any window exists. Effect
 * re-enters the editor's idle from inside the host idle, and Binding exposes the editor's idle
 * flag and tick count, so the test can check that the frame is drawn once per outer idle.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gui/AEffGUIEditor.h"
#include "gui/CKnob.h"
#include "gui/platform/headless/HeadlessWindow.h"
#include "host/AudioEffectX.h"
#include "support/FakeHost.h"

namespace {

class Effect : public AudioEffectX {
public:
    Effect() : AudioEffectX(FakeHost::callback(), 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
    // The host answers its idle request by asking the editor to idle, as some hosts do.
    void masterIdle() override
    {
        ++masterIdles;
        AudioEffectX::masterIdle();
        // This re-entrant call is the case the idle test needs: the editor's idle runs while its
        // own doIdleStuff is still in progress.
        if (editor)
            editor->idle();
    }
    int masterIdles = 0;
};

// A binding whose open makes a frame with one knob, and which counts the frame's idles by the
// knob's redraws.
class Binding : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;
    bool open(void* parent) override
    {
        AEffGUIEditor::open(parent);
        // The 40 × 40 frame is filled by one knob, so a full redraw presents exactly 1600 pixels.
        frame = new CFrame({0, 0, 40, 40}, parent, this);
        knob = new CKnob({0, 0, 40, 40}, nullptr, 3, nullptr);
        frame->addView(knob);
        return true;
    }
    void close() override
    {
        delete frame;
        frame = nullptr;
    }
    bool inIdle() const { return inIdleStuff; }
    // Moving the last tick ten idle rates into the past makes the next doIdleStuff treat the rate
    // as elapsed and ask the host to idle.
    void rewindTicks() { lastTicks -= 10 * kIdleRate; }
    CKnob* knob = nullptr;
};

TEST(EditorBinding, RegistersWithTheEffectAndForwardsEditsToTheHost)
{
    FakeHost host;
    Effect effect;
    auto* binding = new Binding(&effect);
    EXPECT_EQ(effect.getEditor(), binding);
    EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
    binding->beginEdit(5);
    binding->endEdit(5);
    EXPECT_EQ(host.countOf(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.countOf(audioMasterEndEdit), 1);
    EXPECT_EQ(host.requests.back().index, 5);
}

TEST(EditorBinding, KnobModeIsOneForTheWholeProcess)
{
    FakeHost host;
    Effect first;
    Effect second;
    auto* a = new Binding(&first);
    auto* b = new Binding(&second);
    // The mode set through one binding is read back through the other, in both directions.
    EXPECT_TRUE(a->setKnobMode(kRelativCircularMode));
    EXPECT_EQ(b->getKnobMode(), kRelativCircularMode);
    EXPECT_TRUE(b->setKnobMode(kLinearMode));
    EXPECT_EQ(a->getKnobMode(), kLinearMode);
}

TEST(EditorBinding, IdleStuffCallsTheHostsIdleAtItsPaceAndSkipsTheFrameInside)
{
    FakeHost host;
    Effect effect;
    auto* binding = new Binding(&effect);
    platform::HeadlessParent parent;
    binding->open(&parent);
    binding->rewindTicks();

    binding->doIdleStuff();
    EXPECT_EQ(effect.masterIdles, 1);
    EXPECT_EQ(host.countOf(audioMasterIdle), 1);
    // The flag is cleared again once doIdleStuff returns.
    EXPECT_FALSE(binding->inIdle());
    binding->doIdleStuff();
    EXPECT_EQ(effect.masterIdles, 1) << "again within the idle rate: the host is not asked";

    // Inside the host's idle, the editor's idle does not drive the frame a second time.
    binding->knob->setValue(0.9f);
    binding->rewindTicks();
    long long before = parent.window->presentedPixels;
    // The knob is dirty here, and the nested idle from masterIdle would draw it too. The count
    // shows only one drawing of its 1600 pixels.
    binding->doIdleStuff();
    EXPECT_EQ(effect.masterIdles, 2);
    EXPECT_EQ(parent.window->presentedPixels - before, 40 * 40) << "drawn once, by the outer idle";
    binding->close();
}

TEST(EditorBinding, RectangleAndKeysWithoutAWindow)
{
    FakeHost host;
    Effect effect;
    auto* binding = new Binding(&effect);
    ERect* rect = nullptr;
    // getRect answers before open, with no frame or window.
    EXPECT_TRUE(binding->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    VstKeyCode key{0, VKEY_UP, 0};
    EXPECT_FALSE(binding->onKeyDown(key));
    binding->idle();
}

}  // namespace
