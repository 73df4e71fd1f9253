// A host's window for window tests under Windows or Wine: one top-level window for the whole
// suite (under Wine without a window manager, hiding or destroying one waits two seconds for the
// X server) and, for each test, a child of it that stands for the window a host hands the editor.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvaren::testing {

class Win32HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Hands out the messages that wait, as a host's message loop does.
    static void pump();
    // Pumps until the condition holds, for at most two seconds.
    static bool pumpUntil(const std::function<bool()>& condition);
    // What a window shows after it painted, read from its device context as 0x00RRGGBB.
    static std::vector<uint32_t> screenOf(HWND window, int width, int height);

    // Real input, as the system delivers it to the window under the pointer or with the keyboard.
    static void mouseTo(HWND window, int x, int y);
    static void mouseButton(DWORD flags);
    static void typeKey(WORD virtualKey);
    static void typeText(const wchar_t* text);

    static HWND topLevel;
    HWND parent = nullptr;
};

}  // namespace tolvaren::testing
