// The built Tolvaren.so, loaded by file as a host loads it, with its window opened for real in a
// window the "host" made on a virtual X server: it shows what the headless window shows, and a
// knob dragged with the server's own mouse changes the parameter and tells the host.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "editor/PluginWindowChecks.h"
#include "gui/XvfbServer.h"
#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace {

using plugin_window::kHeight;
using plugin_window::kWidth;

class X11PluginWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "Xvfb did not start";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0,
                                     0, 0xFF00FF);
        XMapWindow(display, parent);
        XSync(display, False);
        ASSERT_TRUE(library.loaded());
        effect = library.create(FakeHost::callback());
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override
    {
        if (effect)
            dispatch(effect, effClose);
        if (display)
            XCloseDisplay(display);
    }

    // Lets the editor idle as a host does, for a while.
    void idleFor(std::chrono::milliseconds span)
    {
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            if (effect)
                dispatch(effect, effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XSync(display, False);
        idleFor(std::chrono::milliseconds(60));
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down, CurrentTime);
        XSync(display, False);
        idleFor(std::chrono::milliseconds(60));
    }

    tolvaren::testing::XvfbServer server{24};
    FakeHost host;
    PluginLibrary library;
    Display* display = nullptr;
    Window parent = 0;
    AEffect* effect = nullptr;
};

TEST_F(X11PluginWindow, ShowsTheWindowAndFollowsTheMouse)
{
    auto windowId = static_cast<uintptr_t>(parent);
    ASSERT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId)), 1);
    idleFor(std::chrono::milliseconds(300));

    // The screen shows the reference picture of the opened window.
    XImage* shown = XGetImage(display, parent, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    const int differing = plugin_window::pixelsUnlikeReference(
        [&](int x, int y) { return static_cast<uint32_t>(XGetPixel(shown, x, y)); });
    XDestroyImage(shown);
    EXPECT_LT(differing, kWidth * kHeight / 1000) << "pixels unlike the headless window";

    const float before = effect->getParameter(effect, 2);
    moveTo(plugin_window::kDecayX, plugin_window::kDecayY);
    button(true);
    moveTo(plugin_window::kDecayX, plugin_window::kDecayY - 20);
    moveTo(plugin_window::kDecayX, plugin_window::kDecayY - 40);
    button(false);
    plugin_window::expectDecayDragReported(effect, host, before);

    dispatch(effect, effEditClose);
}

// The host may destroy its window, and ours with it, before it closes the editor.
TEST_F(X11PluginWindow, ClosingAfterTheHostDestroyedItsWindowIsQuiet)
{
    static int hostErrors = 0;
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++hostErrors;
        return 0;
    });
    auto windowId = static_cast<uintptr_t>(parent);
    dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId));
    idleFor(std::chrono::milliseconds(100));
    XDestroyWindow(display, parent);
    XSync(display, False);
    idleFor(std::chrono::milliseconds(100));
    dispatch(effect, effEditClose);
    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
    XSetErrorHandler(before);
}

// Our connection may break (the server going away, or our client killed) while the host's stays:
// the host goes on running, and the editor opens again on a new connection.
TEST_F(X11PluginWindow, AKilledConnectionLeavesTheHostRunning)
{
    auto windowId = static_cast<uintptr_t>(parent);
    ASSERT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId)), 1);
    idleFor(std::chrono::milliseconds(100));
    Window root, up;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    ASSERT_EQ(count, 1u);
    XKillClient(display, children[0]);
    XFree(children);
    XSync(display, False);
    idleFor(std::chrono::milliseconds(100));
    dispatch(effect, effEditClose);

    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId)), 1);
    idleFor(std::chrono::milliseconds(100));
    dispatch(effect, effEditClose);
}

// A parent that is no window, or no X server to show one on, is answered with 0 and leaves no
// X error for the host; the real parent opens afterwards as usual.
TEST_F(X11PluginWindow, AParentThatCannotHoldTheWindowIsRefused)
{
    static int hostErrors = 0;
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++hostErrors;
        return 0;
    });
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(gone)), 0);
    idleFor(std::chrono::milliseconds(50));
    dispatch(effect, effEditClose);

    const std::string serverName = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 0);
    setenv("DISPLAY", serverName.c_str(), 1);

    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
    XSetErrorHandler(before);
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    dispatch(effect, effEditClose);
}

// A host that closes the window, or deletes the instance, from inside the calls a drag makes
// into it: the drag's remaining events find nothing released, and the window is gone.
TEST_F(X11PluginWindow, TheHostMayCloseOrDeleteFromInsideADrag)
{
    auto windowId = static_cast<uintptr_t>(parent);
    for (VstInt32 opcode : {audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit})
        for (bool deleteInstance : {false, true}) {
            SCOPED_TRACE(std::to_string(opcode) + (deleteInstance ? ", deleted" : ", closed"));
            if (!effect)
                effect = library.create(FakeHost::callback());
            ASSERT_NE(effect, nullptr);
            ASSERT_EQ(dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(windowId)), 1);
            idleFor(std::chrono::milliseconds(100));
            bool acted = false;
            host.onRequest = [&](const HostRequest& request) {
                if (acted || request.opcode != opcode)
                    return;
                acted = true;
                dispatch(effect, effEditClose);
                if (deleteInstance) {
                    dispatch(effect, effClose);
                    effect = nullptr;
                }
            };
            moveTo(plugin_window::kDecayX, plugin_window::kDecayY);
            button(true);
            moveTo(plugin_window::kDecayX, plugin_window::kDecayY - 30);
            button(false);
            host.onRequest = nullptr;
            EXPECT_TRUE(acted);
            Window root = 0, parentOfParent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            XQueryTree(display, parent, &root, &parentOfParent, &children, &count);
            if (children)
                XFree(children);
            EXPECT_EQ(count, 0u) << "the window is gone";
        }
}

}  // namespace
