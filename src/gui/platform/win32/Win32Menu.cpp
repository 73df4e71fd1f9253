/*
 * Builds and shows the Win32 popup menu. Each MenuItem is appended with the command id of its
 * index plus one, because TrackPopupMenu answers 0 when the menu is dismissed. The command that
 * comes back is mapped to an index, or to -1. Titles are converted from UTF-8 with each ampersand
 * doubled, and column breaks are set by flag.
 */
#include "gui/platform/win32/Win32Window.h"

#include <string>

namespace platform {

namespace {

// A title as the menu shows it: UTF-16, with an ampersand doubled so that a name like
// "Keys & Hammers" shows it instead of underlining the next letter.
std::wstring menuTitle(const std::string& title)
{
    std::wstring wide;
    const int units = MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()),
                                          nullptr, 0);
    // A title that is empty or fails to convert shows as an empty entry.
    if (units > 0) {
        wide.resize(units);
        MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), wide.data(),
                            units);
    }
    std::wstring shown;
    for (wchar_t unit : wide) {
        if (unit == L'&')
            shown += L'&';
        shown += unit;
    }
    return shown;
}

bool fillMenu(HMENU menu, const std::vector<MenuItem>& items, int itemsPerColumn)
{
    int inColumn = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        const MenuItem& item = items[index];
        UINT flags = item.separator ? MF_SEPARATOR : MF_STRING;
        if (item.checked)
            flags |= MF_CHECKED;
        if (item.disabled)
            flags |= MF_GRAYED;
        // The first item never breaks. With itemsPerColumn 3, items 0 to 2 fill the first column
        // and item 3 starts the second, its count becoming 1 after the increment below.
        if (index > 0 && (item.columnBreak || (itemsPerColumn > 0 && inColumn == itemsPerColumn))) {
            flags |= MF_MENUBARBREAK;
            inColumn = 0;
        }
        ++inColumn;
        const std::wstring title = menuTitle(items[index].title);
        // Separators pass no text; a failed append abandons the menu, which is then not shown.
        if (!AppendMenuW(menu, flags, index + 1, items[index].separator ? nullptr : title.c_str()))
            return false;
    }
    return true;
}

}  // namespace

int Win32Window::popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where)
{
    if (!window || items.empty())
        return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    int choice = -1;
    try {
        if (fillMenu(menu, items, itemsPerColumn)) {
            POINT corner{where.h, where.v};
            // where is in window pixels, while TrackPopupMenu takes screen coordinates.
            ClientToScreen(window, &corner);
            const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                               corner.x, corner.y, 0, window, nullptr);
            if (command >= 1 && static_cast<size_t>(command) <= items.size())
                choice = command - 1;
        }
    } catch (...) {
        // Out of memory for the titles: the menu is not shown, as if dismissed.
    }
    // Reached on every path, including after an exception while building titles, so the menu
    // handle is always released.
    DestroyMenu(menu);
    return choice;
}

}  // namespace platform
