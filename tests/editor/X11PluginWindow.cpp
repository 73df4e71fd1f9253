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

#include "gui/StbImage.h"
#include "gui/XvfbServer.h"
#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace {

constexpr int kWidth = 856;
constexpr int kHeight = 328;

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
    std::string golden = std::string(TOLVAREN_GOLDEN_FOLDER) + "/window.png";
    int width = 0, height = 0, channels = 0;
    FILE* file = std::fopen(golden.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    unsigned char* expected = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                    &width, &height, &channels, 3);
    ASSERT_NE(expected, nullptr);
    XImage* shown = XGetImage(display, parent, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned long pixel = XGetPixel(shown, x, y);
            const unsigned char* want = expected + 3 * (y * width + x);
            differing += std::abs(static_cast<int>((pixel >> 16) & 0xFF) - want[0]) > 3 ||
                         std::abs(static_cast<int>((pixel >> 8) & 0xFF) - want[1]) > 3 ||
                         std::abs(static_cast<int>(pixel & 0xFF) - want[2]) > 3;
        }
    XDestroyImage(shown);
    stbi_image_free(expected);
    EXPECT_LT(differing, kWidth * kHeight / 1000) << "pixels unlike the headless window";

    // A drag up of 40 pixels on the Decay knob (centre 240, 232) raises it by 0.2.
    float before = effect->getParameter(effect, 2);
    moveTo(240, 232);
    button(true);
    moveTo(240, 212);
    moveTo(240, 192);
    button(false);
    EXPECT_NEAR(effect->getParameter(effect, 2), std::min(1.0f, before + 0.2f), 1e-5f);
    int automated = 0;
    for (const HostRequest& request : host.requests)
        automated += request.opcode == audioMasterAutomate && request.index == 2;
    EXPECT_GE(automated, 1);
    EXPECT_EQ(host.countOf(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.countOf(audioMasterEndEdit), 1);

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

}  // namespace
