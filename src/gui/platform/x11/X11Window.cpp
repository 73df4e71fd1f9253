/*
 * The platform window on X. create checks the parent and takes the thread's shared connection;
 * open builds a child window on the parent's screen, switching to a 24-bit TrueColor visual with a
 * colormap of its own when the parent's visual is not TrueColor; the destructor undoes grab,
 * focus, GC, window and colormap. present keeps the frame's buffer so later exposures are
 * repainted from it. pumpEvents drains this window's queued events and turns button, motion,
 * wheel, key, focus and selection events into calls on the receiver, merging exposures into one
 * put. systemScale reads Xft.dpi from the root window's resources.
 */
#include "gui/platform/x11/X11Window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <X11/Xatom.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "gui/platform/x11/X11ErrorTrap.h"
#include "gui/platform/x11/X11TextProperty.h"

namespace platform {

namespace {

// X keeps no double-click setting of its own; these are the usual desktop values.
constexpr Time kDoubleClickMilliseconds = 500;
// Pixels on each axis between the two presses of a double click.
constexpr int kDoubleClickDistance = 2;

// KeyPressMask is left out here: selectInput adds it only while the keyboard is ours.
// ButtonMotionMask reports moves only while a button is down.
constexpr long kBaseEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                                ButtonReleaseMask | ButtonMotionMask | FocusChangeMask;

// Mod1 is taken as Alt.
long modifierFlags(unsigned state)
{
    long flags = 0;
    if (state & ShiftMask)
        flags |= kShift;
    if (state & ControlMask)
        flags |= kControl;
    if (state & Mod1Mask)
        flags |= kAlt;
    return flags;
}

// The modifier flags plus a flag for each of buttons 1–3 held in state.
long buttonFlags(unsigned state)
{
    long flags = modifierFlags(state);
    if (state & Button1Mask)
        flags |= kLButton;
    if (state & Button2Mask)
        flags |= kMButton;
    if (state & Button3Mask)
        flags |= kRButton;
    return flags;
}

// Any button other than 1 or 2 maps to button 3; callers pass only 1–3.
unsigned buttonMask(unsigned button)
{
    return button == 1 ? Button1Mask : button == 2 ? Button2Mask : Button3Mask;
}

long buttonFlag(unsigned button)
{
    return button == 1 ? kLButton : button == 2 ? kMButton : kRButton;
}

unsigned char keyModifiers(unsigned state)
{
    unsigned char modifiers = 0;
    if (state & ShiftMask)
        modifiers |= MODIFIER_SHIFT;
    if (state & ControlMask)
        modifiers |= MODIFIER_CONTROL;
    if (state & Mod1Mask)
        modifiers |= MODIFIER_ALTERNATE;
    return modifiers;
}

// Keys that type no character have a virtual code here; every other keysym answers 0 and goes
// through codePoint. The keypad's Enter stays apart from Return.
unsigned char virtualKey(KeySym key)
{
    switch (key) {
    case XK_BackSpace: return VKEY_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return VKEY_TAB;
    case XK_Clear: return VKEY_CLEAR;
    case XK_Return: return VKEY_RETURN;
    case XK_Pause: return VKEY_PAUSE;
    case XK_Escape: return VKEY_ESCAPE;
    case XK_End:
    case XK_KP_End: return VKEY_END;
    case XK_Home:
    case XK_KP_Home: return VKEY_HOME;
    case XK_Left:
    case XK_KP_Left: return VKEY_LEFT;
    case XK_Up:
    case XK_KP_Up: return VKEY_UP;
    case XK_Right:
    case XK_KP_Right: return VKEY_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VKEY_DOWN;
    case XK_Page_Up:
    case XK_KP_Page_Up: return VKEY_PAGEUP;
    case XK_Page_Down:
    case XK_KP_Page_Down: return VKEY_PAGEDOWN;
    case XK_Select: return VKEY_SELECT;
    case XK_Print: return VKEY_PRINT;
    case XK_KP_Enter: return VKEY_ENTER;
    case XK_Insert:
    case XK_KP_Insert: return VKEY_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VKEY_DELETE;
    default: return 0;
    }
}

// The character a key types, or 0 for a key that types none (or a control character).
VstInt32 codePoint(KeySym key)
{
    uint32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(key));
    // Drops C0 controls, DEL and C1 controls (0x7F–0x9F), and keysyms with no character, for which
    // xkbcommon answers 0. Example: XK_a gives 0x61.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0))
        return 0;
    return static_cast<VstInt32>(character);
}

}  // namespace

std::unique_ptr<X11Window> X11Window::create(Window parent, int width, int height,
                                             PlatformEvents& events)
{
    if (parent == None || width <= 0 || height <= 0)
        return nullptr;
    std::shared_ptr<X11Connection> connection = X11Connection::ofThisThread();
    if (!connection)
        return nullptr;
    std::unique_ptr<X11Window> window(
        new X11Window(std::move(connection), width, height, events));
    // On failure the half-built window is destroyed; its destructor checks each resource before
    // freeing it.
    if (!window->open(parent))
        return nullptr;
    return window;
}

