// The built Tolvaren.dll, loaded by file as a host loads it, with its window opened for real in
// a window the "host" made: it shows what the headless window shows, a knob dragged with the
// system's own mouse changes the parameter and tells the host, and a host that destroys its
// window before closing the editor leaves nothing behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "editor/PluginWindowChecks.h"
#include "gui/Win32TestHost.h"
#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace tolvaren::testing {
namespace {

using plugin_window::kHeight;
using plugin_window::kWidth;

class Win32PluginWindow : public Win32HostTest {
protected:
    void SetUp() override
    {
        Win32HostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(library.loaded());
        effect = library.create(FakeHost::callback());
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override
    {
        if (effect)
            dispatch(effect, effClose);
        Win32HostTest::TearDown();
    }

    // Opens the editor in the host's window and answers the editor's window.
    HWND open()
    {
        if (dispatch(effect, effEditOpen, 0, 0, parent) != 1)
            return nullptr;
        idle(10);
        return GetWindow(parent, GW_CHILD);
    }

    // The host's loop: its messages, then the editor's idle, a number of times.
    void idle(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            pump();
            if (effect)
                dispatch(effect, effEditIdle);
            Sleep(5);
        }
    }

    void dragTo(HWND window, int x, int y)
    {
        mouseTo(window, x, y);
        idle(3);
    }

    FakeHost host;
    PluginLibrary library;
    AEffect* effect = nullptr;
};

TEST_F(Win32PluginWindow, ShowsTheWindowAndFollowsTheMouse)
{
    HWND window = open();
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);

    // The screen shows the reference picture of the opened window.
    const std::vector<uint32_t> shown = screenOf(window, kWidth, kHeight);
    const int differing = plugin_window::pixelsUnlikeReference(
        [&](int x, int y) { return shown[static_cast<size_t>(y) * kWidth + x]; });
    EXPECT_LT(differing, kWidth * kHeight / 1000) << "pixels unlike the headless window";

    const float before = effect->getParameter(effect, 2);
    dragTo(window, plugin_window::kDecayX, plugin_window::kDecayY);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    idle(3);
    dragTo(window, plugin_window::kDecayX, plugin_window::kDecayY - 20);
    dragTo(window, plugin_window::kDecayX, plugin_window::kDecayY - 40);
    mouseButton(MOUSEEVENTF_LEFTUP);
    idle(5);
    plugin_window::expectDecayDragReported(effect, host, before);

    dispatch(effect, effEditClose);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32PluginWindow, ClosingAfterTheHostDestroyedItsWindowLeavesNothingBehind)
{
    HWND window = open();
    ASSERT_NE(window, nullptr);
    wchar_t className[128] = {};
    GetClassNameW(window, className, 128);
    DestroyWindow(parent);
    idle(3);
    dispatch(effect, effEditClose);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(L"Tolvaren.dll"), className, &info));

    // The host opens the editor again in a new window of its own.
    Win32HostTest::SetUp();
    EXPECT_NE(open(), nullptr);
    dispatch(effect, effEditClose);
}

// A host that closes the window, or deletes the instance, from inside the calls a drag makes
// into it: the drag's remaining messages find nothing released, and the window is gone.
TEST_F(Win32PluginWindow, TheHostMayCloseOrDeleteFromInsideADrag)
{
    for (VstInt32 opcode : {audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit})
        for (bool deleteInstance : {false, true}) {
            SCOPED_TRACE(std::to_string(opcode) + (deleteInstance ? ", deleted" : ", closed"));
            if (!effect)
                effect = library.create(FakeHost::callback());
            ASSERT_NE(effect, nullptr);
            HWND window = open();
            ASSERT_NE(window, nullptr);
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
            dragTo(window, plugin_window::kDecayX, plugin_window::kDecayY);
            mouseButton(MOUSEEVENTF_LEFTDOWN);
            idle(3);
            if (IsWindow(window))
                dragTo(window, plugin_window::kDecayX, plugin_window::kDecayY - 30);
            mouseButton(MOUSEEVENTF_LEFTUP);
            idle(5);
            host.onRequest = nullptr;
            EXPECT_TRUE(acted);
            EXPECT_FALSE(IsWindow(window));
        }
}

}  // namespace
}  // namespace tolvaren::testing
