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

    void resize(int newWidth, int newHeight) override;
    void present(const PixelBuffer& buffer, const CRect& area) override;
    void pumpEvents() override {}
    void setMouseCapture(bool capture) override;
    void setKeyboardFocus(bool focus) override;
    int popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where) override;
    void* nativeHandle() override { return window; }
    void copyToClipboard(const std::string& text) override;
    void requestPaste() override;

private:
    Win32Window(int width, int height, PlatformEvents& events);
    bool open(HWND parent);
    // The DIB section the window is painted from, at the window's size.
    bool makePixels();

    // One message being handled; set when the window is deleted from inside a call the message
    // made into the frame (the host may close the editor from there), so that nothing of the
    // window is touched afterwards.
    struct Call {
        bool windowDeleted = false;
        Call* outer = nullptr;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    // The answer to a message, or -1 where the default procedure answers (no message handled
    // here answers -1).
    LRESULT respond(Call& call, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC target, const RECT& area);
    bool character(WPARAM unit);
    static constexpr LRESULT kDefaultAnswer = -1;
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
    // The innermost message being handled, or null.
    Call* currentCall = nullptr;
};

}  // namespace platform
