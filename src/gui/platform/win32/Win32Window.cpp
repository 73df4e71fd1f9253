#include "gui/platform/win32/Win32Window.h"

#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "host/ModuleHandle.h"

namespace platform {

namespace {

// One window class for all of this library's windows, registered under a name that carries the
// module handle, so two copies of the plug-in in one host never share a window procedure.
std::mutex classLock;
int classUsers = 0;
std::wstring className;

HINSTANCE libraryInstance() { return static_cast<HINSTANCE>(tolvaren::moduleHandle()); }

const wchar_t* takeWindowClass(WNDPROC procedure)
{
    std::lock_guard<std::mutex> lock(classLock);
    if (classUsers == 0) {
        className = L"TolvarenFrame" + std::to_wstring(reinterpret_cast<uintptr_t>(libraryInstance()));
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = libraryInstance();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = className.c_str();
        // A window that outlived its editor on another thread keeps the class alive; it is ours.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
    }
    ++classUsers;
    return className.c_str();
}

void releaseWindowClass()
{
    std::lock_guard<std::mutex> lock(classLock);
    if (--classUsers == 0)
        UnregisterClassW(className.c_str(), libraryInstance());
}

long mouseButtons(WPARAM keys)
{
    long buttons = 0;
    if (keys & MK_LBUTTON)
        buttons |= kLButton;
    if (keys & MK_MBUTTON)
        buttons |= kMButton;
    if (keys & MK_RBUTTON)
        buttons |= kRButton;
    if (keys & MK_SHIFT)
        buttons |= kShift;
    if (keys & MK_CONTROL)
        buttons |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        buttons |= kAlt;
    return buttons;
}

unsigned char keyModifiers()
{
    unsigned char modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= MODIFIER_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= MODIFIER_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= MODIFIER_ALTERNATE;
    return modifiers;
}

unsigned char virtualKey(WPARAM key)
{
    switch (key) {
    case VK_LEFT: return VKEY_LEFT;
    case VK_UP: return VKEY_UP;
    case VK_RIGHT: return VKEY_RIGHT;
    case VK_DOWN: return VKEY_DOWN;
    case VK_HOME: return VKEY_HOME;
    case VK_END: return VKEY_END;
    case VK_BACK: return VKEY_BACK;
    case VK_DELETE: return VKEY_DELETE;
    case VK_RETURN: return VKEY_RETURN;
    case VK_ESCAPE: return VKEY_ESCAPE;
    case VK_TAB: return VKEY_TAB;
    default: return 0;
    }
}

constexpr long kAnyButton = kLButton | kMButton | kRButton;

}  // namespace

Win32Window::Win32Window(int width, int height, PlatformEvents& events)
    : width(width), height(height), events(events)
{
}

std::unique_ptr<Win32Window> Win32Window::create(HWND parent, int width, int height,
                                                 PlatformEvents& events)
{
    if (!parent || !IsWindow(parent) || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<Win32Window> self(new (std::nothrow) Win32Window(width, height, events));
    if (!self || !self->open(parent))
        return nullptr;
    return self;
}

bool Win32Window::makePixels()
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // rows from the top, as the frame draws them
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made || !bits) {
        if (made)
            DeleteObject(made);
        return false;
    }
    if (!memoryDC && !(memoryDC = CreateCompatibleDC(nullptr))) {
        DeleteObject(made);
        return false;
    }
    HGDIOBJ before = SelectObject(memoryDC, made);
    if (!memoryDCBitmap)
        memoryDCBitmap = before;
    if (pixels)
        DeleteObject(pixels);
    pixels = made;
    pixelBits = static_cast<uint32_t*>(bits);
    return true;
}

