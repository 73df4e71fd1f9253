/*
 * Tests the Win32 platform window through its PlatformWindow interface. Each test gets a window
 * made on the host's parent and records the calls it makes to PlatformEvents as text lines,
 * compared with lines built by the same formatters. Messages sent straight to the window with
 * SendMessageW are handled before the call returns. Real input from SendInput must first pass
 * through the message pump, which callsArriving waits on. HeldKeys fakes modifier state for the
 * length of a scope, MenuRobot drives popup menus from another thread, and the last test checks
 * OLE setup per thread without the window fixture.
 */
#include "gui/platform/win32/Win32Window.h"

#include <ole2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gui/Win32TestHost.h"

namespace tolvaren::testing {
namespace {

using platform::createPlatformWindow;
using platform::MenuItem;
using platform::PlatformWindow;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::string mouse(const char* kind, int x, int y, long buttons)
{
    char text[64];
    // %#lx writes the buttons in hex with a 0x prefix, except that zero prints as a bare 0.
    std::snprintf(text, sizeof text, "%s %d,%d %#lx", kind, x, y, buttons);
    return text;
}

std::string key(VstInt32 character, int virt, int modifier)
{
    char text[64];
    std::snprintf(text, sizeof text, "key %#x virt %d mod %d", static_cast<unsigned>(character), virt,
                  modifier);
    return text;
}

// Every call the window makes, in order, as readable lines.
class RecordingEvents : public platform::PlatformEvents {
public:
    void platformMouseDown(CPoint where, long buttons) override { add(mouse("down", where.h, where.v, buttons)); }
    void platformMouseMoved(CPoint where, long buttons) override { add(mouse("moved", where.h, where.v, buttons)); }
    void platformMouseUp(CPoint where, long buttons) override { add(mouse("up", where.h, where.v, buttons)); }
    void platformWheel(CPoint where, float distance, long buttons) override
    {
        char text[64];
        std::snprintf(text, sizeof text, " distance %.2f", distance);
        add(mouse("wheel", where.h, where.v, buttons) + text);
    }
    bool platformKeyDown(const VstKeyCode& code) override
    {
        add(key(code.character, code.virt, code.modifier));
        // Every key is claimed as handled.
        return true;
    }
    void platformFocusLost() override { add("focus lost"); }
    void platformCaptureLost() override { add("capture lost"); }
    void platformPaste(const std::string& text) override { add("paste " + text); }

    std::vector<std::string> take()
    {
        // Hands over the calls recorded so far and leaves the record empty for the next step.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    void add(std::string call) { calls.push_back(std::move(call)); }
    std::vector<std::string> calls;
};

// Holds a modifier key down in this thread's keyboard state, which is what the window asks.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        // The real state is saved here and restored by the destructor, so a test leaves the
        // keyboard state as it found it.
        GetKeyboardState(saved);
        BYTE state[256];
        std::copy(saved, saved + 256, state);
        for (int key : keys)
            state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved); }

private:
    BYTE saved[256];
};

std::wstring classOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

bool classRegistered(const std::wstring& name)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // Looks the class up in the program's module, the one moduleHandle answers.
    return GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &info);
}

class Win32WindowTest : public Win32HostTest {
protected:
    void SetUp() override
    {
        Win32HostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // events is declared before window, so as a member it outlives the window that reports to
        // it.
        window = createPlatformWindow(parent, kWidth, kHeight, events);
        ASSERT_TRUE(window);
        child = static_cast<HWND>(window->nativeHandle());
        pump();
    }

    void TearDown() override
    {
        // The window goes before the host's TearDown destroys its parent.
        window.reset();
        Win32HostTest::TearDown();
    }

    std::vector<uint32_t> screen() { return screenOf(child, kWidth, kHeight); }

    // The calls that real input makes, once count have come or the wait is over.
    std::vector<std::string> callsArriving(size_t count)
    {
        std::vector<std::string> seen;
        pumpUntil([&] {
            for (std::string& call : events.take())
                seen.push_back(std::move(call));
            // Calls from every round are kept, so nothing arriving between rounds is lost; on
            // timeout the partial list is returned for the comparison to show.
            return seen.size() >= count;
        });
        return seen;
    }

