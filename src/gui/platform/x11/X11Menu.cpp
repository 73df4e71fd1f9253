/*
 * Runs a modal popup menu: the items are laid out and drawn into an override-redirect window kept
 * on the screen, the code waits for that window to be mapped, grabs the pointer and keyboard, then
 * reads the connection's events until a choice or a dismissal. Events of other windows go to
 * ownerEvent throughout, so the owner can keep painting and notice its own destruction; a false
 * answer closes the menu. The highlight follows the pointer and the Up and Down keys, and a
 * release over a selectable item, or Return, picks it. Once the window exists, every path ungrabs
 * and frees it before answering the index or -1.
 */
#include "gui/platform/x11/X11Menu.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "gui/platform/x11/MenuLayout.h"
#include "gui/platform/x11/X11Surface.h"

namespace platform {

namespace {

// Pointer travel from where the menu opened that makes the opening click's release a choice
// (press, drag onto an item, release).
constexpr int kDragDistance = 4;

// True only for an index inside the list that is not a separator; -1 (nothing highlighted) and any
// out-of-range index are false, so they never become the result.
bool selectable(const std::vector<MenuItem>& items, int index)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() && !items[index].separator;
}

int stepHighlight(const std::vector<MenuItem>& items, int from, int step)
{
    const int count = static_cast<int>(items.size());
    int index = from;
    // At most count positions are tried, so the loop ends even when every item is a separator; the
    // highlight then stays where it was.
    for (int tried = 0; tried < count; ++tried) {
        // With nothing highlighted (-1), the first step lands on the first item going down or on
        // the last going up; otherwise it wraps around. Adding count keeps the left side of %
        // non-negative: with 5 items, from 0 with step -1, (0 - 1 + 5) % 5 = 4.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (selectable(items, index))
            return index;
    }
    return from;
}

// A window manager, or another program, may hold the pointer or the keyboard for a moment
// after the click that opened us.
template <typename Grab>
bool grabSoon(Grab grab)
{
    // Up to 50 tries 2 ms apart, about a tenth of a second in all; false when none succeeded.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (grab() == GrabSuccess)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

int runPopupMenu(X11Connection& connection, const MenuVisual& look,
                 const std::vector<MenuItem>& items, int itemsPerColumn, CPoint position,
                 const std::function<bool(XEvent&)>& ownerEvent)
{
    // An empty list closes at once, before any window is made.
    if (items.empty())
        return -1;
    Display* display = connection.display();
    MenuLayout layout(items, itemsPerColumn);
    MenuCanvas canvas(layout, items);

    Screen* screen = look.screen;
    Window root = RootWindowOfScreen(screen);
    // Clamped so the right and bottom edges stay on the screen, and then so the left and top edges
    // are never negative. Example: on a screen 1920 wide, a menu 200 wide asked at 1800 opens at
    // min(1800, 1720) = 1720; a menu wider than the screen opens at 0.
    int left = std::max(0, std::min(position.h, WidthOfScreen(screen) - layout.width()));
    int top = std::max(0, std::min(position.v, HeightOfScreen(screen) - layout.height()));

    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from framing or moving the menu. Save-under asks
    // the server to keep the pixels beneath it.
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = look.colormap;
    // StructureNotify brings the MapNotify and DestroyNotify that both loops watch.
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    Window menu = XCreateWindow(display, root, left, top, static_cast<unsigned>(layout.width()),
                                static_cast<unsigned>(layout.height()), 0, look.depth,
                                InputOutput, look.visual,
                                CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel |
                                    CWColormap | CWEventMask,
                                &attributes);
    GC gc = XCreateGC(display, menu, 0, nullptr);
    X11Surface surface;
    // Sized once for the whole menu; every redraw puts the full canvas.
    surface.create(display, look.visual, look.depth, layout.width(), layout.height());
    XMapRaised(display, menu);

    int highlighted = -1;
    int result = -1;
    bool running = true;
    XEvent event;
    // Grabs need a viewable window.
    while (running) {
        // Connection loss, the menu window's destruction or a false answer from ownerEvent clears
        // running, so the grabs and the main loop are skipped.
        if (!connection.wait(event))
            running = false;
        else if (event.xany.window != menu)
            running = ownerEvent(event);
        else if (event.type == MapNotify)
            break;
        else if (event.type == DestroyNotify)
            running = false;
    }
    // Without the pointer a click elsewhere would never reach us to close the menu; without
    // the keyboard only Escape and the arrows are lost.
    if (running && !grabSoon([&] {
            // With owner_events False every pointer event is reported to the menu window in its
            // coordinates, clicks outside it included, which is how a press outside is seen below.
            return XGrabPointer(display, menu, False,
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        }))
        running = false;
    // A failed keyboard grab leaves the menu open, working by pointer alone.
    if (running)
        grabSoon([&] {
            return XGrabKeyboard(display, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        });

    // Always the full menu rectangle, drawn with the current highlight.
    auto redraw = [&] {
        surface.put(menu, gc, canvas.draw(highlighted), {0, 0, layout.width(), layout.height()});
    };
    bool pressedInside = false;
    bool dragged = false;
    CPoint start;
    if (running) {
        Window rootReturn, childReturn;
        int rootX, rootY;
        unsigned mask;
        // The pointer's position in menu coordinates at the start, measured against to tell a drag
        // from a still click.
        XQueryPointer(display, menu, &rootReturn, &childReturn, &rootX, &rootY, &start.h, &start.v,
                      &mask);
    }
    while (running && connection.wait(event)) {
        if (event.xany.window != menu) {
            running = ownerEvent(event);
            continue;
        }
        switch (event.type) {
        case Expose:
            // Count 0 marks the last Expose of a series, so one full redraw covers them all.
            if (event.xexpose.count == 0)
                redraw();
            break;
        case MotionNotify: {
            CPoint where{event.xmotion.x, event.xmotion.y};
            // Once set, dragged stays set: more than 4 pixels on either axis from start. Example:
            // from (10, 10) to (15, 11), |5| > 4 sets it.
            dragged = dragged || std::abs(where.h - start.h) > kDragDistance ||
                      std::abs(where.v - start.v) > kDragDistance;
            // The highlight takes whatever itemAt answers; the redraw happens only when it
            // changes.
            int under = layout.itemAt(where);
            if (under != highlighted) {
                highlighted = under;
                redraw();
            }
            break;
        }
        case ButtonPress: {
            CPoint where{event.xbutton.x, event.xbutton.y};
            // Buttons above 3 are the wheel on X: scrolling neither closes the menu nor arms a
            // choice.
            if (event.xbutton.button > 3)
                break;
            // A press outside the menu's rectangle dismisses it; one inside arms the next release
            // to choose.
            if (!CRect(0, 0, layout.width(), layout.height()).pointInside(where))
                running = false;
            else
                pressedInside = true;
            break;
        }
        case ButtonRelease: {
            int under = layout.itemAt({event.xbutton.x, event.xbutton.y});
            // The release of the click that opened the menu comes with no press seen inside, so it
            // chooses only after a drag; a plain click leaves the menu open. A release over a
            // separator or off any item also leaves it open.
            bool choosing = event.xbutton.button <= 3 && (pressedInside || dragged);
            if (choosing && selectable(items, under)) {
                result = under;
                running = false;
            }
            break;
        }
        case KeyPress: {
            // Index 0 takes the unshifted keysym, so Shift does not change which key is
            // recognised.
            KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Escape) {
                running = false;
            } else if (key == XK_Up || key == XK_Down) {
                // Up steps back by one, Down forward, skipping separators.
                highlighted = stepHighlight(items, highlighted, key == XK_Up ? -1 : 1);
                redraw();
            } else if ((key == XK_Return || key == XK_KP_Enter) && selectable(items, highlighted)) {
                result = highlighted;
                running = false;
            }
            break;
        }
        case DestroyNotify:
            running = false;
            break;
        default:
            break;
        }
    }

    // Both ungrabs run whether or not the grabs were made; in X, ungrabbing without a grab has no
    // effect.
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XFreeGC(display, gc);
    // The surface is released by its destructor when the function returns.
    XDestroyWindow(display, menu);
    return result;
}

}  // namespace platform
