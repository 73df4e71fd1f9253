// A host's side of an X11 editor window for tests: a virtual server, a parent window the "host"
// made on its own connection with its own error handler, the frame's window in it, and input
// sent the way a user would (XTest) and the screen read back.
#pragma once

// GoogleTest first: Xlib defines macros (None, Bool) that its headers use as names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/XvfbServer.h"
#include "gui/platform/Platform.h"

namespace tolvaren::testing {

struct RecordedEvent {
    enum Kind { Down, Moved, Up, Wheel, Key, FocusLost } kind;
    CPoint where;
    long buttons = 0;
    float distance = 0;
    VstKeyCode key{0, 0, 0};
};

class EventRecorder : public platform::PlatformEvents {
public:
    void platformMouseDown(CPoint where, long buttons) override;
    void platformMouseMoved(CPoint where, long buttons) override;
    void platformMouseUp(CPoint where, long buttons) override;
    void platformWheel(CPoint where, float distance, long buttons) override;
    bool platformKeyDown(const VstKeyCode& key) override;
    void platformFocusLost() override;

    std::vector<RecordedEvent> events;
    // Runs inside the back end's delivery of a press, as a frame's handler would.
    std::function<void()> onMouseDown;
};

class X11Test : public ::testing::Test {
protected:
    static constexpr int kWidth = 856;
    static constexpr int kHeight = 328;

    // The virtual server's depth; each suite starts a server of its own.
    static void startServer(int depth);
    static void stopServer();

    void SetUp() override;
    void TearDown() override;

    // Input in window pixels, through the server as a user's.
    void moveTo(int x, int y);
    void button(unsigned number, bool down);
    void click(int x, int y, unsigned number = 1);
    void key(unsigned long keysym, bool down);
    void tap(unsigned long keysym);
    // Pumps the window until the recorder has at least count events (or two seconds pass).
    bool pumpUntil(size_t count);

    // Takes what the window shows now; then whether a pixel of it shows argb, at the
    // precision of the visual.
    void readScreen();
    bool shows(int x, int y, uint32_t argb) const;

    Window ourWindow() const;

    static int hostErrorHandler(Display* display, XErrorEvent* error);
    static int hostErrors;
    static std::string lastHostError;
    static std::unique_ptr<XvfbServer> server;

    Display* host = nullptr;
    Window parent = None;
    XErrorHandler handlerBefore = nullptr;
    EventRecorder recorder;
    std::unique_ptr<platform::PlatformWindow> window;
    XImage* readBack = nullptr;
};

// Frame pixels that tell every channel and position apart.
uint32_t patternPixel(int x, int y, uint32_t seed);

}  // namespace tolvaren::testing
