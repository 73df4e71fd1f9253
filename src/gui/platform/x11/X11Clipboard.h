// The CLIPBOARD selection for one window: what it copies it owns and hands out to whoever asks
// while the window lives; a paste asks the owner and the answer arrives as an event later.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace platform {

class X11Clipboard {
public:
    X11Clipboard(Display* display, Window window);

    void copy(const std::string& text);
    // The text at once when this window owns the clipboard; otherwise nothing, and the owner is
    // asked (handle gives the answer).
    std::optional<std::string> requestPaste();
    // Takes the window's selection events; answers the pasted text when a paste arrived.
    std::optional<std::string> handle(const XEvent& event);

private:
    void answerRequest(const XSelectionRequestEvent& request);
    std::optional<std::string> takePaste(const XSelectionEvent& notify);

    Display* display;
    Window window;
    Atom clipboard;
    Atom utf8String;
    Atom targets;
    Atom pasteProperty;
    std::string copied;
    bool owner = false;
};

}  // namespace platform
