// The bundle's window library, loaded by file as a host loads it and opened in a window of the
// "host" on a virtual X server, linked to a running instance on lilv: what the mouse does in it
// reaches the instance, and what the instance and the host report shows in it.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The LV2 headers before Xlib's, whose macros (Bool) they use as names.
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include "editor/OptionMenu.h"
#include "Lv2TestHost.h"
#include "WindowLink.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "editor/PluginWindowChecks.h"
#include "gui/X11TestDisplay.h"
#include "gui/XvfbServer.h"
#include "lv2/Messages.h"
#include "support/TempFolder.h"

namespace {

using lv2test::Lv2TestHost;
using lv2test::Notification;
using lv2test::TimedMidi;
using lv2test::UriMap;
using lv2test::WindowLink;
using plugin_window::kDecayX;
using plugin_window::kDecayY;
using plugin_window::kHeight;
using plugin_window::kWidth;

constexpr int kDecay = 2;
using tolvaren::kFirstProgramEntry;

class Lv2Window : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<tolvaren::testing::XvfbServer>(24);
        library = dlopen(TOLVAREN_LV2_UI_FILE, RTLD_NOW | RTLD_LOCAL);
    }
    static void TearDownTestSuite()
    {
        // The library stays loaded for good, as its own link asks.
        server.reset();
    }

    void SetUp() override
    {
        // The window's remembered settings are the test's own: none.
        setenv("XDG_CONFIG_HOME", (settings / "config").c_str(), 1);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        ASSERT_NE(library, nullptr) << dlerror();
        const auto entry =
            reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->URI, TOLVAREN_LV2_UI_URI);
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idleInterface, nullptr);

        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        hostErrors = 0;
        handlerBefore = XSetErrorHandler([](Display*, XErrorEvent*) {
            ++hostErrors;
            return 0;
        });
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight,
                                     0, 0, 0xFF00FF);
        XMapWindow(display, parent);
        XSync(display, False);
    }

    void TearDown() override
    {
        close();
        if (!display)
            return;
        XSync(display, False);
        EXPECT_EQ(hostErrors, 0) << "X errors reached the host";
        XSetErrorHandler(handlerBefore);
        XCloseDisplay(display);
    }

    // Opens the window as a host does: features, the controls' values, then idling.
    bool open(bool offerTouch = true, float scale = 1.0f)
    {
        const LV2_URID scaleKey = UriMap::shared().map(LV2_UI__scaleFactor);
        const LV2_URID floatType = UriMap::shared().map(LV2_ATOM__Float);
        const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, scaleKey, sizeof scale, floatType, &scale},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        const LV2_Feature map = {LV2_URID__map, UriMap::shared().mapFeature()};
        const LV2_Feature unmap = {LV2_URID__unmap, UriMap::shared().unmapFeature()};
        const LV2_Feature parentFeature = {LV2_UI__parent,
                                           reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        const LV2_Feature resizeFeature = {LV2_UI__resize, &resize};
        const LV2_Feature idleFeature = {LV2_UI__idleInterface, nullptr};
        const LV2_Feature optionsFeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature touchFeature = {LV2_UI__touch, &link.touch};
        const LV2_Feature* features[] = {&map,        &unmap,          &parentFeature,
                                         &resizeFeature, &idleFeature, &optionsFeature,
                                         offerTouch ? &touchFeature : nullptr, nullptr};
        handle = descriptor->instantiate(descriptor, TOLVAREN_LV2_URI, TOLVAREN_LV2_BUNDLE "/",
                                         WindowLink::write, &link, &widget, features);
        if (!handle)
            return false;
        link.showControls(toWindow);
        idleFor(std::chrono::milliseconds(200));
        return true;
    }
    void close()
    {
        if (handle)
            descriptor->cleanup(handle);
        handle = nullptr;
    }

    // Idles the window as a host does, running the instance between.
    void idleFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            link.exchange(toWindow);
            if (handle) {
                EXPECT_EQ(idleInterface->idle(handle), 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XSync(display, False);
        idleFor(std::chrono::milliseconds(40));
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down, CurrentTime);
        XSync(display, False);
        idleFor(std::chrono::milliseconds(40));
    }

    std::vector<Window> childrenOfParent()
    {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, parent, &root, &up, &children, &count);
        std::vector<Window> found(children, children + count);
        if (children)
            XFree(children);
        return found;
    }
    // The pixels of an area of the host's window, as the screen shows them.
    std::vector<unsigned long> pixels(int x, int y, int width, int height)
    {
        XImage* image = XGetImage(display, parent, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<unsigned long> read;
        for (int row = 0; image && row < height; ++row)
            for (int column = 0; column < width; ++column)
                read.push_back(XGetPixel(image, column, row));
        if (image)
            XDestroyImage(image);
        return read;
    }
    // How many pixels of the window are unlike the VST window's reference picture.
    int pixelsUnlikeTheVstWindow()
    {
        XImage* shown = XGetImage(display, parent, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!shown)
            return kWidth * kHeight;
        const int differing = plugin_window::pixelsUnlikeReference(
            [&](int x, int y) { return static_cast<uint32_t>(XGetPixel(shown, x, y)); });
        XDestroyImage(shown);
        return differing;
    }
    bool looksAsTheVstWindow() { return pixelsUnlikeTheVstWindow() < kWidth * kHeight / 1000; }

    // The program names as the instance reports them, current program first.
    std::vector<Notification> instanceReport()
    {
        float left[16], right[16];
        host.request();
        host.run(16, {}, left, right);
        return host.takeNotifications();
    }
    int instanceProgram()
    {
        for (const Notification& note : instanceReport())
            if (note.type == TOLVAREN_LV2__Current)
                return note.program;
        return -1;
    }

    static std::unique_ptr<tolvaren::testing::XvfbServer> server;
    static void* library;
    static int hostErrors;

    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    Display* display = nullptr;
    XErrorHandler handlerBefore = nullptr;
    Window parent = 0;
    Lv2TestHost host{48000};
    WindowLink link{host};
    lv2test::PortEvent toWindow = [this](uint32_t port, uint32_t size, uint32_t format,
                                         const void* buffer) {
        if (handle)
            descriptor->port_event(handle, port, size, format, buffer);
    };
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    std::vector<std::pair<int, int>> sizes;
    // Kept for the window's life, as a host keeps what its features point to.
    LV2UI_Resize resize = {this, [](LV2UI_Feature_Handle self, int width, int height) {
                               static_cast<Lv2Window*>(self)->sizes.emplace_back(width, height);
                               return 0;
                           }};
    tolvaren::testing::TempFolder settings;
};

