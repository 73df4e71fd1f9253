// The window's clipboard: the system's, as UTF-16 text.
#include <cstring>
#include <string>

#include "gui/platform/win32/Win32Window.h"

namespace platform {

void Win32Window::copyToClipboard(const std::string& text)
{
    if (!window)
        return;
    // This first call only measures the UTF-16 length; zero units for non-empty text means the
    // conversion failed, while empty text still copies an empty string.
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units < 0 || (units == 0 && !text.empty()))
        return;
    // The system owns the memory once SetClipboardData took it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (static_cast<size_t>(units) + 1) * sizeof(wchar_t));
    if (!memory)
        return;
    auto* wide = static_cast<wchar_t*>(GlobalLock(memory));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide, units);
    // The extra unit allocated above holds the terminator that CF_UNICODETEXT text needs.
    wide[units] = 0;
    GlobalUnlock(memory);
    if (OpenClipboard(window)) {
        EmptyClipboard();
        if (SetClipboardData(CF_UNICODETEXT, memory))
            memory = nullptr;
        CloseClipboard();
    }
    // Still set only when the clipboard could not be opened or refused the data, so this never
    // frees memory the system took.
    if (memory)
        GlobalFree(memory);
}

void Win32Window::requestPaste()
{
    if (!window || !OpenClipboard(window))
        return;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The length is bounded by the block's size, so text without a terminator is not read
            // past its end.
            const int length = static_cast<int>(wcsnlen(wide, GlobalSize(data) / sizeof(wchar_t)));
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
            if (bytes > 0) {
                text.resize(static_cast<size_t>(bytes));
                WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), bytes, nullptr, nullptr);
            }
            GlobalUnlock(data);
        }
    }
    // Closed before the paste is delivered, so the handler never runs while the clipboard is held
    // open.
    CloseClipboard();
    if (!text.empty())
        events.platformPaste(text);
}

}  // namespace platform
