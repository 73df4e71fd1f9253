// The popup menu on an X server: an override-redirect window that holds the pointer and the
// keyboard until the user chooses an item or dismisses the menu.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "gui/platform/Platform.h"

namespace platform {

// Where each item of a menu lies, in menu pixels: columns side by side, each itemsPerColumn
// items long (0: one column), a one-pixel border round them and a rule between columns.
class MenuLayout {
public:
    static constexpr int kItemHeight = 19;
    static constexpr int kSeparatorHeight = 7;

    MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn);

    int width() const { return totalWidth; }
    int height() const { return totalHeight; }
    const CRect& itemRect(size_t index) const { return rects[index]; }
    // The item under a point, or -1 (also for a point on a separator or between columns).
    int itemAt(CPoint where) const;
    // The rules between columns, as x positions.
    const std::vector<int>& columnRules() const { return rules; }

private:
    const std::vector<MenuItem>& items;
    std::vector<CRect> rects;
    std::vector<int> rules;
    int totalWidth = 0;
    int totalHeight = 0;
};

// What the menu's window is made of: the screen and visual of the window it opens from.
struct MenuVisual {
    Screen* screen;
    Visual* visual;
    int depth;
    Colormap colormap;
};

// Shows the menu with its top-left corner at position (root coordinates, shifted to keep the
// menu on the screen) and waits. Events of other windows go to ownerEvent meanwhile; when it
// answers false the menu closes as dismissed. Answers the chosen index or -1.
int runPopupMenu(Display* display, const MenuVisual& look, const std::vector<MenuItem>& items,
                 int itemsPerColumn, CPoint position,
                 const std::function<bool(XEvent&)>& ownerEvent);

}  // namespace platform
