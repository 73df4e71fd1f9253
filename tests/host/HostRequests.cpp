// The requests the plug-in makes of its host, and the editor opcodes that reach an editor.
#include <gtest/gtest.h>

#include <vector>

#include "host/AEffEditor.h"
#include "host/PluginBase.h"
#include "support/FakeHost.h"

namespace {

// Built on PluginBase with silent processing. Every setParameter call is kept in stored, so a test
// can see which calls reached the instance itself.
class MinimalEffect : public PluginBase {
public:
    explicit MinimalEffect(audioMasterCallback host) : PluginBase(host, 99, 13) {}
    void processReplacing(float**, float**, VstInt32) override {}
    std::vector<std::pair<VstInt32, float>> stored;
    void setParameter(VstInt32 index, float value) override { stored.emplace_back(index, value); }
};

// Records each key it is handed and the last knob mode. Key down reports handled and key up
// reports not handled, so the dispatcher's answers for the two can be told apart.
class KeyEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    bool open(void* parent) override
    {
        // The base open is called so that isOpen reports true afterwards.
        AEffEditor::open(parent);
        return true;
    }
    bool onKeyDown(VstKeyCode& key) override
    {
        keys.push_back(key);
        return true;
    }
    bool onKeyUp(VstKeyCode& key) override
    {
        keys.push_back(key);
        return false;
    }
    bool setKnobMode(VstInt32 mode) override
    {
        knobMode = mode;
        return true;
    }
    std::vector<VstKeyCode> keys;
    VstInt32 knobMode = -1;
};

// Each helper sends one request naming the instance's record. setParameterAutomated also applies
// the value to the instance and sends the index, with the value in opt.
TEST(HostRequests, EachRequestNamesTheRecordAndItsArguments)
{
    FakeHost host;
    MinimalEffect effect(FakeHost::callback());
    // Requests made during construction are dropped, so only the calls below are counted.
    host.requests.clear();

    effect.setParameterAutomated(102, 0.25f);
    effect.beginEdit(7);
    effect.endEdit(7);
    effect.updateDisplay();
    effect.masterIdle();

    ASSERT_EQ(effect.stored.size(), 1u);
    EXPECT_EQ(effect.stored[0], std::make_pair(102, 0.25f));
    const VstInt32 opcodes[] = {audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit,
                                audioMasterUpdateDisplay, audioMasterIdle};
    ASSERT_EQ(host.requests.size(), std::size(opcodes));
    for (size_t i = 0; i < host.requests.size(); ++i) {
        EXPECT_EQ(host.requests[i].opcode, opcodes[i]);
        EXPECT_EQ(host.requests[i].effect, effect.getAeffect());
    }
    EXPECT_EQ(host.requests[0].index, 102);
    EXPECT_EQ(host.requests[0].value, 0);
    EXPECT_EQ(host.requests[0].opt, 0.25f);
    EXPECT_EQ(host.requests[1].index, 7);
}

// With no callback the helpers answer false and leave the text buffer untouched.
// setParameterAutomated still applies its value to the instance.
TEST(HostRequests, WithoutACallbackNothingIsAsked)
{
    MinimalEffect effect(nullptr);
    effect.setParameterAutomated(3, 0.5f);
    EXPECT_FALSE(effect.beginEdit(3));
    EXPECT_FALSE(effect.endEdit(3));
    EXPECT_FALSE(effect.updateDisplay());
    char text[80] = "unchanged";
    EXPECT_FALSE(effect.getHostProductString(text));
    EXPECT_STREQ(text, "unchanged");
    effect.masterIdle();
    EXPECT_EQ(effect.stored.size(), 1u);
}

TEST(EditorOpcodes, ReachTheEditorWithBuiltKeyCodes)
{
    FakeHost host;
    // Both objects are allocated with new because effClose at the end deletes the instance, and
    // the instance deletes the editor.
    auto* effect = new MinimalEffect(FakeHost::callback());
    auto* editor = new KeyEditor(effect);
    effect->setEditor(editor);
    AEffect* record = effect->getAeffect();
    EXPECT_TRUE(record->flags & effFlagsHasEditor);

    // Seeded with a non-null pointer, so the test can see effEditGetRect write null while the
    // editor is closed.
    ERect* rect = reinterpret_cast<ERect*>(&host);
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    int window = 0;
    EXPECT_EQ(dispatch(record, effEditOpen, 0, 0, &window), 1);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(dispatch(record, effEditIdle), 0);

    // The character travels in index, the virtual key in value and the modifiers in opt. Value
    // 0x10B yields virt 0x0B, and opt 260.7 yields modifier 4, the low byte of 260.
    EXPECT_EQ(dispatch(record, effEditKeyDown, 'q', 0x10B, nullptr, 260.7f), 1);
    // The handler returns false on key up, and the dispatcher answers 0.
    EXPECT_EQ(dispatch(record, effEditKeyUp, 'q', 14, nullptr, 1.0f), 0);
    // An out-of-range opt such as 1e30 comes out as modifier 0.
    EXPECT_EQ(dispatch(record, effEditKeyDown, 0, 0, nullptr, 1e30f), 1);
    ASSERT_EQ(editor->keys.size(), 3u);
    EXPECT_EQ(editor->keys[0].character, 'q');
    EXPECT_EQ(editor->keys[0].virt, 0x0B);
    EXPECT_EQ(editor->keys[0].modifier, 4);
    EXPECT_EQ(editor->keys[1].virt, 14);
    EXPECT_EQ(editor->keys[1].modifier, 1);
    EXPECT_EQ(editor->keys[2].modifier, 0);

    EXPECT_EQ(dispatch(record, effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(editor->knobMode, 2);
    EXPECT_EQ(dispatch(record, effEditClose), 0);
    EXPECT_FALSE(editor->isOpen());

    // The instance deletes its editor when the host closes it.
    EXPECT_EQ(dispatch(record, effClose), 1);
}

}  // namespace