    LRESULT send(UINT message, WPARAM wParam, int x, int y)
    {
        // MAKELPARAM packs the coordinates as 16-bit words, so -5 travels as a word the window
        // must read back as a signed value.
        return SendMessageW(child, message, wParam, MAKELPARAM(x, y));
    }

    RecordingEvents events;
    std::unique_ptr<PlatformWindow> window;
    HWND child = nullptr;
};

TEST_F(Win32WindowTest, IsAVisibleChildOfTheHostWindowWithTheFrameSize)
{
    EXPECT_EQ(GetParent(child), parent);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    EXPECT_TRUE((style & WS_CHILD) && (style & WS_VISIBLE));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    // CS_DBLCLKS makes the system turn a quick second click into a double-click message.
    EXPECT_TRUE(GetClassLongPtrW(child, GCL_STYLE) & CS_DBLCLKS);
}

TEST_F(Win32WindowTest, NoWindowWithoutAUsableParentAndNoClassLeftBehind)
{
    const std::wstring name = classOf(child);
    // Destroying the only window of the class unregisters the class.
    window.reset();
    EXPECT_FALSE(classRegistered(name));

    // A handle to a window that is already destroyed, which must be refused as a parent.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(createPlatformWindow(nullptr, kWidth, kHeight, events));
    EXPECT_FALSE(createPlatformWindow(gone, kWidth, kHeight, events));
    // A zero width is refused as well, and none of the failed attempts leaves a class registered.
    EXPECT_FALSE(createPlatformWindow(parent, 0, kHeight, events));
    EXPECT_FALSE(classRegistered(name));
}

TEST_F(Win32WindowTest, ClassLivesAsLongAsAnyWindowOfIt)
{
    // Both windows share one class, which stays registered after the first window goes and is
    // unregistered with the last.
    auto second = createPlatformWindow(parent, kWidth, kHeight, events);
    ASSERT_TRUE(second);
    const std::wstring name = classOf(child);
    EXPECT_EQ(classOf(static_cast<HWND>(second->nativeHandle())), name);
    window.reset();
    EXPECT_TRUE(classRegistered(name));
    second.reset();
    EXPECT_FALSE(classRegistered(name));
}

TEST_F(Win32WindowTest, HostDestroyingItsWindowFirstLeavesACleanClose)
{
    const std::wstring name = classOf(child);
    // Destroying the parent destroys the child with it, while the PlatformWindow object lives on.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));

    std::vector<uint32_t> frame(kWidth * kHeight, 0xFF123456);
    // Every call on the dead window returns without effect and without events, and the menu
    // answers -1, as for no choice.
    window->present({frame.data(), kWidth, kHeight}, {0, 0, kWidth, kHeight});
    window->setMouseCapture(true);
    window->setKeyboardFocus(true);
    EXPECT_EQ(window->popupMenu({{"Only", false}}, 0, {1, 1}), -1);
    window.reset();
    EXPECT_FALSE(classRegistered(name));
    EXPECT_TRUE(events.take().empty());
}

TEST_F(Win32WindowTest, PresentShowsTheAreaOfTheBuffer)
{
    std::vector<uint32_t> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | ((x + y) & 1 ? 0xC0 : 0x30);
    window->present({frame.data(), kWidth, kHeight}, {0, 0, kWidth, kHeight});
    // The screen copy has no top byte, so the expected pixels drop it too.
    std::vector<uint32_t> expected(frame);
    for (uint32_t& pixel : expected)
        pixel &= 0xFFFFFF;
    ASSERT_EQ(screen(), expected);

    // Only the area moves to the screen, even when the whole window repaints later.
    const CRect area{10, 5, 30, 40};
    std::fill(frame.begin(), frame.end(), 0xFF2040E0u);
    window->present({frame.data(), kWidth, kHeight}, area);
    // Invalidating the whole window checks that a later repaint keeps the pixels outside the
    // presented area.
    InvalidateRect(child, nullptr, FALSE);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            expected[y * kWidth + x] = 0x2040E0;
    EXPECT_EQ(screen(), expected);

    // Areas reaching past the window or the buffer are cut to both.
    std::fill(frame.begin(), frame.end(), 0xFF00FF00u);
    // The buffer claims half the window's width, so the area clips to columns 0 to 31 of all 48
    // rows, and the right half keeps its earlier colour.
    window->present({frame.data(), kWidth / 2, kHeight}, {-20, -20, kWidth + 20, kHeight + 20});
    InvalidateRect(child, nullptr, FALSE);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            expected[y * kWidth + x] = 0x00FF00;
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(printOf(child, kWidth, kHeight), expected) << "what PrintWindow draws";
}

