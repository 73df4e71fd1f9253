/*
 * Implements the X11 test fixture used by the window, frame and menu tests. A suite starts a
 * virtual X server; each test opens a host connection that acts as the plugin host. The host owns
 * a parent window into which the platform window is created, counts every X error on that
 * connection, and drives the pointer and keyboard through XTest. EventRecorder stands in for the
 * window's receiver: it logs each event and runs hooks so a test can act from inside an event.
 * MenuUser is a separate connection, driven from another thread, that finds an open menu and
 * clicks or types in it.
 */
#include "gui/X11TestDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tolvaren::testing {

// The error counter and message are static so that the static handler handed to Xlib can reach
// them; the server lives from SetUpTestSuite to TearDownTestSuite.
int X11Test::hostErrors = 0;
std::string X11Test::lastHostError;
std::unique_ptr<XvfbServer> X11Test::server;

void EventRecorder::record(const RecordedEvent& event)
{
    // The event is logged before the hook runs, so a hook that closes the window still leaves this
    // event last in the log.
    events.push_back(event);
    if (onEvent)
        onEvent(event.kind);
}

void EventRecorder::platformMouseDown(CPoint where, long buttons)
{
    record({RecordedEvent::Down, where, buttons});
    // Runs after recording; a menu opened here blocks the pump until the menu closes.
    if (onMouseDown)
        onMouseDown();
}

void EventRecorder::platformMouseMoved(CPoint where, long buttons)
{
    record({RecordedEvent::Moved, where, buttons});
}

void EventRecorder::platformMouseUp(CPoint where, long buttons)
{
    record({RecordedEvent::Up, where, buttons});
}

void EventRecorder::platformWheel(CPoint where, float distance, long buttons)
{
    record({RecordedEvent::Wheel, where, buttons, distance});
}

bool EventRecorder::platformKeyDown(const VstKeyCode& key)
{
    RecordedEvent event{RecordedEvent::Key, {}, 0};
    event.key = key;
    record(event);
    // Every key is reported as handled.
    return true;
}

void EventRecorder::platformFocusLost()
{
    record({RecordedEvent::FocusLost, {}, 0});
}

// Builds an opaque ARGB value whose channels vary with x, y and seed; for example x=1, y=2, seed=0
// gives red 7, green 10, blue 3, that is 0xFF070A03.
uint32_t patternPixel(int x, int y, uint32_t seed)
{
    return 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + seed * 3) & 0xFF) << 8 |
           ((x + y + seed * 11) & 0xFF);
}

void X11Test::startServer(int depth)
{
    server = std::make_unique<XvfbServer>(depth);
}

void X11Test::stopServer()
{
    server.reset();
}

int X11Test::hostErrorHandler(Display*, XErrorEvent* error)
{
    lastHostError = "X error " + std::to_string(error->error_code) + " of request " +
                    std::to_string(error->request_code);
    ++hostErrors;
    // Returning keeps the client running; only the latest error is kept for the failure message.
    return 0;
}

void X11Test::SetUp()
{
    openHost();
    // An ASSERT inside openHost returns only from openHost, so the failure is checked here before
    // a window is created.
    if (HasFatalFailure())
        return;
    window = platform::createPlatformWindow(reinterpret_cast<void*>(parent), kWidth, kHeight,
                                            recorder);
    ASSERT_NE(window, nullptr);
    waitUntilShown();
}

void X11Test::openHost()
{
    ASSERT_TRUE(server && server->running()) << "no virtual X server";
    host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    hostErrors = 0;
    // The previous handler is restored in TearDown.
    handlerBefore = XSetErrorHandler(&X11Test::hostErrorHandler);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(host, DefaultScreen(host));
    attributes.event_mask = StructureNotifyMask;
    // The parent sits at (40,40) and is 40 pixels larger than our window each way, on a black
    // background.
    parent = XCreateWindow(host, DefaultRootWindow(host), 40, 40, kWidth + 40, kHeight + 40, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                           &attributes);
    XMapWindow(host, parent);
    XEvent mapped;
    // Blocks until the parent reports a structure event, so it is mapped before a window is made
    // inside it.
    XWindowEvent(host, parent, StructureNotifyMask, &mapped);
    // The pointer starts away from everything, with no button held.
    XTestFakeMotionEvent(host, DefaultScreen(host), 5, 1000, CurrentTime);
    // Flushes the pointer move so that it takes effect before the test goes on.
    XSync(host, False);
}

void X11Test::waitUntilShown()
{
    // Until the window is on the screen, input and drawing go nowhere.
    XWindowAttributes ours{};
    // Each pass pumps first, since the window may only map itself while handling its own events;
    // the loop gives up after 1000 passes.
    for (int i = 0; i < 1000 && ours.map_state != IsViewable; ++i) {
        pump();
        XGetWindowAttributes(host, ourWindow(), &ours);
    }
    ASSERT_EQ(ours.map_state, IsViewable);
}

void X11Test::TearDown()
{
    // The window is destroyed before its parent, so any error it causes while closing is still
    // counted below.
    window.reset();
    if (readBack)
        XDestroyImage(readBack);
    if (host) {
        // Whatever the test did, no error of ours reached the host.
        XSync(host, False);
        EXPECT_EQ(hostErrors, 0) << lastHostError;
        if (parent != None)
            XDestroyWindow(host, parent);
        // Synced before the handler is restored, so errors caused by the destroy still reach the
        // counting handler.
        XSync(host, False);
        XSetErrorHandler(handlerBefore);
        XCloseDisplay(host);
    }
}