void Win32Window::resize(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        return;
    const int oldWidth = width;
    const int oldHeight = height;
    width = newWidth;
    height = newHeight;
    // GDI may still be reading the old section for an earlier blit.
    GdiFlush();
    if (!makePixels()) {
        width = oldWidth;
        height = oldHeight;
        return;
    }
    if (window)
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::open(HWND parent)
{
    if (!makePixels())
        return false;

    const wchar_t* name = takeWindowClass(windowProc);
    if (!name)
        return false;
    classTaken = true;
    CreateWindowExW(0, name, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent, nullptr,
                    libraryInstance(), this);
    return window != nullptr;
}

Win32Window::~Win32Window()
{
    for (Call* call = currentCall; call; call = call->outer)
        call->windowDeleted = true;
    // Giving up the capture below is no broken drag to report to a frame that is going.
    dragging = false;
    if (window && IsWindow(window)) {
        if (GetFocus() == window)
            returnFocus();
        if (GetCapture() == window)
            ReleaseCapture();
        // The messages of its destruction no longer reach the frame, which may be half gone.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    window = nullptr;
    if (memoryDC) {
        if (memoryDCBitmap)
            SelectObject(memoryDC, memoryDCBitmap);
        DeleteDC(memoryDC);
    }
    if (pixels)
        DeleteObject(pixels);
    if (classTaken)
        releaseWindowClass();
}

void Win32Window::present(const PixelBuffer& buffer, const CRect& area)
{
    CRect visible = area.intersected(
        {0, 0, std::min(width, buffer.width), std::min(height, buffer.height)});
    if (visible.isEmpty() || !buffer.pixels)
        return;
    // GDI may still be reading the section for an earlier blit.
    GdiFlush();
    const size_t rowBytes = static_cast<size_t>(visible.width()) * sizeof(uint32_t);
    for (int y = visible.top; y < visible.bottom; ++y)
        std::memcpy(pixelBits + static_cast<size_t>(y) * width + visible.left,
                    buffer.pixels + static_cast<size_t>(y) * buffer.width + visible.left, rowBytes);
    if (window) {
        RECT changed{visible.left, visible.top, visible.right, visible.bottom};
        InvalidateRect(window, &changed, FALSE);
    }
}

void Win32Window::setMouseCapture(bool capture)
{
    if (!window)
        return;
    dragging = capture;
    if (capture)
        SetCapture(window);
    else if (GetCapture() == window)
        ReleaseCapture();
}

void Win32Window::setKeyboardFocus(bool focus)
{
    if (!window)
        return;
    if (focus) {
        if (GetFocus() != window)
            previousFocus = SetFocus(window);
    } else if (!focusMoving && GetFocus() == window) {
        returnFocus();
    }
}

void Win32Window::returnFocus()
{
    // Back where it was, even to no window at all; to the host's window if that one is gone.
    HWND target = !previousFocus || IsWindow(previousFocus) ? previousFocus : GetParent(window);
    focusMoving = true;
    SetFocus(target);
    focusMoving = false;
    previousFocus = nullptr;
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The host may destroy its window, and ours with it, before it closes the editor.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The host's message loop is no place for an exception of ours.
    try {
        return self->handle(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Win32Window::handle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Call call;
    call.outer = currentCall;
    currentCall = &call;
    const LRESULT answer = respond(call, message, wParam, lParam);
    if (call.windowDeleted)
        return answer == kDefaultAnswer ? 0 : answer;
    currentCall = call.outer;
    return answer == kDefaultAnswer ? DefWindowProcW(handle, message, wParam, lParam) : answer;
}

LRESULT Win32Window::respond(Call& call, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paintArea;
        if (HDC target = BeginPaint(window, &paintArea)) {
            paint(target, paintArea.rcPaint);
            EndPaint(window, &paintArea);
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wParam), RECT{0, 0, width, height});
        return 0;

    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        events.platformMouseDown(where, mouseButtons(wParam));
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        events.platformMouseDown(where, mouseButtons(wParam) | kDoubleClick);
        return 0;
    case WM_MOUSEMOVE:
        if (long buttons = mouseButtons(wParam); buttons & kAnyButton)
            events.platformMouseMoved(where, buttons);
        return 0;
    // A release carries the buttons still held after it, as on the other platforms.
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        events.platformMouseUp(where, mouseButtons(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        POINT onScreen{where.h, where.v};
        ScreenToClient(window, &onScreen);
        events.platformWheel({onScreen.x, onScreen.y},
                             GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<float>(WHEEL_DELTA),
                             mouseButtons(GET_KEYSTATE_WPARAM(wParam)));
        return 0;
    }

    // Hosts whose window is a dialog would otherwise keep Tab, Return and the arrows for
    // themselves while text is typed here.
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (unsigned char virt = virtualKey(wParam)) {
            VstKeyCode key{0, virt, keyModifiers()};
            if (events.platformKeyDown(key))
                return 0;
        } else if (wParam >= 'A' && wParam <= 'Z' && keyModifiers() == MODIFIER_CONTROL) {
            // Ctrl with a letter types a control character, which is no text: the letter
            // itself goes to the window as a command (select all, the clipboard).
            VstKeyCode key{static_cast<VstInt32>(wParam - 'A' + 'a'), 0, MODIFIER_CONTROL};
            if (events.platformKeyDown(key))
                return 0;
        }
        return kDefaultAnswer;
    case WM_CHAR:
        return character(wParam) ? 0 : kDefaultAnswer;
    case WM_CAPTURECHANGED:
        // Our own release clears dragging first; anything else broke the drag.
        if (dragging) {
            dragging = false;
            events.platformCaptureLost();
        }
        return 0;
    case WM_KILLFOCUS:
        if (!focusMoving) {
            focusMoving = true;
            previousFocus = nullptr;
            events.platformFocusLost();
            if (!call.windowDeleted)
                focusMoving = false;
        }
        return 0;
    }
    return kDefaultAnswer;
}

void Win32Window::paint(HDC target, const RECT& area)
{
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memoryDC,
           area.left, area.top, SRCCOPY);
}

bool Win32Window::character(WPARAM unit)
{
    const auto codeUnit = static_cast<wchar_t>(unit);
    if (IS_HIGH_SURROGATE(codeUnit)) {
        highSurrogate = codeUnit;
        return true;
    }
    VstInt32 codePoint = codeUnit;
    if (IS_LOW_SURROGATE(codeUnit)) {
        if (!highSurrogate)
            return false;
        codePoint = 0x10000 + ((highSurrogate - 0xD800) << 10) + (codeUnit - 0xDC00);
    }
    highSurrogate = 0;
    // Return, Tab, Escape and Backspace came as keys already; Ctrl+letter controls are no text.
    if (codePoint < 0x20 || codePoint == 0x7F)
        return false;
    VstKeyCode key{codePoint, 0, keyModifiers()};
    return events.platformKeyDown(key);
}

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEvents& events)
{
    return Win32Window::create(static_cast<HWND>(parent), width, height, events);
}

namespace {

// OLE counts its initialisations per thread; only the ones that succeeded may be undone, or a
// host that set its thread up differently would lose its own. The count sits in a slot of the
// system's that unloading gives back: the runtime's thread_local would tie a record of its own,
// with an event and a copy of the thread's handle, to the host's thread for as long as that
// thread lives, long after the library is gone.
class OleInitializations {
public:
    OleInitializations() : slot(TlsAlloc()) {}
    ~OleInitializations()
    {
        if (slot != TLS_OUT_OF_INDEXES)
            TlsFree(slot);
    }
    OleInitializations(const OleInitializations&) = delete;
    OleInitializations& operator=(const OleInitializations&) = delete;

    bool usable() const { return slot != TLS_OUT_OF_INDEXES; }
    uintptr_t onThisThread() const { return reinterpret_cast<uintptr_t>(TlsGetValue(slot)); }
    void setOnThisThread(uintptr_t count) { TlsSetValue(slot, reinterpret_cast<void*>(count)); }

private:
    DWORD slot;
};

OleInitializations oleInitializations;

}  // namespace

float systemScale(void* parent)
{
    // Windows 10 answers per window, as the host's own awareness of DPI sees it: an unaware
    // host's window is stretched by the system and gets 96.
    using DpiOfWindow = UINT(WINAPI*)(HWND);
    using DpiOfSystem = UINT(WINAPI*)();
    HMODULE user = GetModuleHandleW(L"user32.dll");
    UINT dpi = 0;
    if (parent && IsWindow(static_cast<HWND>(parent))) {
        if (auto ofWindow = reinterpret_cast<DpiOfWindow>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow"))))
            dpi = ofWindow(static_cast<HWND>(parent));
    }
    if (!dpi) {
        if (auto ofSystem = reinterpret_cast<DpiOfSystem>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem"))))
            dpi = ofSystem();
    }
    if (!dpi) {
        HDC screen = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi / 96.0f : 1.0f;
}

void initializeEditorThread()
{
    // Without a slot to count in, what succeeded could not be undone.
    if (oleInitializations.usable() && SUCCEEDED(OleInitialize(nullptr)))
        oleInitializations.setOnThisThread(oleInitializations.onThisThread() + 1);
}

void releaseEditorThread()
{
    if (!oleInitializations.usable())
        return;
    if (uintptr_t count = oleInitializations.onThisThread()) {
        oleInitializations.setOnThisThread(count - 1);
        OleUninitialize();
    }
}

}  // namespace platform