TEST_F(Win32WindowTest, MouseMessagesArriveWithPositionAndFlags)
{
    struct Case {
        UINT message;
        WPARAM keys;
        int x, y;
        std::vector<std::string> calls;
    };
    // A move with no button down makes no call; an up reports the buttons still held after it, so
    // a middle-button up with the right button held gives kRButton; a double-click message arrives
    // as a down with kDoubleClick.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 20, {mouse("down", 10, 20, kLButton | kShift)}},
        {WM_MOUSEMOVE, MK_LBUTTON, -5, 70, {mouse("moved", -5, 70, kLButton)}},
        {WM_MOUSEMOVE, 0, 3, 4, {}},
        {WM_LBUTTONUP, MK_SHIFT, 11, 21, {mouse("up", 11, 21, kShift)}},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 1, 2, {mouse("down", 1, 2, kRButton | kControl)}},
        {WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, 6, 7, {mouse("moved", 6, 7, kRButton | kMButton)}},
        {WM_MBUTTONUP, MK_RBUTTON, 6, 7, {mouse("up", 6, 7, kRButton)}},
        {WM_RBUTTONUP, 0, 6, 7, {mouse("up", 6, 7, 0)}},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 30, 31, {mouse("down", 30, 31, kLButton | kDoubleClick)}},
        {WM_MBUTTONDOWN, MK_MBUTTON, 0, 0, {mouse("down", 0, 0, kMButton)}},
    };
    for (const Case& c : cases) {
        send(c.message, c.keys, c.x, c.y);
        EXPECT_EQ(events.take(), c.calls) << "message " << std::hex << c.message << " keys " << c.keys;
    }

    // Alt is not among a mouse message's flags, so it comes from the keyboard state that HeldKeys
    // sets.
    HeldKeys alt{VK_MENU};
    send(WM_LBUTTONDOWN, MK_LBUTTON, 2, 3);
    EXPECT_EQ(events.take(), std::vector<std::string>{mouse("down", 2, 3, kLButton | kAlt)});
}

TEST_F(Win32WindowTest, WheelArrivesAtTheClientPositionInNotches)
{
    POINT onScreen{7, 9};
    ClientToScreen(child, &onScreen);
    // The wheel message carries screen coordinates, here those of client point 7,9, and a signed
    // 16-bit delta in the high word; the distance is the delta over WHEEL_DELTA, so -240 gives
    // -2.00 and 60 gives 0.50.
    SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-2 * WHEEL_DELTA)),
                 MAKELPARAM(onScreen.x, onScreen.y));
    SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), MAKELPARAM(onScreen.x, onScreen.y));
    EXPECT_EQ(events.take(), (std::vector<std::string>{mouse("wheel", 7, 9, kShift) + " distance -2.00",
                                                       mouse("wheel", 7, 9, 0) + " distance 0.50"}));
}

TEST_F(Win32WindowTest, MouseCaptureFollowsTheFrame)
{
    window->setMouseCapture(true);
    EXPECT_EQ(GetCapture(), child);
    window->setMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(events.take(), std::vector<std::string>{}) << "our own release breaks no drag";

    // Another window taking the mouse mid-drag (the system switching windows) ends the drag.
    window->setMouseCapture(true);
    // Another window taking the capture while the frame holds it is reported once, as capture
    // lost.
    SetCapture(parent);
    EXPECT_EQ(events.take(), std::vector<std::string>{"capture lost"});
    // Releases the parent's capture so it does not carry into the next test.
    ReleaseCapture();
}