X11Window::X11Window(std::shared_ptr<X11Connection> connection, int width, int height,
                     PlatformEvents& events)
    : connection(std::move(connection)),
      display(this->connection->display()),
      width(width),
      height(height),
      events(events)
{
}

bool X11Window::open(Window parentWindow)
{
    // Catches errors from every request below, such as a parent that has gone.
    X11ErrorTrap trap(display);
    XWindowAttributes parentAttributes;
    if (!XGetWindowAttributes(display, parentWindow, &parentAttributes) || trap.failed())
        return false;
    parent = parentWindow;

    look.screen = parentAttributes.screen;
    look.visual = parentAttributes.visual;
    look.depth = parentAttributes.depth;
    look.colormap = parentAttributes.colormap;
    // The parent's colormap fits only the parent's visual, so a different visual needs one of its
    // own, freed with the window.
    if (look.visual->c_class != TrueColor) {
        XVisualInfo info;
        // Without a 24-bit TrueColor visual on the screen, open fails.
        if (!XMatchVisualInfo(display, XScreenNumberOfScreen(look.screen), 24, TrueColor, &info))
            return false;
        look.visual = info.visual;
        look.depth = info.depth;
        look.colormap =
            XCreateColormap(display, RootWindowOfScreen(look.screen), look.visual, AllocNone);
        ownColormap = true;
    }

    XSetWindowAttributes attributes{};
    // No background: the server leaves exposed pixels alone until we put ours there.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = look.colormap;
    attributes.event_mask = kBaseEventMask;
    window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, look.depth, InputOutput, look.visual,
                           CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    if (trap.failed()) {
        window = None;
        return false;
    }
    connection->listen(window);
    gc = XCreateGC(display, window, 0, nullptr);
    // Sized to the window; false when the image cannot be made.
    if (!surface.create(display, look.visual, look.depth, width, height))
        return false;
    XMapWindow(display, window);
    // Made only once the window exists; until then copy and paste do nothing.
    clipboard.emplace(display, window);
    // Catches errors from the map and the clipboard's requests as well.
    return !trap.failed();
}

X11Window::~X11Window()
{
    *alive = false;
    connection->forget(window);
    {
        // The host may have destroyed its window first, making these requests fail.
        X11ErrorTrap trap(display);
        if (mouseCaptured)
            XUngrabPointer(display, CurrentTime);
        if (focusTaken)
            giveFocusBack();
        if (gc)
            XFreeGC(display, gc);
        // A window the server has already destroyed with its parent is not destroyed again.
        if (window != None && !destroyed)
            XDestroyWindow(display, window);
        if (ownColormap)
            XFreeColormap(display, look.colormap);
    }
}

void X11Window::resize(int newWidth, int newHeight)
{
    if (gone() || newWidth <= 0 || newHeight <= 0)
        return;
    width = newWidth;
    height = newHeight;
    // The old buffer is gone with the old size; the frame presents the new one at once.
    lastBuffer = {nullptr, 0, 0};
    X11ErrorTrap trap(display);
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The image is made again for the new size.
    surface.create(display, look.visual, look.depth, width, height);
}

void X11Window::present(const PixelBuffer& buffer, const CRect& area)
{
    // Only the pointer is kept; the frame must keep the pixels valid until the next present or
    // resize.
    lastBuffer = buffer;
    putArea(area);
}

void X11Window::putArea(const CRect& area)
{
    if (gone() || !lastBuffer.pixels)
        return;
    X11ErrorTrap trap(display);
    surface.put(window, gc, lastBuffer, area);
}

void X11Window::copyToClipboard(const std::string& text)
{
    if (clipboard && !gone())
        clipboard->copy(text);
}

void X11Window::requestPaste()
{
    if (!clipboard || gone())
        return;
    // A paste answered at once goes on here; otherwise it arrives later through the selection
    // events in handleEvent.
    if (std::optional<std::string> text = clipboard->requestPaste())
        events.platformPaste(*text);
}

void X11Window::pumpEvents()
{
    if (gone())
        return;
    // The receiver may destroy us, and release the connection, from inside any call we make to
    // it: these outlive us, and after each call nothing of ours is touched unless we still live.
    std::shared_ptr<X11Connection> shared = connection;
    std::shared_ptr<bool> living = alive;
    const Window ours = window;
    // Every request of ours is made under a trap that waits for its answer, so nothing read
    // here can be an error for the host's handler.
    shared->read();
    CRect exposed;
    XEvent event;
    // living is checked before gone(), which reads members.
    while (*living && !gone() && shared->next(ours, event))
        handleEvent(event, exposed);
    // One put covers the union of every exposure read in this pump.
    if (*living && !exposed.isEmpty())
        putArea(exposed);
}

