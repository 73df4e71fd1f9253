/*
 * Builds the program menu control. draw shows only the icon, using the pressed image while the
 * menu holds the frame's focus, and each press rebuilds the entries from the controller before
 * taking that focus.
 */
#include "editor/OptionMenu.h"

#include "editor/EditorLayout.h"
#include "editor/EditorController.h"
#include "gui/CFrame.h"

namespace tolvaren {

OptionMenu::OptionMenu(const CRect& size, CControlListener* listener, CBitmap* inactive,
                       CBitmap* active)
    : COptionMenu(size, listener, kParamMenu, inactive, active, 0)
{
}

void OptionMenu::draw(CDrawContext* context)
{
    bool open = frame && frame->getFocusView() == this;
    drawText(context, "", open ? getBitmapWhenClick() : nullptr);
}

CMouseEventResult OptionMenu::onMouseDown(CPoint&, const long& buttons)
{
    lastButton = buttons;
    // Presses with none of left, right or the Apple modifier are passed on unhandled.
    if (!(buttons & (kLButton | kRButton | kApple)))
        return kMouseEventNotHandled;
    beginEdit();
    if (controller) {
        removeAllEntry();
        // With file commands, entries 0 to 3 are the commands and 4 is the separator, so program 1
        // is entry 5; without them it is entry 0.
        firstProgramEntry_ = offersFileCommands ? kFirstProgramEntry : 0;
        if (offersFileCommands) {
            for (const char* command : {"Save Preset...", "Load Preset...", "Save Bank...", "Load Bank..."})
                addEntry(command);
            addSeparator();
        }
        char name[kProgramNameLength + 1];
        for (int i = 0; i < kNumPrograms; ++i) {
            controller->getProgramName(i, name);
            addEntry(name);
        }
    }
    if (getBitmapWhenClick())
        invalid();
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

}  // namespace tolvaren
