// A host's window for window tests under Windows or Wine: one top-level window for the whole
// program, left for its end to take away (under Wine without a window manager, hiding or
// destroying one waits two seconds for the X server), and for each test a child of it that
// stands for the window a host hands the editor.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tolvaren::testing {

class Win32HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands out the messages that wait, as a host's message loop does.
    static void pump();
    // Pumps until the condition holds, for at most two seconds.
    static bool pumpUntil(const std::function<bool()>& condition);
    // What a window shows after it painted, read from its device context as 0x00RRGGBB.
    static std::vector<uint32_t> screenOf(HWND window, int width, int height);
    // What the window draws when asked to print itself, as screenOf.
    static std::vector<uint32_t> printOf(HWND window, int width, int height);

    // Real input, as the system delivers it to the window under the pointer or with the keyboard.
    static void mouseTo(HWND window, int x, int y);
    static void mouseButton(DWORD flags);
    static void typeKey(WORD virtualKey);
    static void typeText(const wchar_t* text);

    HWND parent = nullptr;
};

// What a person sees in the open popup menu.
struct MenuVisit {
    std::vector<std::wstring> titles;
    std::vector<UINT> types;
    std::vector<UINT> states;
    std::vector<UINT> ids;
    POINT corner{};
    bool shown = false;
};

// A person at the popup menu, on a thread of its own since the test's thread waits inside the
// menu: waits for it to show, reads it into the visit and presses the keys. A menu that never
// shows leaves the visit empty; one that the keys do not close closes after ten seconds.
class MenuRobot {
public:
    MenuRobot(MenuVisit& visit, std::vector<WPARAM> keys);
    ~MenuRobot();

private:
    std::thread thread;
    UINT_PTR timer;
};

}  // namespace tolvaren::testing