void X11Window::handleEvent(XEvent& event, CRect& exposed)
{
    switch (event.type) {
    case Expose: {
        CRect area(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                   event.xexpose.y + event.xexpose.height);
        // The union is the bounding rectangle: (0,0,10,10) and (20,0,30,10) give (0,0,30,10), the
        // gap between them included.
        exposed = exposed.isEmpty() ? area : exposed.united(area);
        break;
    }
    case DestroyNotify:
        if (event.xdestroywindow.window == window) {
            // Clearing the capture and focus flags keeps the destructor from ungrabbing or
            // restoring focus for a window the server no longer has.
            destroyed = true;
            mouseCaptured = false;
            focusTaken = false;
        }
        break;
    case ButtonPress:
        handleButtonPress(event.xbutton);
        break;
    case ButtonRelease:
        // state holds the buttons as they were before the event, so the released one is masked
        // out. Example: left released with right held, Button1|Button3 gives kRButton alone.
        if (event.xbutton.button >= 1 && event.xbutton.button <= 3)
            events.platformMouseUp(
                {event.xbutton.x, event.xbutton.y},
                buttonFlags(event.xbutton.state & ~buttonMask(event.xbutton.button)));
        break;
    case MotionNotify: {
        // Only the latest of a run of moves matters to a drag.
        XEvent next;
        // Consecutive queued moves are consumed and the latest replaces event; the first other
        // event stops this, so event order is kept.
        while (connection->peek(window, next) && next.type == MotionNotify)
            connection->next(window, event);
        events.platformMouseMoved({event.xmotion.x, event.xmotion.y},
                                  buttonFlags(event.xmotion.state));
        break;
    }
    case KeyPress:
        handleKeyPress(event.xkey);
        break;
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify:
        if (clipboard)
            if (std::optional<std::string> pasted = clipboard->handle(event))
                events.platformPaste(*pasted);
        break;
    case FocusOut:
        // Our own grabs (the popup menu) move the focus only for a while; and the keyboard
        // counts as lost only when we had taken it.
        if (focusTaken && event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
            event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior) {
            focusTaken = false;
            {
                // The focus may have gone because our window did.
                X11ErrorTrap trap(display);
                // With KeyPress no longer selected, keys go on to the host's window.
                selectInput(false);
            }
            events.platformFocusLost();
        }
        break;
    default:
        break;
    }
}

void X11Window::handleButtonPress(const XButtonEvent& press)
{
    CPoint where{press.x, press.y};
    // Buttons 4 and 5 are one wheel notch up or down, never a click or part of a double click.
    if (press.button == 4 || press.button == 5) {
        events.platformWheel(where, press.button == 4 ? 1.0f : -1.0f, buttonFlags(press.state));
        return;
    }
    if (press.button < 1 || press.button > 3)
        return;
    long flags = buttonFlags(press.state) | buttonFlag(press.button);
    // Same button, within 500 ms of the stored press and within 2 pixels on each axis. Example:
    // presses at 1000 ms at (10, 10) and 1300 ms at (11, 12) make a double click.
    bool doubleClick = press.button == lastPressButton &&
                       press.time - lastPressTime <= kDoubleClickMilliseconds &&
                       std::abs(where.h - lastPressWhere.h) <= kDoubleClickDistance &&
                       std::abs(where.v - lastPressWhere.v) <= kDoubleClickDistance;
    if (doubleClick) {
        flags |= kDoubleClick;
        // A third press starts a new pair.
        lastPressButton = 0;
    } else {
        lastPressButton = press.button;
        lastPressTime = press.time;
        lastPressWhere = where;
    }
    events.platformMouseDown(where, flags);
}

void X11Window::handleKeyPress(XKeyEvent& press)
{
    // The keysym as Shift, Lock and the keypad's Num Lock choose it; its text is Latin-1 only,
    // so the character comes from the keysym.
    char text[8];
    KeySym key = NoSymbol;
    {
        // The first key after a change of the keyboard fetches its map from the server.
        X11IoGuard guard(display);
        // The text is not used; only the keysym is kept.
        XLookupString(&press, text, sizeof text, &key, nullptr);
    }
    // The composer may swallow the keysym, answering NoSymbol, and then nothing is sent.
    key = composer.feed(key);
    if (key == NoSymbol)
        return;
    // A key with a virtual code is sent without a character; any other key must type a character
    // to be sent at all.
    VstKeyCode code{0, virtualKey(key), keyModifiers(press.state)};
    if (!code.virt) {
        code.character = codePoint(key);
        if (!code.character)
            return;
    }
    events.platformKeyDown(code);
}

