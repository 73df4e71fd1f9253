// The frame's window on Windows: a child of the host's window that shows the frame's pixels from
// a DIB section and turns window messages into PlatformEvents.
#pragma once

#include <windows.h>

#include "gui/platform/Platform.h"

namespace platform {

class Win32Window : public PlatformWindow {
public:
    // Null when the parent is not a window or the window or its pixels cannot be made.
    static std::unique_ptr<Win32Window> create(HWND parent, int width, int height,
                                               PlatformEvents& events);
    ~Win32Window() override;

    void present(const PixelBuffer& buffer, const CRect& area) override;
    void pumpEvents() override {}
    void setMouseCapture(bool capture) override;
    void setKeyboardFocus(bool focus) override;
    int popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where) override;
    void* nativeHandle() override { return window; }

private:
    Win32Window(int width, int height, PlatformEvents& events);
    bool open(HWND parent);

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC target, const RECT& area);
    bool character(WPARAM unit);
    void returnFocus();

    int width;
    int height;
    PlatformEvents& events;
    // Null once the window is gone, also when the host destroyed it with its parent.
    HWND window = nullptr;
    bool classTaken = false;
    HDC memoryDC = nullptr;
    HBITMAP pixels = nullptr;
    HGDIOBJ memoryDCBitmap = nullptr;
    uint32_t* pixelBits = nullptr;
    HWND previousFocus = nullptr;
    // Set while the keyboard changes hands: when we give it back, which is no loss the frame must
    // hear of, and while the frame hears of a loss, when it must not move the keyboard again.
    bool focusMoving = false;
    // Between the frame's capture and its release: a drag the system may break.
    bool dragging = false;
    // The first half of a character outside the basic plane, until its second half arrives.
    wchar_t highSurrogate = 0;
};

}  // namespace platform
