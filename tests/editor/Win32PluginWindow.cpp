// The built Tolvaren.dll, loaded by file as a host loads it, with its window opened for real in
// a window the "host" made: it shows what the headless window shows, a knob dragged with the
// system's own mouse changes the parameter and tells the host, and a host that destroys its
// window before closing the editor leaves nothing behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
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

// Choosing 150 % in the program menu: the host is asked for 1284 × 492 and makes room, the
// window in it takes that size, and the mouse reaches the knobs where they now are.
TEST_F(Win32PluginWindow, ASizeChosenInTheMenuResizesTheWindow)
{
    host.makesRoom = true;
    host.onRequest = [&](const HostRequest& request) {
        if (request.opcode != audioMasterSizeWindow)
            return;
        const int width = static_cast<int>(request.index);
        const int height = static_cast<int>(request.value);
        SetWindowPos(GetParent(parent), nullptr, 0, 0, width + 40, height + 80, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(parent, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    };
    HWND window = open();
    ASSERT_NE(window, nullptr);
    MenuVisit visit;
    {
        // Down reaches every item but the separator: the commands, the heading, 100 %, 125 %,
        // 150 %.
        MenuRobot robot(visit, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN,
                                VK_DOWN, VK_RETURN});
        mouseTo(window, 340, 120);
        mouseButton(MOUSEEVENTF_LEFTDOWN);
        idle(3);
        mouseButton(MOUSEEVENTF_LEFTUP);
        idle(3);
    }
    ASSERT_TRUE(visit.shown);
    ASSERT_GE(visit.titles.size(), 12u);
    EXPECT_EQ(visit.titles[5], L"Window size");
    EXPECT_TRUE(visit.states[5] & MFS_GRAYED);
    EXPECT_EQ(visit.titles[6], L"100 %");
    EXPECT_TRUE(visit.states[6] & MFS_CHECKED);
    EXPECT_TRUE(visit.types[11] & MFT_MENUBARBREAK) << "the programs start a column";
    idle(10);
    ASSERT_EQ(host.countOf(audioMasterSizeWindow), 1);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), window) << "the same window, at the new size";
    EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), nullptr) << "one window in the host's";
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1284);
    EXPECT_EQ(client.bottom, 492);

    const float before = effect->getParameter(effect, 2);
    const int x = plugin_window::kDecayX * 3 / 2;
    const int y = plugin_window::kDecayY * 3 / 2;
    dragTo(window, x, y);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    idle(3);
    dragTo(window, x, y - 30);
    dragTo(window, x, y - 60);
    mouseButton(MOUSEEVENTF_LEFTUP);
    idle(5);
    plugin_window::expectDecayDragReported(effect, host, before);
    dispatch(effect, effEditClose);
    host.onRequest = nullptr;
}

bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

constexpr char kDpiProgram[] = "TOLVAREN_DPI_PROGRAM";

// Wine reads the screen's dots per inch when a program starts, so the window is opened by a
// program of its own started after the setting: with 144 it opens at 150 %.
TEST_F(Win32PluginWindow, TheScreensDpiGivesTheSize)
{
    if (!underWine())
        GTEST_SKIP() << "the setting applies at the next sign-in on Windows itself";
    const DWORD dpi = 144;
    HKEY desktop = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=DpiAwareHost.*";
    SetEnvironmentVariableA(kDpiProgram, "1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableA(kDpiProgram, nullptr);
    DWORD exitCode = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
    ASSERT_TRUE(started);
    EXPECT_EQ(exitCode, 0u) << "the window did not open at 150 %";
}

// The program TheScreensDpiGivesTheSize starts: a host aware of the screen's dots per inch.
class DpiAwareHost : public Win32PluginWindow {
protected:
    void SetUp() override
    {
        if (!std::getenv(kDpiProgram))
            GTEST_SKIP() << "run by TheScreensDpiGivesTheSize";
        SetProcessDPIAware();
        Win32PluginWindow::SetUp();
    }
};

TEST_F(DpiAwareHost, OpensAtTheSizeOfTheScreensDpi)
{
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 1284);
    HWND window = open();
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1284);
    EXPECT_EQ(client.bottom, 492);
    dispatch(effect, effEditClose);
}

}  // namespace
}  // namespace tolvaren::testing