void X11Window::setMouseCapture(bool capture)
{
    if (gone() || capture == mouseCaptured)
        return;
    X11ErrorTrap trap(display);
    if (capture)
        mouseCaptured = XGrabPointer(display, window, False,
                                     ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None,
                                     CurrentTime) == GrabSuccess;
    else {
        XUngrabPointer(display, CurrentTime);
        mouseCaptured = false;
    }
}

void X11Window::setKeyboardFocus(bool focus)
{
    if (gone() || focus == focusTaken)
        return;
    X11ErrorTrap trap(display);
    if (!focus) {
        giveFocusBack();
        return;
    }
    int revert;
    // Remembered so giveFocusBack can restore it.
    XGetInputFocus(display, &focusBefore, &revert);
    // Keys are ours only while we hold the keyboard; otherwise they go on to the host's window,
    // which passes them to the editor itself and keeps its own shortcuts.
    selectInput(true);
    // RevertToParent sends the focus to the parent if our window becomes unviewable.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // failed() covers both requests; on failure keys stop being selected again.
    focusTaken = !trap.failed();
    if (!focusTaken)
        selectInput(false);
}

void X11Window::giveFocusBack()
{
    // Flag and key selection are cleared first, even when the focus has already moved elsewhere.
    focusTaken = false;
    selectInput(false);
    Window now;
    int revert;
    XGetInputFocus(display, &now, &revert);
    // The focus is restored only while we still hold it, so a window the user has since chosen
    // keeps it.
    if (now != window)
        return;
    X11ErrorTrap trap(display);
    XSetInputFocus(display, focusBefore, RevertToParent, CurrentTime);
    // The window that had it may be gone by now.
    if (trap.failed())
        XSetInputFocus(display, parent, RevertToParent, CurrentTime);
}

void X11Window::selectInput(bool keys)
{
    // The base mask is always kept; only KeyPress is added or removed.
    XSelectInput(display, window, keys ? kBaseEventMask | KeyPressMask : kBaseEventMask);
}

int X11Window::popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where)
{
    if (gone())
        return -1;
    X11ErrorTrap trap(display);
    int rootX = 0;
    int rootY = 0;
    Window child;
    // The menu is placed in root coordinates; translation fails when our window has gone.
    if (!XTranslateCoordinates(display, window, RootWindowOfScreen(look.screen), where.h, where.v,
                               &rootX, &rootY, &child) ||
        trap.failed())
        return -1;
    auto ownerEvent = [this](XEvent& event) {
        // Events of the thread's other windows are routed on so their own pumps see them.
        if (event.xany.window != window) {
            // Another window's, for its own pump.
            connection->route(event);
            return true;
        }
        // pumpEvents is not running during the menu, so exposures are repainted here at once from
        // the last buffer.
        if (event.type == Expose) {
            putArea({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height});
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            destroyed = true;
            return false;
        }
        return true;
    };
    // Blocks until the menu closes.
    int choice = runPopupMenu(*connection, look, items, itemsPerColumn, scale, {rootX, rootY},
                              ownerEvent);
    // The menu's grab ended any capture of ours.
    mouseCaptured = false;
    return choice;
}

void* X11Window::nativeHandle()
{
    if (gone())
        return nullptr;
    // The X window id carried in a pointer; createPlatformWindow turns it back.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEvents& events)
{
    return X11Window::create(static_cast<Window>(reinterpret_cast<uintptr_t>(parent)), width,
                             height, events);
}

float systemScale(void*)
{
    std::shared_ptr<X11Connection> connection = X11Connection::ofThisThread();
    // Without a usable connection the scale is 1.
    if (!connection || connection->lost())
        return 1.0f;
    Display* display = connection->display();
    // Read afresh: the copy Xlib took when the connection opened may be older than the desktop's
    // setting.
    std::string resources;
    {
        X11ErrorTrap trap(display);
        // Up to 1 << 18 = 262144 bytes of the root's resource text, left in place.
        std::optional<TextProperty> property = readTextProperty(
            display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 1 << 18, false);
        if (property && property->type == XA_STRING)
            resources = std::move(property->text);
    }
    std::istringstream lines(resources);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        // The name must be exactly "Xft.dpi" up to the colon. Example: "Xft.dpi:\t144" gives 144 /
        // 96 = 1.5, strtod skipping the tab.
        if (colon == std::string::npos || line.compare(0, colon, "Xft.dpi") != 0)
            continue;
        const double dpi = std::strtod(line.c_str() + colon + 1, nullptr);
        // Only the first Xft.dpi line counts; a value strtod cannot read comes out 0, and it and
        // any out-of-range value give 1.
        return dpi > 0 && dpi < 10000 ? static_cast<float>(dpi / 96.0) : 1.0f;
    }
    return 1.0f;
}

// No per-thread setup or teardown on X.
void initializeEditorThread() {}
void releaseEditorThread() {}

}  // namespace platform
