// The windows' display connection: shared by the windows of a thread, lost without taking the
// host with it, and safe to close from inside any event it delivers.
#include "gui/X11TestDisplay.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace tolvaren::testing {
namespace {

// The host's own handler for a connection that breaks: it must never hear of ours.
int hostIoErrors = 0;
int hostIoErrorHandler(Display*)
{
    ++hostIoErrors;
    return 0;
}

class X11ConnectionTest : public X11Test {
public:
    static void SetUpTestSuite() { startServer(24); }
    static void TearDownTestSuite() { stopServer(); }

protected:
    void reopen()
    {
        window = platform::createPlatformWindow(reinterpret_cast<void*>(parent), kWidth, kHeight,
                                                recorder);
        ASSERT_NE(window, nullptr);
        waitUntilShown();
    }
};

TEST_F(X11ConnectionTest, AKilledConnectionClosesTheWindowAndLeavesTheHostRunning)
{
    hostIoErrors = 0;
    XIOErrorHandler handlerBefore = XSetIOErrorHandler(&hostIoErrorHandler);
    Display* killer = XOpenDisplay(nullptr);
    ASSERT_NE(killer, nullptr);
    auto kill = [](Display* display, Window ours) {
        XKillClient(display, ours);
        XSync(display, False);
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xFF336699);
    platform::PixelBuffer buffer{pixels.data(), kWidth, kHeight};
    const std::vector<platform::MenuItem> items{{"One"}, {"Two"}};

    // The first of our calls to meet the broken connection.
    struct Case {
        const char* name;
        std::function<void()> killAndCall;
    };
    const Case cases[] = {
        {"pump", [&] { kill(killer, ourWindow()); window->pumpEvents(); }},
        {"present", [&] { kill(killer, ourWindow()); window->present(buffer, {0, 0, 10, 10}); }},
        {"capture", [&] { kill(killer, ourWindow()); window->setMouseCapture(true); }},
        {"focus", [&] { kill(killer, ourWindow()); window->setKeyboardFocus(true); }},
        {"menu", [&] {
             kill(killer, ourWindow());
             EXPECT_EQ(window->popupMenu(items, 0, {10, 10}), -1);
         }},
        {"while a menu is open", [&] {
             MenuUser user(items, 0);
             std::thread hand([&] {
                 if (user.waitForMenu())
                     kill(user.display, user.menu.window);
             });
             EXPECT_EQ(window->popupMenu(items, 0, {10, 10}), -1);
             hand.join();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!window)
            reopen();
        ASSERT_NE(window, nullptr);
        c.killAndCall();
        EXPECT_EQ(window->nativeHandle(), nullptr) << "the window does not know it is gone";
        // Every later call returns at once, as after the host destroyed its window.
        window->pumpEvents();
        window->present(buffer, {0, 0, kWidth, kHeight});
        window->setMouseCapture(true);
        window->setKeyboardFocus(true);
        EXPECT_EQ(window->popupMenu(items, 0, {10, 10}), -1);
        window.reset();
        EXPECT_EQ(hostIoErrors, 0);
        // The host's handler is in place again after each of our calls.
        EXPECT_EQ(XSetIOErrorHandler(&hostIoErrorHandler), &hostIoErrorHandler);
    }
    // The host's connection is unharmed, and the next window opens on a connection of its own.
    XSync(host, False);
    reopen();
    XCloseDisplay(killer);
    XSetIOErrorHandler(handlerBefore);
}

TEST_F(X11ConnectionTest, ManyWindowsShareOneConnection)
{
    // Past the few hundred clients an X server takes, were each window a client of its own.
    std::vector<EventRecorder> recorders(300);
    std::vector<std::unique_ptr<platform::PlatformWindow>> windows;
    for (EventRecorder& each : recorders) {
        windows.push_back(
            platform::createPlatformWindow(reinterpret_cast<void*>(parent), 8, 8, each));
        ASSERT_NE(windows.back(), nullptr) << "window " << windows.size();
    }
}

// A host may close the editor from inside any call the window makes to it; the window's pump
// touches nothing of the closed window afterwards, and another window on the same connection
// still receives its own input.
TEST_F(X11ConnectionTest, TheReceiverMayCloseTheWindowFromInsideAnyEvent)
{
    constexpr int kOtherX = 40;
    constexpr int kOtherY = 500;
    Window otherParent = XCreateSimpleWindow(host, DefaultRootWindow(host), kOtherX, kOtherY,
                                             kWidth, kHeight, 0, 0, 0);
    XMapWindow(host, otherParent);
    XSync(host, False);
    EventRecorder otherRecorder;
    auto other = platform::createPlatformWindow(reinterpret_cast<void*>(otherParent), kWidth,
                                                kHeight, otherRecorder);
    ASSERT_NE(other, nullptr);
    auto clickOther = [&] {
        XTestFakeMotionEvent(host, DefaultScreen(host), kOtherX + 100, kOtherY + 100, CurrentTime);
        XTestFakeButtonEvent(host, 1, True, CurrentTime);
        XTestFakeButtonEvent(host, 1, False, CurrentTime);
        XSync(host, False);
    };
    auto pumpOtherUntil = [&](size_t count) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (otherRecorder.events.size() < count && std::chrono::steady_clock::now() < until) {
            other->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return otherRecorder.events.size() >= count;
    };
    // Until the other window is on the screen, clicks there reach only the host's.
    XWindowAttributes shown{};
    for (int i = 0; i < 1000 && shown.map_state != IsViewable; ++i) {
        other->pumpEvents();
        Window root, up;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(host, otherParent, &root, &up, &children, &count);
        if (count)
            XGetWindowAttributes(host, children[0], &shown);
        if (children)
            XFree(children);
    }
    ASSERT_EQ(shown.map_state, IsViewable);

    // Each input brings more events after the one the receiver closes the window in.
    struct Case {
        RecordedEvent::Kind closeIn;
        std::function<void()> input;
    };
    const Case cases[] = {
        {RecordedEvent::Down, [&] { click(100, 100); }},
        {RecordedEvent::Moved, [&] {
             moveTo(100, 100);
             button(1, true);
             moveTo(150, 120);
             button(1, false);
         }},
        {RecordedEvent::Up, [&] {
             click(100, 100);
             click(300, 100);
         }},
        {RecordedEvent::Wheel, [&] {
             click(100, 100, 4);
             click(100, 100, 5);
         }},
        {RecordedEvent::Key, [&] {
             window->setKeyboardFocus(true);
             tap(XK_a);
             tap(XK_b);
         }},
        {RecordedEvent::FocusLost, [&] {
             window->setKeyboardFocus(true);
             XSetInputFocus(host, parent, RevertToParent, CurrentTime);
             click(100, 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "closed in event kind " << c.closeIn);
        if (!window)
            reopen();
        recorder.events.clear();
        otherRecorder.events.clear();
        recorder.onEvent = [&](RecordedEvent::Kind kind) {
            if (kind == c.closeIn)
                window.reset();
        };
        c.input();
        clickOther();
        // All of it in our connection's queue before the pump that closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (window && std::chrono::steady_clock::now() < until) {
            window->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        recorder.onEvent = nullptr;
        ASSERT_EQ(window, nullptr);
        EXPECT_EQ(recorder.events.back().kind, c.closeIn) << "an event after the close";

        ASSERT_TRUE(pumpOtherUntil(2));
        ASSERT_EQ(otherRecorder.events.size(), 2u);
        EXPECT_EQ(otherRecorder.events[0].kind, RecordedEvent::Down);
        EXPECT_EQ(otherRecorder.events[0].where, CPoint(100, 100));
        EXPECT_EQ(otherRecorder.events[1].kind, RecordedEvent::Up);
    }
    other.reset();
    XDestroyWindow(host, otherParent);
}

}  // namespace
}  // namespace tolvaren::testing