TEST_F(Win32WindowTest, RealClicksReachTheWindowAndTheSecondIsADoubleClick)
{
    mouseTo(child, 12, 13);
    // Two clicks at the same spot within the double-click time: the second press arrives as a
    // double-click.
    for (int click = 0; click < 2; ++click) {
        mouseButton(MOUSEEVENTF_LEFTDOWN);
        mouseButton(MOUSEEVENTF_LEFTUP);
    }
    const std::vector<std::string> expected{mouse("down", 12, 13, kLButton), mouse("up", 12, 13, 0),
                                            mouse("down", 12, 13, kLButton | kDoubleClick),
                                            mouse("up", 12, 13, 0)};
    EXPECT_EQ(callsArriving(expected.size()), expected);
}

TEST_F(Win32WindowTest, KeysAndCharactersBecomeVstKeyCodes)
{
    struct Case {
        UINT message;
        WPARAM code;
        std::vector<std::string> calls;
    };
    // Navigation and editing keys come through key-down as virtual codes, while F1 and letters
    // give nothing there and letters come through WM_CHAR. A high surrogate waits for its low
    // half, so 0xD83C then 0xDFB9 give (0x3C << 10) + 0x3B9 + 0x10000 = 0x1F3B9. A low half with
    // no high half before it is dropped, as is a high half followed by an ordinary character,
    // which still arrives. Control characters sent as WM_CHAR give nothing.
    const Case cases[] = {
        {WM_KEYDOWN, VK_LEFT, {key(0, VKEY_LEFT, 0)}},
        {WM_KEYDOWN, VK_UP, {key(0, VKEY_UP, 0)}},
        {WM_KEYDOWN, VK_RIGHT, {key(0, VKEY_RIGHT, 0)}},
        {WM_KEYDOWN, VK_DOWN, {key(0, VKEY_DOWN, 0)}},
        {WM_KEYDOWN, VK_HOME, {key(0, VKEY_HOME, 0)}},
        {WM_KEYDOWN, VK_END, {key(0, VKEY_END, 0)}},
        {WM_KEYDOWN, VK_BACK, {key(0, VKEY_BACK, 0)}},
        {WM_KEYDOWN, VK_DELETE, {key(0, VKEY_DELETE, 0)}},
        {WM_KEYDOWN, VK_RETURN, {key(0, VKEY_RETURN, 0)}},
        {WM_KEYDOWN, VK_ESCAPE, {key(0, VKEY_ESCAPE, 0)}},
        {WM_KEYDOWN, VK_TAB, {key(0, VKEY_TAB, 0)}},
        {WM_SYSKEYDOWN, VK_UP, {key(0, VKEY_UP, 0)}},
        {WM_KEYDOWN, VK_F1, {}},
        {WM_KEYDOWN, 'A', {}},
        {WM_CHAR, 'a', {key('a', 0, 0)}},
        {WM_CHAR, 0xE9, {key(0xE9, 0, 0)}},
        {WM_CHAR, 0x266A, {key(0x266A, 0, 0)}},
        {WM_CHAR, 0xD83C, {}},
        {WM_CHAR, 0xDFB9, {key(0x1F3B9, 0, 0)}},
        {WM_CHAR, 0xDFB9, {}},
        {WM_CHAR, 0xD83C, {}},
        {WM_CHAR, 'b', {key('b', 0, 0)}},
        {WM_CHAR, '\r', {}},
        {WM_CHAR, '\b', {}},
        {WM_CHAR, '\t', {}},
        {WM_CHAR, 0x1B, {}},
        {WM_CHAR, 0x01, {}},
        {WM_CHAR, 0x7F, {}},
    };
    for (const Case& c : cases) {
        SendMessageW(child, c.message, c.code, 0);
        EXPECT_EQ(events.take(), c.calls) << "message " << std::hex << c.message << " code " << c.code;
    }

    // With Shift, Control and Alt held, both a key and a character carry all three modifiers.
    HeldKeys held{VK_SHIFT, VK_CONTROL, VK_MENU};
    SendMessageW(child, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(child, WM_CHAR, 'Z', 0);
    const int all = MODIFIER_SHIFT | MODIFIER_CONTROL | MODIFIER_ALTERNATE;
    EXPECT_EQ(events.take(), (std::vector<std::string>{key(0, VKEY_RIGHT, all), key('Z', 0, all)}));
}

// Ctrl with a letter is a command, not the letter nor its control character; with Alt too it is
// AltGr, which types characters.
TEST_F(Win32WindowTest, CtrlWithALetterComesAsACommand)
{
    {
        HeldKeys held{VK_CONTROL};
        // The key-down gives lower-case 'a' with Control, and the 0x01 that follows as WM_CHAR is
        // dropped.
        SendMessageW(child, WM_KEYDOWN, 'A', 0);
        SendMessageW(child, WM_CHAR, 0x01, 0);
        SendMessageW(child, WM_KEYDOWN, VK_F1, 0);
    }
    EXPECT_EQ(events.take(), std::vector<std::string>{key('a', 0, MODIFIER_CONTROL)});
    HeldKeys held{VK_CONTROL, VK_MENU};
    // With Alt added, the key-down of Q gives nothing and the character '@' arrives carrying both
    // modifiers.
    SendMessageW(child, WM_KEYDOWN, 'Q', 0);
    SendMessageW(child, WM_CHAR, '@', 0);
    EXPECT_EQ(events.take(), std::vector<std::string>{key('@', 0, MODIFIER_CONTROL | MODIFIER_ALTERNATE)});
}

TEST_F(Win32WindowTest, CopyAndPasteUseTheSystemClipboard)
{
    // The narrow string reaches the clipboard as the wide text it is compared with below.
    window->copyToClipboard("Grand \xC3\xA9");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), L"Grand \u00E9");
    GlobalUnlock(data);

    const wchar_t other[] = L"Upright \u266A";
    // The size includes the terminating null that CF_UNICODETEXT needs; once SetClipboardData
    // succeeds, the system owns the memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof other);
    std::memcpy(GlobalLock(memory), other, sizeof other);
    GlobalUnlock(memory);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // The paste reaches the events during this call, as narrow text.
    window->requestPaste();
    EXPECT_EQ(events.take(), std::vector<std::string>{"paste Upright \xE2\x99\xAA"});
}

