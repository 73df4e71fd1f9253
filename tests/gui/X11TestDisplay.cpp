#include "gui/X11TestDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tolvaren::testing {

int X11Test::hostErrors = 0;
std::string X11Test::lastHostError;
std::unique_ptr<XvfbServer> X11Test::server;

void EventRecorder::platformMouseDown(CPoint where, long buttons)
{
    events.push_back({RecordedEvent::Down, where, buttons});
    if (onMouseDown)
        onMouseDown();
}

void EventRecorder::platformMouseMoved(CPoint where, long buttons)
{
    events.push_back({RecordedEvent::Moved, where, buttons});
}

void EventRecorder::platformMouseUp(CPoint where, long buttons)
{
    events.push_back({RecordedEvent::Up, where, buttons});
}

void EventRecorder::platformWheel(CPoint where, float distance, long buttons)
{
    events.push_back({RecordedEvent::Wheel, where, buttons, distance});
}

bool EventRecorder::platformKeyDown(const VstKeyCode& key)
{
    RecordedEvent event{RecordedEvent::Key, {}, 0};
    event.key = key;
    events.push_back(event);
    return true;
}

void EventRecorder::platformFocusLost()
{
    events.push_back({RecordedEvent::FocusLost, {}, 0});
}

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
    return 0;
}

void X11Test::SetUp()
{
    ASSERT_TRUE(server && server->running()) << "no virtual X server";
    host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    hostErrors = 0;
    handlerBefore = XSetErrorHandler(&X11Test::hostErrorHandler);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(host, DefaultScreen(host));
    attributes.event_mask = StructureNotifyMask;
    parent = XCreateWindow(host, DefaultRootWindow(host), 40, 40, kWidth + 40, kHeight + 40, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                           &attributes);
    XMapWindow(host, parent);
    XEvent mapped;
    XWindowEvent(host, parent, StructureNotifyMask, &mapped);
    // The pointer starts away from everything, with no button held.
    XTestFakeMotionEvent(host, DefaultScreen(host), 5, 1000, CurrentTime);
    XSync(host, False);

    window = platform::createPlatformWindow(reinterpret_cast<void*>(parent), kWidth, kHeight,
                                            recorder);
    ASSERT_NE(window, nullptr);
    // Until the window is on the screen, input and drawing go nowhere.
    XWindowAttributes ours{};
    for (int i = 0; i < 1000 && ours.map_state != IsViewable; ++i) {
        window->pumpEvents();
        XGetWindowAttributes(host, ourWindow(), &ours);
    }
    ASSERT_EQ(ours.map_state, IsViewable);
}

void X11Test::TearDown()
{
    window.reset();
    if (readBack)
        XDestroyImage(readBack);
    if (host) {
        // Whatever the test did, no error of ours reached the host.
        XSync(host, False);
        EXPECT_EQ(hostErrors, 0) << lastHostError;
        if (parent != None)
            XDestroyWindow(host, parent);
        XSync(host, False);
        XSetErrorHandler(handlerBefore);
        XCloseDisplay(host);
    }
}

Window X11Test::ourWindow() const
{
    return static_cast<Window>(reinterpret_cast<uintptr_t>(window->nativeHandle()));
}

void X11Test::moveTo(int x, int y)
{
    int rootX, rootY;
    Window child;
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
        window->pumpEvents();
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
    readBack = XGetImage(host, ourWindow(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(readBack, nullptr);
}

bool X11Test::shows(int x, int y, uint32_t argb) const
{
    unsigned long pixel = XGetPixel(readBack, x, y);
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
        long wanted = (argb >> (16 - 8 * channel)) & 0xFF;
        // A channel of fewer than 8 bits shows the nearest of its steps (less a truncation here).
        long allowed = bits >= 8 ? 0 : 255 / top / 2 + 1;
        if (std::labs(shown - wanted) > allowed)
            return false;
    }
    return true;
}

}  // namespace tolvaren::testing