Window X11Test::ourWindow() const
{
    Window root, parentOfParent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(host, parent, &root, &parentOfParent, &children, &count);
    // Our window is taken to be the parent's first child; None once it is gone.
    Window ours = count ? children[0] : None;
    if (children)
        XFree(children);
    return ours;
}

void X11Test::moveTo(int x, int y)
{
    int rootX, rootY;
    Window child;
    // XTest motion uses absolute screen positions, so window coordinates are translated first; the
    // sync lets the server act on the move before the call returns.
    XTranslateCoordinates(host, ourWindow(), DefaultRootWindow(host), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(host, DefaultScreen(host), rootX, rootY, CurrentTime);
    XSync(host, False);
}

void X11Test::button(unsigned number, bool down)
{
    XTestFakeButtonEvent(host, number, down, CurrentTime);
    XSync(host, False);
}

void X11Test::click(int x, int y, unsigned number)
{
    moveTo(x, y);
    button(number, true);
    button(number, false);
}

void X11Test::key(unsigned long keysym, bool down)
{
    // The keysym is turned into a keycode using the host connection's keyboard mapping.
    XTestFakeKeyEvent(host, XKeysymToKeycode(host, keysym), down, CurrentTime);
    XSync(host, False);
}

void X11Test::tap(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}

bool X11Test::pumpUntil(size_t count)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (true) {
        // Pumps at least once, even if the count is already reached, and stops after about two
        // seconds.
        pump();
        if (recorder.events.size() >= count)
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void X11Test::readScreen()
{
    if (readBack)
        XDestroyImage(readBack);
    // Reads kWidth by kHeight pixels from the window's origin; the image is kept for shows and
    // freed on the next read or in TearDown.
    readBack = XGetImage(host, ourWindow(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(readBack, nullptr);
}

bool X11Test::shows(int x, int y, uint32_t argb) const
{
    unsigned long pixel = XGetPixel(readBack, x, y);
    // Each channel's shift and width come from its mask, and the value is scaled to 0–255. For a
    // 5-bit red mask 0xF800: shift 11, bits 5, top 31, so 31 maps to 255 and the allowed error is
    // 255/31/2+1 = 5.
    const unsigned long masks[3] = {readBack->red_mask, readBack->green_mask, readBack->blue_mask};
    for (int channel = 0; channel < 3; ++channel) {
        unsigned long mask = masks[channel];
        int shift = 0;
        int bits = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        while ((mask >> (shift + bits)) & 1)
            ++bits;
        long top = (1l << bits) - 1;
        long shown = static_cast<long>((pixel & mask) >> shift) * 255 / top;
        // Red is the channel at bit 16 of argb, green at 8, blue at 0, in the same order as masks.
        long wanted = (argb >> (16 - 8 * channel)) & 0xFF;
        // A channel of fewer than 8 bits shows the nearest of its steps (less a truncation here).
        long allowed = bits >= 8 ? 0 : 255 / top / 2 + 1;
        if (std::labs(shown - wanted) > allowed)
            return false;
    }
    return true;
}

}  // namespace tolvaren::testing

namespace tolvaren::testing {

MenuUser::MenuUser(const std::vector<platform::MenuItem>& items, int perColumn)
    : display(XOpenDisplay(nullptr)), layout(items, perColumn)
{
}

MenuUser::~MenuUser()
{
    XCloseDisplay(display);
}

bool MenuUser::waitForMenu()
{
    // Ready only once a viewable override-redirect window exists and some client holds the
    // keyboard, so input sent afterwards reaches the menu; gives up after three seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        if (findMenu() && keyboardHeld())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void MenuUser::moveToItem(size_t index)
{
    const CRect& r = layout.itemRect(index);
    // Positions are in root coordinates: the menu's origin plus the centre of the item's layout
    // rectangle.
    moveTo(menu.x + r.left + r.width() / 2, menu.y + r.top + r.height() / 2);
}

void MenuUser::clickItem(size_t index)
{
    moveToItem(index);
    click();
}

void MenuUser::moveTo(int rootX, int rootY)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
}

void MenuUser::button(bool down)
{
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XSync(display, False);
}

void MenuUser::click()
{
    button(true);
    button(false);
}

void MenuUser::tap(unsigned long keysym)
{
    KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

unsigned long MenuUser::pixel(int x, int y)
{
    XImage* image = XGetImage(display, menu.window, x, y, 1, 1, AllPlanes, ZPixmap);
    // Answers 0 when the one-pixel read fails.
    if (!image)
        return 0;
    unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
}

bool MenuUser::findMenu()
{
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    bool found = false;
    // Takes the first viewable override-redirect child of the root and records its root position
    // and size.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable) {
            menu = {children[i], attributes.x, attributes.y, attributes.width, attributes.height};
            found = true;
        }
    }
    if (children)
        XFree(children);
    return found;
}

bool MenuUser::keyboardHeld()
{
    int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
    if (result == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    // AlreadyGrabbed means another client, the menu, holds the keyboard; a successful grab of ours
    // is released at once.
    return result == AlreadyGrabbed;
}

}  // namespace tolvaren::testing