TEST_F(Win32WindowTest, KeyboardFocusIsTakenAndGivenBack)
{
    window->setKeyboardFocus(true);
    EXPECT_EQ(GetFocus(), child);
    window->setKeyboardFocus(false);
    // Giving the keyboard up hands it to the parent, and that is not reported as focus lost.
    EXPECT_EQ(GetFocus(), parent);
    EXPECT_TRUE(events.take().empty()) << "handing the keyboard back is no loss to report";

    window->setKeyboardFocus(true);
    // Focus taken by another window is reported.
    SetFocus(parent);
    EXPECT_EQ(events.take(), std::vector<std::string>{"focus lost"});

    // Closing while typing gives the keyboard back too.
    window->setKeyboardFocus(true);
    // Destroying the window while it has the focus hands the focus to the parent.
    window.reset();
    EXPECT_EQ(GetFocus(), parent);
}

TEST_F(Win32WindowTest, TypedKeysReachTheFocusedWindow)
{
    window->setKeyboardFocus(true);
    // Real keystrokes, sent after focus has moved to the window, reach it as characters and
    // virtual keys.
    typeText(L"\u00E9x");
    typeKey(VK_BACK);
    typeKey(VK_LEFT);
    const std::vector<std::string> expected{key(0xE9, 0, 0), key('x', 0, 0), key(0, VKEY_BACK, 0),
                                            key(0, VKEY_LEFT, 0)};
    EXPECT_EQ(callsArriving(expected.size()), expected);
}

