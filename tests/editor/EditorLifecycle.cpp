#include "editor/EditorFixture.h"

using namespace tolvaren;

namespace {

TEST_F(EditorTest, HostsLearnTheSizeBeforeOpening)
{
    EXPECT_TRUE(record->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 328);
    EXPECT_EQ(rect->right, 856);
    ASSERT_TRUE(open());
    EXPECT_EQ(window().getWidth(), 856);
    EXPECT_EQ(window().getHeight(), 328);
    EXPECT_EQ(frame()->getNbViews(), 1 + 13 + 6) << "splash, knobs, strip; no display shown";
}

TEST_F(EditorTest, OpenCloseAndIdleInAnyOrderAreSound)
{
    dispatch(record, effEditClose);
    dispatch(record, effEditIdle);
    EXPECT_EQ(frame(), nullptr);

    platform::HeadlessParent first;
    dispatch(record, effEditOpen, 0, 0, &first);
    ASSERT_NE(first.window, nullptr);
    ASSERT_TRUE(open()) << "opening again replaces the first window";
    EXPECT_EQ(first.window, nullptr);
    ASSERT_NE(parent.window, nullptr);
    EXPECT_TRUE(editor->isOpen());

    dispatch(record, effEditClose);
    dispatch(record, effEditClose);
    EXPECT_EQ(parent.window, nullptr);
    EXPECT_FALSE(editor->isOpen()) << "the host's window is no longer ours to own dialogs";
    dispatch(record, effEditIdle);
    record->setParameter(record, kDecay, 0.9f);
}

// The host may close the window while the user is still typing a name or reading the credits:
// the edit ends as a click elsewhere would end it, and the window goes without touching what
// it has already let go.
TEST_F(EditorTest, ClosingInTheMiddleOfAnEditKeepsWhatWasTyped)
{
    ASSERT_TRUE(open());
    idle();
    window().click(500, 98);
    window().key(VKEY_END);
    window().type(" II");
    dispatch(record, effEditClose);
    char name[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "Ovo Piano II");

    ASSERT_TRUE(open());
    window().click(428, 68);
    ASSERT_NE(frame()->getModalView(), nullptr) << "the credits show";
    dispatch(record, effEditClose);
    EXPECT_EQ(frame(), nullptr);
}

TEST_F(EditorTest, TwoInstancesKeepTheirWindowsApart)
{
    AudioEffect* other = createEffectInstance(FakeHost::callback());
    AEffect* otherRecord = other->getAeffect();
    platform::HeadlessParent otherParent;
    ASSERT_TRUE(open());
    dispatch(otherRecord, effEditOpen, 0, 0, &otherParent);
    dispatch(otherRecord, effSetProgram, 0, 4);
    idle();
    dispatch(otherRecord, effEditIdle);
    float ours = plugin->getParameter(kTuning);
    float theirs = other->getParameter(kTuning);
    CPoint tuning = knobCentre(kTuning);
    otherParent.window->drag(tuning.h, tuning.v, tuning.h, tuning.v - 20);
    EXPECT_EQ(programNumber(), "01");
    EXPECT_EQ(plugin->getParameter(kTuning), ours);
    EXPECT_NE(other->getParameter(kTuning), theirs);
    dispatch(otherRecord, effEditClose);
    dispatch(otherRecord, effClose);
    EXPECT_EQ(otherParent.window, nullptr);
}

TEST_F(EditorTest, DeletingTheInstanceWithTheWindowOpenClosesIt)
{
    ASSERT_TRUE(open());
    dispatch(record, effClose);
    EXPECT_EQ(parent.window, nullptr);
    effect = createEffectInstance(FakeHost::callback());
    record = effect->getAeffect();
}

TEST_F(EditorTest, KeysReachTheKnobLastPressed)
{
    ASSERT_TRUE(open());
    record->setParameter(record, kTuning, 0.5f);
    idle();
    CPoint tuning = knobCentre(kTuning);
    window().click(tuning.h, tuning.v);
    EXPECT_EQ(dispatch(record, effEditKeyDown, 0, VKEY_UP, nullptr, 0), 1);
    EXPECT_NEAR(plugin->getParameter(kTuning), 0.6f, 1e-6f);
    EXPECT_EQ(dispatch(record, effEditKeyDown, 0, VKEY_DOWN, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_NEAR(plugin->getParameter(kTuning), 0.59f, 1e-6f);
    EXPECT_EQ(dispatch(record, effEditKeyDown, 'a', 0, nullptr, 0), 0) << "not a key for a knob";
}

}  // namespace
