/*
 * Finds the open editor's widgets by walking the frame's views until getView returns null and
 * matching them by tag, by layout rectangle or by type, and counts recorded host requests. The
 * helpers that read frame() need the window open.
 */
#include "editor/EditorFixture.h"

#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"

using namespace tolvaren;

CControl* EditorTest::control(long tag)
{
    // Value displays and text labels are passed over even when their tag matches, so only another
    // kind of control is returned.
    for (int i = 0; CView* view = frame()->getView(i); ++i) {
        auto* found = dynamic_cast<CControl*>(view);
        if (found && found->getTag() == tag && !dynamic_cast<TooltipDisplay*>(view) &&
            !dynamic_cast<TextLabel*>(view))
            return found;
    }
    return nullptr;
}

CPoint EditorTest::knobCentre(int parameter)
{
    // Integer midpoint of the knob's rectangle: left 220 and right 260 give 240; a parameter
    // absent from the table gives the zero point.
    for (const KnobPlace& place : kKnobPlaces)
        if (place.parameter == parameter)
            return {(place.knob.left + place.knob.right) / 2, (place.knob.top + place.knob.bottom) / 2};
    return {};
}

CControl* EditorTest::shownDisplay(int parameter)
{
    // A display counts as shown only while a TooltipDisplay with exactly the parameter's display
    // rectangle is in the frame.
    for (const KnobPlace& place : kKnobPlaces)
        if (place.parameter == parameter)
            for (int i = 0; CView* view = frame()->getView(i); ++i)
                if (dynamic_cast<TooltipDisplay*>(view) && view->getViewSize() == place.display)
                    return static_cast<CControl*>(view);
    return nullptr;
}

int EditorTest::shownDisplays()
{
    int shown = 0;
    for (int i = 0; CView* view = frame()->getView(i); ++i)
        shown += dynamic_cast<TooltipDisplay*>(view) != nullptr;
    return shown;
}

namespace {

std::string labelAt(CFrame* frame, const CRect& place)
{
    for (int i = 0; CView* view = frame->getView(i); ++i)
        if (view->getViewSize() == place)
            if (auto* label = dynamic_cast<CTextLabel*>(view))
                return label->getText();
    return "(none)";
}

}  // namespace

std::string EditorTest::programNumber() { return labelAt(frame(), kProgramLabelRect); }

std::string EditorTest::voiceCounter() { return labelAt(frame(), kVoiceLabelRect); }

std::string EditorTest::nameField()
{
    return static_cast<TextEdit*>(control(kParamProgramName))->getText();
}

int EditorTest::requestsOf(VstInt32 opcode, VstInt32 index)
{
    int count = 0;
    for (const HostRequest& request : host.requests)
        count += request.opcode == opcode && request.index == index;
    return count;
}
