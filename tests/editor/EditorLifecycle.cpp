/*
 * Drives the editor through open, close, idle and key calls as hosts send them, with one or two
 * instances. It checks that each window keeps to its own instance and that nothing let go is
 * touched, even when the host closes the window or deletes the instance from inside a callback.
 */
#include "editor/EditorFixture.h"

#include "presets/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace tolvaren;

namespace {

TEST_F(EditorTest, HostsLearnTheSizeBeforeOpening)
{
    EXPECT_TRUE(record->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // 856 by 328 is reported before any window exists, so the host can size its parent; the opened
    // window must match it.
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 328);
    EXPECT_EQ(rect->right, 856);
    ASSERT_TRUE(open());
    EXPECT_EQ(window().getWidth(), 856);
    EXPECT_EQ(window().getHeight(), 328);
    // Twenty views: one splash, the 13 knobs and six strip widgets; a value display adds a view
    // only while it is shown.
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
    // A second open on another parent tears the first window down, and the first parent's window
    // pointer goes back to null.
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
    // The click at 500,98 lands in the program name field, and End puts the caret after the
    // current name.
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
    // The other instance moves to program 4 while ours stays on program 0, shown as 01, so a label
    // updated from the wrong instance would be caught.
    dispatch(otherRecord, effSetProgram, 0, 4);
    idle();
    dispatch(otherRecord, effEditIdle);
    float ours = plugin->getParameter(kTuning);
    float theirs = other->getParameter(kTuning);
    CPoint tuning = knobCentre(kTuning);
    // The drag goes to the other window only: our Tuning value must stay and theirs must change.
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
    // effClose with the window open must take the window down; a fresh instance follows so the
    // fixture's TearDown has one to close.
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
    // The click gave Tuning the key focus; Up raises it by 0.1, from 0.5 to 0.6, and is reported
    // as handled with 1.
    EXPECT_EQ(dispatch(record, effEditKeyDown, 0, VKEY_UP, nullptr, 0), 1);
    EXPECT_NEAR(plugin->getParameter(kTuning), 0.6f, 1e-6f);
    // With Shift the step is 0.01, so Down takes 0.6 to 0.59.
    EXPECT_EQ(dispatch(record, effEditKeyDown, 0, VKEY_DOWN, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_NEAR(plugin->getParameter(kTuning), 0.59f, 1e-6f);
    EXPECT_EQ(dispatch(record, effEditKeyDown, 'a', 0, nullptr, 0), 0) << "not a key for a knob";
}

// A host may answer any call we make into it by closing the window, or by deleting the instance
// with it, before the call returns. Each user action here meets such a host at each request it
// makes; what the window let go must not be touched afterwards (AddressSanitizer watches).
TEST_F(EditorTest, TheHostMayCloseOrDeleteFromInsideAnyCallback)
{
    using Step = std::function<void(platform::HeadlessParent&, AEffect*)>;
    // Each step checks for a window first, since an earlier step may have set off the close;
    // hostKey and idleStep dispatch regardless and must be harmless on a closed editor.
    auto press = [](int x, int y) {
        return [x, y](platform::HeadlessParent& parent, AEffect*) {
            if (parent.window)
                parent.window->mouseDown(x, y, kLButton);
        };
    };
    auto move = [](int x, int y) {
        return [x, y](platform::HeadlessParent& parent, AEffect*) {
            if (parent.window)
                parent.window->mouseMoved(x, y, kLButton);
        };
    };
    auto release = [](int x, int y) {
        return [x, y](platform::HeadlessParent& parent, AEffect*) {
            if (parent.window)
                parent.window->mouseUp(x, y, 0);
        };
    };
    auto type = [](const char* text) {
        return [text](platform::HeadlessParent& parent, AEffect*) {
            if (parent.window)
                parent.window->type(text);
        };
    };
    auto hostKey = [](unsigned char virt) {
        return [virt](platform::HeadlessParent&, AEffect* record) {
            dispatch(record, effEditKeyDown, 0, virt);
        };
    };
    auto idleStep = [](platform::HeadlessParent&, AEffect* record) { dispatch(record, effEditIdle); };
    const CPoint decay = knobCentre(kDecay);
    // opcode is the host request at which the host strikes; menuChoices answers the menus the
    // steps open, and chosenFile answers the one file dialog.
    struct Case {
        const char* name;
        VstInt32 opcode;
        std::vector<Step> steps;
        std::deque<int> menuChoices = {};
        const char* chosenFile = nullptr;
    };
    tolvaren::testing::TempFolder folder;
    tolvaren::testing::writeBytes(folder / "a.qvp", "Tolvaren Preset\n");
    tolvaren::testing::writeBytes(folder / "a.qvb", "Tolvaren Preset Bank\n");
    // The three knob cases share one drag and differ only in the request that triggers the close:
    // begin, automate or end. Menu entry 9 is program 4, since four commands and a separator come
    // first; entries 1 and 3 are Load Preset and Load Bank.
    const Case cases[] = {
        {"knob pressed", audioMasterBeginEdit,
         {press(decay.h, decay.v), move(decay.h, decay.v - 20), release(decay.h, decay.v - 20)}},
        {"knob dragged", audioMasterAutomate,
         {press(decay.h, decay.v), move(decay.h, decay.v - 20), release(decay.h, decay.v - 20)}},
        {"knob let go", audioMasterEndEdit,
         {press(decay.h, decay.v), move(decay.h, decay.v - 20), release(decay.h, decay.v - 20)}},
        {"program stepped", audioMasterUpdateDisplay, {press(380, 120), release(380, 120)}},
        {"program chosen in the menu", audioMasterUpdateDisplay, {press(340, 120)}, {9}},
        {"name committed with Enter", audioMasterUpdateDisplay,
         {press(500, 98), release(500, 98), type("x"), hostKey(VKEY_RETURN), idleStep}},
        {"name committed by a click elsewhere", audioMasterUpdateDisplay,
         {press(500, 98), release(500, 98), type("x"), press(decay.h, decay.v), release(decay.h, decay.v)}},
        {"preset loaded from the menu", audioMasterUpdateDisplay, {press(340, 120)}, {1}, "a.qvp"},
        {"bank loaded from the menu", audioMasterUpdateDisplay, {press(340, 120)}, {3}, "a.qvb"},
    };
    for (const Case& c : cases)
        for (bool deleteInstance : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (deleteInstance ? ", instance deleted" : ", window closed"));
            tolvaren::testing::ScriptedDialogs dialogs;
            if (c.chosenFile)
                dialogs.answers.push_back(folder / c.chosenFile);
            AudioEffect* instance = createEffectInstance(FakeHost::callback());
            AEffect* own = instance->getAeffect();
            dynamic_cast<Editor*>(instance->getEditor())->setDialogs(dialogs);
            platform::HeadlessParent ownParent;
            ownParent.menuChoices = c.menuChoices;
            ASSERT_EQ(dispatch(own, effEditOpen, 0, 0, &ownParent), 1);
            dispatch(own, effEditIdle);
            bool acted = false;
            bool deleted = false;
            host.onRequest = [&](const HostRequest& request) {
                // Strikes once, only for this instance and the case's opcode, and from inside the
                // plug-in's own call into the host.
                if (acted || request.effect != own || request.opcode != c.opcode)
                    return;
                acted = true;
                dispatch(own, effEditClose);
                if (deleteInstance) {
                    dispatch(own, effClose);
                    deleted = true;
                }
            };
            for (const Step& step : c.steps)
                if (!deleted)
                    step(ownParent, own);
            // Cleared before the captured locals go out of scope, so no later request reaches a
            // lambda holding references to them.
            host.onRequest = nullptr;
            // Fails a case whose steps never reached the chosen request, which would otherwise
            // pass without testing anything.
            EXPECT_TRUE(acted) << "the action never called the host";
            EXPECT_EQ(ownParent.window, nullptr);
            if (!deleted)
                dispatch(own, effClose);
        }
}

}  // namespace
