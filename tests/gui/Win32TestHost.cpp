/*
 * Implements the Win32 host fixture: one top-level window made the first time a test needs it, and
 * for each test a child of it that serves as the parent handed to the code under test. It also
 * provides a message pump with a timed wait, screen captures into 32-bit pixel vectors, synthetic
 * mouse and keyboard input through SendInput, and a robot thread that reads and drives a popup
 * menu. Tests call SetUp first, pump or pumpUntil after input so the queued messages reach the
 * windows, and TearDown, which destroys the child if the test has not already done so.
 */
#include "gui/Win32TestHost.h"

#include <chrono>
#include <cstdlib>

#include "host/ModuleHandle.h"

// The test program stands in for the plug-in library that owns the window class.
void* tolvaren::moduleHandle() { return GetModuleHandleW(nullptr); }

namespace tolvaren::testing {

namespace {

// Null when there is no display to show windows on.
HWND hostWindow()
{
    // The window is made once, on first use, and never destroyed; a null result stays null for the
    // rest of the run, so every later test skips too.
    static const HWND window = [] {
        // This ntdll export is present only under Wine, and without DISPLAY set there is no X
        // server to show windows on.
        const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
        if (underWine && !std::getenv("DISPLAY"))
            return HWND{};
        HWND made = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 920,
                                    420, nullptr, nullptr, nullptr, nullptr);
        // The window is put in the foreground so the input from SendInput goes to it and its
        // children.
        SetForegroundWindow(made);
        return made;
    }();
    return window;
}

}  // namespace

void Win32HostTest::SetUp()
{
    HWND host = hostWindow();
    if (!host)
        GTEST_SKIP() << "Wine shows windows only on an X display";
    // A fresh child is made for each test inside the host window, standing for the window a host
    // gives the editor.
    parent = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 8, 8, 880, 360, host, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(parent);
    // Focus starts on the parent, which is where the tests expect the keyboard to return.
    SetFocus(parent);
    pump();
}

void Win32HostTest::TearDown()
{
    // A test may already have destroyed the parent, so only a live window is destroyed here.
    if (parent && IsWindow(parent))
        DestroyWindow(parent);
    // Dispatches whatever the destruction left queued, so it cannot reach the next test.
    pump();
}

void Win32HostTest::pump()
{
    MSG message;
    // Empties the thread's queue and returns as soon as nothing is waiting; it never blocks.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool Win32HostTest::pumpUntil(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tried before any wait, so one that already holds returns true without
    // pumping; otherwise each round sleeps 5 ms and pumps, and after two seconds the answer is
    // false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Sleep(5);
        pump();
    }
    return true;
}

namespace {

// The pixels that draw puts into a device context of that size, as 0x00RRGGBB.
std::vector<uint32_t> captured(int width, int height, const std::function<void(HDC)>& draw)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixel x,y sits at y * width + x, the layout
    // the tests index by.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC copyDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(copyDC, copy);
    draw(copyDC);
    // GDI may batch its drawing, so flushing makes the bits complete before they are read.
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> shown(pixels, pixels + static_cast<size_t>(width) * height);
    for (uint32_t& pixel : shown)
        pixel &= 0xFFFFFF;
    // The old bitmap goes back into the DC before the DC and the section are deleted, because a
    // bitmap still selected into a DC cannot be deleted.
    SelectObject(copyDC, old);
    DeleteDC(copyDC);
    DeleteObject(copy);
    return shown;
}

}  // namespace

std::vector<uint32_t> Win32HostTest::screenOf(HWND window, int width, int height)
{
    // Paints any pending invalid area first, so the copy shows the window after its WM_PAINT.
    UpdateWindow(window);
    return captured(width, height, [&](HDC target) {
        HDC windowDC = GetDC(window);
        BitBlt(target, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
        ReleaseDC(window, windowDC);
    });
}

std::vector<uint32_t> Win32HostTest::printOf(HWND window, int width, int height)
{
    // PrintWindow has the window draw its client area into the given DC rather than copying it
    // from the screen.
    return captured(width, height, [&](HDC target) { PrintWindow(window, target, PW_CLIENTONLY); });
}

void Win32HostTest::mouseTo(HWND window, int x, int y)
{
    // The coordinates given are in the window's client area, but the cursor takes screen
    // coordinates.
    POINT onScreen{x, y};
    ClientToScreen(window, &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    // A move of nothing, so the window hears of the new position as of a real one.
    mouseButton(MOUSEEVENTF_MOVE);
}

void Win32HostTest::mouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    // Without MOUSEEVENTF_ABSOLUTE and with no offset, the event acts at the current cursor
    // position.
    SendInput(1, &input, sizeof input);
}

void Win32HostTest::typeKey(WORD virtualKey)
{
    INPUT strokes[2]{};
    for (INPUT& stroke : strokes) {
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = virtualKey;
    }
    // Two events make one keystroke: a press and a release of the same virtual key.
    strokes[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, strokes, sizeof(INPUT));
}

void Win32HostTest::typeText(const wchar_t* text)
{
    for (; *text; ++text) {
        INPUT strokes[2]{};
        for (INPUT& stroke : strokes) {
            stroke.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the UTF-16 unit goes in wScan and arrives as a character;
            // text outside the basic plane is sent as its two surrogate units, with one press and
            // release for each.
            stroke.ki.wScan = *text;
            stroke.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        strokes[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, strokes, sizeof(INPUT));
    }
}

namespace {

void visitMenu(MenuVisit& visit, const std::vector<WPARAM>& keys)
{
    HWND menuWindow = nullptr;
    // Polls for the system's popup menu window class for up to 250 rounds of 20 ms, five seconds
    // in all, while the test's thread sits inside the menu.
    for (int wait = 0; wait < 250 && !menuWindow; ++wait) {
        HWND found = FindWindowW(L"#32768", nullptr);
        if (found && IsWindowVisible(found))
            menuWindow = found;
        else
            Sleep(20);
    }
    // A menu that never shows leaves visit with shown false and all its lists empty.
    if (!menuWindow)
        return;
    visit.shown = true;
    RECT frame;
    GetWindowRect(menuWindow, &frame);
    visit.corner = {frame.left, frame.top};
    // MN_GETHMENU gives the menu behind the window, which is then read item by item by position.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
        wchar_t title[64] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE;
        item.dwTypeData = title;
        // Titles longer than 63 characters come back cut to fit the buffer.
        item.cch = 64;
        GetMenuItemInfoW(menu, index, TRUE, &item);
        visit.titles.push_back(title);
        visit.types.push_back(item.fType);
        visit.states.push_back(item.fState);
        visit.ids.push_back(item.wID);
    }
    // The keys are posted rather than sent, so they queue for the menu's modal loop on the test's
    // thread.
    for (WPARAM code : keys)
        PostMessageW(menuWindow, WM_KEYDOWN, code, 0);
}

}  // namespace

// A thread timer of ten seconds ends any menu the keys leave open; having no window, it fires on
// the constructing thread, whose menu loop dispatches it.
MenuRobot::MenuRobot(MenuVisit& visit, std::vector<WPARAM> keys)
    : timer(SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }))
{
    // A pointer left over the place where the menu opens would choose an item of its own.
    SetCursorPos(0, 0);
    // visit is captured by reference, so it must outlive the robot; keys are copied into the
    // thread.
    thread = std::thread([&visit, keys] { visitMenu(visit, keys); });
}

MenuRobot::~MenuRobot()
{
    // Joins the thread before killing the timer, so by the time the destructor returns the menu
    // has been read and the keys posted.
    thread.join();
    KillTimer(nullptr, timer);
}

}  // namespace tolvaren::testing
