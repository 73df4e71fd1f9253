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
#include "gui/platform/x11/MenuLayout.h"

namespace tolvaren::testing {

struct RecordedEvent {
    enum Kind { Down, Moved, Up, Wheel, Key, FocusLost, CaptureLost } kind;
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
    void platformCaptureLost() override { record({RecordedEvent::CaptureLost, {}, 0}); }
    void platformPaste(const std::string& text) override { pastes.push_back(text); }

    std::vector<RecordedEvent> events;
    std::vector<std::string> pastes;
    // Runs inside the back end's delivery of a press, as a frame's handler would.
    std::function<void()> onMouseDown;
    // Runs inside the back end's delivery of every event, after it is recorded.
    std::function<void(RecordedEvent::Kind)> onEvent;

private:
    void record(const RecordedEvent& event);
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
    // The host's side: its connection, its error handler, its window.
    void openHost();
    // Pumps until the window in the host's is on the screen.
    void waitUntilShown();
    // Reads the input that has arrived, as the editor's idle does.
    virtual void pump() { window->pumpEvents(); }

    // Input in window pixels, through the server as a user's.
    void moveTo(int x, int y);
    void button(unsigned number, bool down);
    void click(int x, int y, unsigned number = 1);
    void key(unsigned long keysym, bool down);
    void tap(unsigned long keysym);
    // Pumps until the recorder has at least count events (or two seconds pass).
    bool pumpUntil(size_t count);

    // Takes what the window shows now; then whether a pixel of it shows argb, at the
    // precision of the visual.
    void readScreen();
    bool shows(int x, int y, uint32_t argb) const;

    // The window in the host's: the one child of its window.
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

// A user at the screen while a popup menu waits: a connection and a thread of its own.
class MenuUser {
public:
    MenuUser(const std::vector<platform::MenuItem>& items, int perColumn);
    ~MenuUser();
    MenuUser(const MenuUser&) = delete;
    MenuUser& operator=(const MenuUser&) = delete;

    // Waits until a menu is on the screen and holds the keyboard (its grabs are in place).
    bool waitForMenu();

    void moveToItem(size_t index);
    void clickItem(size_t index);
    void moveTo(int rootX, int rootY);
    void button(bool down);
    void click();
    void tap(unsigned long keysym);
    // The menu's pixel at a point of its own, as the server shows it.
    unsigned long pixel(int x, int y);

    Display* display;
    platform::MenuLayout layout;
    struct {
        Window window = None;
        int x = 0, y = 0, width = 0, height = 0;
    } menu;

private:
    bool findMenu();
    bool keyboardHeld();
};

// Frame pixels that tell every channel and position apart.
uint32_t patternPixel(int x, int y, uint32_t seed);

}  // namespace tolvaren::testing
