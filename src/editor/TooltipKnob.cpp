/*
 * Builds an animated knob that asks its listener to show its value display on a press, wheel step
 * or arrow key. The display is hidden again on mouse release, which also ends the edit.
 */
#include "editor/TooltipKnob.h"

#include "editor/TooltipEditor.h"

namespace tolvaren {

TooltipKnob::TooltipKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CAnimKnob(size, listener, tag, 101, kImageHeight, background, {0, 0})
{
}

void TooltipKnob::showTooltip(bool show)
{
    // Only an editor of ours knows the displays; any other listener gets a plain knob.
    if (auto* editor = dynamic_cast<TooltipEditor*>(listener))
        editor->showTooltip(this, show);
}

CMouseEventResult TooltipKnob::onMouseDown(CPoint& where, const long& buttons)
{
    // Only a plain left press, or one with Shift or Alt alone, shows the display; other
    // combinations reach the knob without it.
    if (buttons == kLButton || buttons == (kLButton | kShift) || buttons == (kLButton | kAlt))
        showTooltip(true);
    return CAnimKnob::onMouseDown(where, buttons);
}

CMouseEventResult TooltipKnob::onMouseUp(CPoint&, const long&)
{
    showTooltip(false);
    endEdit();
    return kMouseEventHandled;
}

bool TooltipKnob::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    // A disabled knob ignores the wheel and shows nothing.
    if (!getMouseEnabled())
        return false;
    showTooltip(true);
    return CAnimKnob::onWheel(where, distance, buttons);
}

long TooltipKnob::onKeyDown(VstKeyCode& keyCode)
{
    switch (keyCode.virt) {
    case VKEY_LEFT:
    case VKEY_UP:
    case VKEY_RIGHT:
    case VKEY_DOWN:
        showTooltip(true);
        break;
    default:
        break;
    }
    // Every key is passed to the knob; arrow keys only add the display.
    return CAnimKnob::onKeyDown(keyCode);
}

}  // namespace tolvaren