std::unique_ptr<tolvaren::testing::XvfbServer> Lv2Window::server;
void* Lv2Window::library = nullptr;
int Lv2Window::hostErrors = 0;

TEST_F(Lv2Window, OpensInTheHostsWindowAndLooksAsTheVstWindow)
{
    ASSERT_TRUE(open());
    const auto children = childrenOfParent();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(widget), children[0]) << "the widget is our window";
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{kWidth, kHeight}}));
    // The program's name and values came from the instance's answer.
    EXPECT_TRUE(looksAsTheVstWindow()) << pixelsUnlikeTheVstWindow() << " pixels differ";
}

TEST_F(Lv2Window, AKnobDraggedWritesItsPortInsideTheHostsTouch)
{
    for (bool offerTouch : {true, false}) {
        SCOPED_TRACE(offerTouch ? "with ui:touch" : "without ui:touch");
        close();
        link.writes.clear();
        link.touches.clear();
        ASSERT_TRUE(open(offerTouch));
        link.writes.clear();
        const float before = host.control(kDecay);
        moveTo(kDecayX, kDecayY);
        button(true);
        moveTo(kDecayX, kDecayY - 20);
        moveTo(kDecayX, kDecayY - 40);
        button(false);

        ASSERT_FALSE(link.writes.empty());
        for (const WindowLink::Write& write : link.writes)
            EXPECT_EQ(write.port, static_cast<uint32_t>(kDecay));
        EXPECT_NEAR(link.writes.back().value, before + 0.2f, 1e-5f);
        using Touches = std::vector<std::pair<uint32_t, bool>>;
        EXPECT_EQ(link.touches, offerTouch ? (Touches{{kDecay, true}, {kDecay, false}}) : Touches{});
        // The instance plays it: its current program now holds the value.
        for (const Notification& note : instanceReport()) {
            if (note.type == TOLVAREN_LV2__Current) {
                EXPECT_EQ(note.values.at(kDecay), link.writes.back().value);
            }
        }
    }
}

TEST_F(Lv2Window, AValueFromTheHostTurnsTheKnobAndIsNotWrittenBack)
{
    ASSERT_TRUE(open());
    link.writes.clear();
    const auto knob = [&] { return pixels(kDecayX - 20, kDecayY - 20, 40, 40); };
    const auto resting = knob();
    const float before = host.control(kDecay);
    const float moved = 0.95f;
    toWindow(kDecay, sizeof moved, 0, &moved);
    idleFor(std::chrono::milliseconds(100));
    EXPECT_NE(knob(), resting);
    toWindow(kDecay, sizeof before, 0, &before);
    idleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(knob(), resting);
    EXPECT_TRUE(link.writes.empty());
    EXPECT_TRUE(looksAsTheVstWindow());
}

