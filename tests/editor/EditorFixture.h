// The real plug-in with its real editor, opened on a headless parent and driven through the
// dispatcher as a host drives it; the widgets are found by their tags and places.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "editor/OptionMenu.h"
#include "engine/Plugin.h"
#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "gui/CTextLabel.h"
#include "gui/platform/headless/HeadlessWindow.h"
#include "host/PluginFactory.h"
#include "support/FakeHost.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        effect = createEffectInstance(FakeHost::callback());
        record = effect->getAeffect();
        plugin = static_cast<tolvaren::Plugin*>(effect);
        editor = dynamic_cast<tolvaren::Editor*>(effect->getEditor());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override { dispatch(record, effClose); }

    bool open() { return dispatch(record, effEditOpen, 0, 0, &parent) == 1; }
    void idle() { dispatch(record, effEditIdle); }
    platform::HeadlessWindow& window() { return *parent.window; }
    CFrame* frame() { return editor->getFrame(); }

    // The first control in the frame with that tag, or null.
    CControl* control(long tag);
    // The centre of a knob, by parameter index.
    static CPoint knobCentre(int parameter);
    // The value display of a parameter, when it is shown.
    CControl* shownDisplay(int parameter);
    int shownDisplays();
    // The texts of the two labels and the name field.
    std::string programNumber();
    std::string voiceCounter();
    std::string nameField();
    float knobValue(int parameter) { return control(parameter)->getValue(); }
    int requestsOf(VstInt32 opcode, VstInt32 index);

    FakeHost host;
    platform::HeadlessParent parent;
    AudioEffect* effect = nullptr;
    AEffect* record = nullptr;
    tolvaren::Plugin* plugin = nullptr;
    tolvaren::Editor* editor = nullptr;
};