TEST_F(Win32WindowTest, PopupMenuShowsItsItemsInColumnsAtThePosition)
{
    // Items marked true are separators, and each item after a separator begins a new column.
    const std::vector<MenuItem> items{{"Save", false},   {"Load", false}, {"", true},
                                      {"Fl\xC3\xBCgel", false}, {"Keys & Hammers", false},
                                      {"", true},        {"Last", false}};
    MenuVisit visit;
    int choice = 0;
    {
        MenuRobot robot(visit, {VK_ESCAPE});
        // popupMenu runs the menu modally and returns once Escape closes it; the robot is
        // destroyed right after, joining its thread.
        choice = window->popupMenu(items, 3, {20, 30});
    }
    EXPECT_EQ(choice, -1);
    ASSERT_TRUE(visit.shown);
    POINT expected{20, 30};
    ClientToScreen(child, &expected);
    EXPECT_EQ(visit.corner.x, expected.x);
    EXPECT_EQ(visit.corner.y, expected.y);
    EXPECT_EQ(visit.titles,
              (std::vector<std::wstring>{L"Save", L"Load", L"", L"Fl\u00FCgel", L"Keys && Hammers", L"", L"Last"}));
    // Each id is the item's index plus one, with separators counted.
    EXPECT_EQ(visit.ids, (std::vector<UINT>{1, 2, 3, 4, 5, 6, 7}));
    const std::vector<UINT> types{MFT_STRING,
                                  MFT_STRING,
                                  MFT_SEPARATOR,
                                  MFT_STRING | MFT_MENUBARBREAK,
                                  MFT_STRING,
                                  MFT_SEPARATOR,
                                  MFT_STRING | MFT_MENUBARBREAK};
    EXPECT_EQ(visit.types, types);
}

TEST_F(Win32WindowTest, PopupMenuAnswersTheChosenIndexPastSeparators)
{
    // Three downs go to Save, Grand and Bright, passing the separator, and the answer is Bright's
    // index in the caller's list, separators counted, so 3.
    const std::vector<MenuItem> items{{"Save", false}, {"", true}, {"Grand", false}, {"Bright", false}};
    MenuVisit visit;
    int choice = -1;
    {
        MenuRobot robot(visit, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
        choice = window->popupMenu(items, 0, {0, 0});
    }
    ASSERT_TRUE(visit.shown);
    EXPECT_EQ(choice, 3);
    // An empty list answers -1.
    EXPECT_EQ(window->popupMenu({}, 0, {0, 0}), -1);
}

TEST_F(Win32WindowTest, PopupMenuEndedByTheSystemAnswersNothing)
{
    MenuVisit visit;
    int choice = 0;
    {
        MenuRobot robot(visit, {VK_DOWN});
        // A timer on this thread ends the menu after 300 ms, as the system might, while the
        // robot's single down chooses nothing.
        const auto ending = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
        choice = window->popupMenu({{"Save", false}, {"Load", false}}, 0, {5, 5});
        // Killed before the robot joins, whose destructor then kills its own ten-second timer.
        KillTimer(nullptr, ending);
    }
    EXPECT_TRUE(visit.shown);
    EXPECT_EQ(choice, -1);
}

// OLE is set up per thread and counted; runs on threads of its own to leave this one as it was.
TEST(Win32EditorThread, OleIsSetUpForTheEditorAndUndoneOnlyWhereItWasDone)
{
    std::thread([] {
        // After the editor's setup the thread is already in an apartment of another mode, so a
        // multithreaded init fails with RPC_E_CHANGED_MODE.
        platform::initializeEditorThread();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        platform::releaseEditorThread();
        // After the release the thread can enter the multithreaded apartment afresh, which shows
        // the editor's init was undone.
        const HRESULT afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(afterwards, S_OK) << "the editor's OLE stays behind";
        if (SUCCEEDED(afterwards))
            CoUninitialize();
    }).join();

    // A host thread already in the multithreaded apartment keeps it after an editor came and went.
    std::thread([] {
        // The host's own init answers S_OK because the thread is new.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        platform::initializeEditorThread();
        platform::releaseEditorThread();
        const HRESULT still = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // S_FALSE means the thread was still initialised, so two uninits follow: one for this call
        // and one for the host's.
        EXPECT_EQ(still, S_FALSE) << "the host's apartment was taken away";
        if (SUCCEEDED(still))
            CoUninitialize();
        CoUninitialize();
    }).join();
}

}  // namespace
}  // namespace tolvaren::testing
