/*
 * A pop-up menu control: its entries are kept as platform menu items, and its value is the index
 * of the chosen entry, drawn as that entry's title. A press opens the platform menu at the
 * control's lower-left corner. The choice comes back from popupMenu within the same press, and the
 * edit begun in onMouseDown is ended in takeFocus. bgWhenClick is held with its own reference and
 * drawn only while this menu is the frame's focus view.
 */
#include "gui/COptionMenu.h"

#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/platform/Platform.h"

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag,
                         CBitmap* background, CBitmap* bgWhenClick, long style)
    : CParamDisplay(size, listener, tag, background, style), bgWhenClick(bgWhenClick)
{
    // The reference taken here is given up in the destructor.
    if (bgWhenClick)
        bgWhenClick->remember();
}

COptionMenu::~COptionMenu()
{
    if (bgWhenClick)
        bgWhenClick->forget();
}

void COptionMenu::draw(CDrawContext* context)
{
    // The value is truncated to an entry index; an index with no entry draws an empty title.
    const char* title = getEntry(static_cast<int>(getValue()));
    bool open = frame && frame->getFocusView() == this;
    drawText(context, title ? title : "", open ? bgWhenClick : nullptr);
}

bool COptionMenu::addEntry(const char* title, long flags)
{
    platform::MenuItem entry{title ? title : ""};
    entry.checked = (flags & kChecked) != 0;
    entry.disabled = (flags & kDisabled) != 0;
    entry.columnBreak = (flags & kColumnBreak) != 0;
    entries.push_back(entry);
    return true;
}

bool COptionMenu::addSeparator()
{
    entries.push_back({"", true});
    return true;
}

bool COptionMenu::removeAllEntry()
{
    entries.clear();
    return true;
}

const char* COptionMenu::getEntry(int index) const
{
    if (index < 0 || index >= getNbEntries())
        return nullptr;
    return entries[static_cast<size_t>(index)].title.c_str();
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const long& buttons)
{
    lastButton = buttons;
    // lastButton is recorded even for presses that are refused. Left, right and kApple presses
    // open the menu.
    if (!(buttons & (kLButton | kRButton | kApple)))
        return kMouseEventNotHandled;
    beginEdit();
    if (bgWhenClick)
        invalid();
    takeFocus();
    // The whole exchange is over when this returns, so the frame is not asked to pass on moves or
    // the release.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COptionMenu::takeFocus()
{
    if (!frame)
        return;
    // A copy: the entries may change while the menu is open.
    std::vector<platform::MenuItem> items = entries;
    // The menu opens at the control's bottom-left corner, in units.
    int choice = frame->popupMenu(items, itemsPerColumn, {size.left, size.bottom});
    // An index outside the copy, a separator or a disabled entry changes nothing, and neither does
    // the -1 returned without a window.
    if (choice >= 0 && choice < static_cast<int>(items.size()) &&
        !items[static_cast<size_t>(choice)].separator && !items[static_cast<size_t>(choice)].disabled) {
        setValue(static_cast<float>(choice));
        reportValue();
    }
    // frame is read again after the menu returns.
    if (frame) {
        if (frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        endEdit();
        invalid();
    }
}
