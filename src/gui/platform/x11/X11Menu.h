// The popup menu on an X server: an override-redirect window that holds the pointer and the
// keyboard until the user chooses an item or dismisses the menu.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "gui/platform/Platform.h"
#include "gui/platform/x11/X11Connection.h"

namespace platform {

// What the menu's window is made of: the screen and visual of the window it opens from.
struct MenuVisual {
    Screen* screen;
    Visual* visual;
    int depth;
    Colormap colormap;
};

// Shows the menu with its top-left corner at position (root coordinates, shifted to keep the
// menu on the screen) and waits. Every event not of the menu's own window goes to ownerEvent
// meanwhile; when it answers false, or the connection is lost, the menu closes as dismissed.
// Answers the chosen index or -1.
int runPopupMenu(X11Connection& connection, const MenuVisual& look,
                 const std::vector<MenuItem>& items, int itemsPerColumn, CPoint position,
                 const std::function<bool(XEvent&)>& ownerEvent);

}  // namespace platform
