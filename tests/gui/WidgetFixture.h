// A headless frame of 200 × 100 over the "Backdrop" image, with an editor and a listener that
// record what the widgets tell them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/CBitmap.h"
#include "gui/CControl.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/VSTGUIEditorInterface.h"
#include "gui/platform/headless/HeadlessWindow.h"

struct RecordingEditor : VSTGUIEditorInterface {
    long knobMode = kLinearMode;
    // "b7" for a begin of an edit of index 7, "e7" for its end.
    std::vector<std::string> edits;

    void doIdleStuff() override {}
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override { edits.push_back("b" + std::to_string(index)); }
    void endEdit(long index) override { edits.push_back("e" + std::to_string(index)); }
};

struct RecordingListener : CControlListener {
    std::vector<std::pair<long, float>> reports;
    void valueChanged(CControl* control) override
    {
        reports.emplace_back(control->getTag(), control->getValue());
    }
};

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CFrame({0, 0, 200, 100}, &parent, &editor);
        CBitmap* backdrop = new CBitmap("Backdrop");
        frame->setBackground(backdrop);
        backdrop->forget();
    }
    void TearDown() override { delete frame; }

    platform::HeadlessWindow& window() { return *parent.window; }
    // Views are made with one reference, which addView hands to the frame.
    template <typename View>
    View* add(View* view)
    {
        frame->addView(view);
        return view;
    }

    platform::HeadlessParent parent;
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = nullptr;
};

using Reports = std::vector<std::pair<long, float>>;
using Edits = std::vector<std::string>;
