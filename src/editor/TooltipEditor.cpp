/*
 * Routes a knob's request by the control's tag, which the base ignores. setTooltipVisible only
 * adds or removes a view when its attachment changes, and removes it without releasing it.
 */
#include "editor/TooltipEditor.h"

#include "gui/CControl.h"

namespace tolvaren {

void TooltipEditor::showTooltip(CControl* control, bool show)
{
    showTooltipForTag(static_cast<VstInt32>(control->getTag()), show);
}

void TooltipEditor::showTooltipForTag(VstInt32, bool) {}

void TooltipEditor::setTooltipVisible(CView* view, bool show)
{
    if (show && !view->isAttached())
        frame->addView(view);
    else if (!show && view->isAttached())
        frame->removeView(view, false);
}

}  // namespace tolvaren