// The menu is the window's own popup, chosen from by a user on another connection while the
// window's idle waits in it.
TEST_F(Lv2Window, AProgramChosenInTheMenuIsTheOneTheInstancePlays)
{
    ASSERT_TRUE(open());
    std::vector<platform::MenuItem> items{
        {"Save Preset..."}, {"Load Preset..."}, {"Save Bank..."}, {"Load Bank..."}, {"", true}};
    items.push_back({"Window size"});
    items.back().disabled = true;
    for (const char* size : {"100 %", "125 %", "150 %", "175 %", "200 %"})
        items.push_back({size});
    items[tolvaren::kFirstSizeEntry].checked = true;
    for (const Notification& note : instanceReport())
        if (note.type == TOLVAREN_LV2__Name)
            items.push_back({note.name});
    ASSERT_EQ(items.size(), 110u);
    items[kFirstProgramEntry].columnBreak = true;
    const int chosen = 4;
    tolvaren::testing::MenuUser user(items, tolvaren::kMenuItemsPerColumn);
    std::thread hand([&] {
        if (user.waitForMenu())
            user.clickItem(kFirstProgramEntry + chosen);
    });
    moveTo(340, 120);
    button(true);
    button(false);
    hand.join();
    idleFor(std::chrono::milliseconds(100));

    ASSERT_FALSE(link.writes.empty());
    EXPECT_EQ(link.writes.back().message, TOLVAREN_LV2__Select);
    EXPECT_EQ(link.writes.back().program, chosen);
    EXPECT_EQ(instanceProgram(), chosen);
    EXPECT_FALSE(looksAsTheVstWindow()) << "the strip and the knobs show the chosen program";

    // It sounds as that program selected directly.
    Lv2TestHost direct(48000);
    direct.select(chosen);
    float left[512], right[512], directLeft[512], directRight[512];
    for (int block = 0; block < 40; ++block) {
        host.run(512, {}, left, right);
        direct.run(512, {}, directLeft, directRight);
    }
    const std::vector<TimedMidi> note = {{0, {0x90, 60, 100}}};
    host.run(512, note, left, right);
    direct.run(512, note, directLeft, directRight);
    EXPECT_EQ(std::vector<float>(left, left + 512), std::vector<float>(directLeft, directLeft + 512));

    // The instance going back to the first program shows it again.
    host.select(0);
    idleFor(std::chrono::milliseconds(150));
    EXPECT_TRUE(looksAsTheVstWindow()) << pixelsUnlikeTheVstWindow() << " pixels differ";
}

TEST_F(Lv2Window, ANameTheInstanceReportsShowsInTheField)
{
    ASSERT_TRUE(open());
    const auto field = [&] { return pixels(352, 90, 172, 16); };
    const auto named = field();
    host.rename(0, "Felt Upright");
    idleFor(std::chrono::milliseconds(100));
    EXPECT_NE(field(), named);
    host.rename(0, "Ovo Piano");
    idleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(field(), named);
}

// Closing leaves nothing in the host's window and no X error for the host, also when the host
// destroyed its window first; the window opens again afterwards.
TEST_F(Lv2Window, ClosesCleanlyAndOpensAgain)
{
    ASSERT_TRUE(open());
    close();
    XSync(display, False);
    EXPECT_TRUE(childrenOfParent().empty());
    ASSERT_TRUE(open());
    EXPECT_EQ(childrenOfParent().size(), 1u);

    XDestroyWindow(display, parent);
    XSync(display, False);
    idleFor(std::chrono::milliseconds(50));
    close();
    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
}

// The host's ui:scaleFactor sizes the window; a size chosen in the menu is asked of the host
// and drawn in the same window, whose handle the host keeps.
TEST_F(Lv2Window, TheHostsScaleAndTheUsersChoiceSizeTheWindow)
{
    ASSERT_TRUE(open(true, 2.0f));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1712, 656}}));
    XResizeWindow(display, parent, 1712, 656);
    XSync(display, False);
    // The keyboard passes over the separator and the heading: seven steps reach 150 %.
    tolvaren::testing::MenuUser user({}, 0);
    std::thread hand([&] {
        if (!user.waitForMenu())
            return;
        for (int step = 0; step < 7; ++step)
            user.tap(XK_Down);
        user.tap(XK_Return);
    });
    moveTo(680, 240);
    button(true);
    button(false);
    hand.join();
    idleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(sizes.back(), std::make_pair(1284, 492)) << "150 % asked of the host";
    const auto children = childrenOfParent();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(widget), children[0]) << "still the widget the host holds";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, children[0], &attributes));
    EXPECT_EQ(attributes.width, 1284);
    EXPECT_EQ(attributes.height, 492);
}

// A host whose window moved to another screen tells the open window the new scale factor.
TEST_F(Lv2Window, ANewScaleFactorWhileOpenResizesTheWindow)
{
    ASSERT_TRUE(open());
    const auto* options =
        static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
    ASSERT_NE(options, nullptr);
    const float scale = 1.5f;
    const LV2_Options_Option changed[] = {
        {LV2_OPTIONS_INSTANCE, 0, UriMap::shared().map(LV2_UI__scaleFactor), sizeof scale,
         UriMap::shared().map(LV2_ATOM__Float), &scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    EXPECT_EQ(options->set(handle, changed), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    idleFor(std::chrono::milliseconds(50));
    EXPECT_EQ(sizes.back(), std::make_pair(1284, 492));
    const auto children = childrenOfParent();
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, children[0], &attributes));
    EXPECT_EQ(attributes.width, 1284);
}

}  // namespace
