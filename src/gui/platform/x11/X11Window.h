// The frame's window on an X server: a child of the host's window on the connection the windows
// of its thread share, drawn from the frame's pixel buffer, its input read at the editor's idle.
// The receiver of its events may destroy it from inside any of them.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "gui/platform/Platform.h"
#include "gui/platform/x11/X11Clipboard.h"
#include "gui/platform/x11/KeyComposer.h"
#include "gui/platform/x11/X11Connection.h"
#include "gui/platform/x11/X11Menu.h"
#include "gui/platform/x11/X11Surface.h"

namespace platform {

class X11Window : public PlatformWindow {
public:
    // Answers null when there is no display or the parent is not a window on it.
    static std::unique_ptr<X11Window> create(Window parent, int width, int height,
                                             PlatformEvents& events);
    ~X11Window() override;

    void resize(int newWidth, int newHeight) override;
    void present(const PixelBuffer& buffer, const CRect& area) override;
    void pumpEvents() override;
    void setMouseCapture(bool capture) override;
    void setKeyboardFocus(bool focus) override;
    int popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where) override;
    void* nativeHandle() override;
    void copyToClipboard(const std::string& text) override;
    void requestPaste() override;

private:
    X11Window(std::shared_ptr<X11Connection> connection, int width, int height,
              PlatformEvents& events);
    bool open(Window parentWindow);
    // Gone with the host's window, or with the connection.
    bool gone() const { return destroyed || connection->lost(); }
    void handleEvent(XEvent& event, CRect& exposed);
    void handleButtonPress(const XButtonEvent& press);
    void handleKeyPress(XKeyEvent& press);
    void selectInput(bool keys);
    void giveFocusBack();
    void putArea(const CRect& area);

    // Shared with the thread's other windows; it closes with the last of them.
    std::shared_ptr<X11Connection> connection;
    Display* display;
    // Cleared when the window is destroyed, for a pump that called out to the receiver.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Window parent = None;
    Window window = None;
    int width;
    int height;
    PlatformEvents& events;

    MenuVisual look{};
    bool ownColormap = false;
    GC gc = nullptr;
    X11Surface surface;
    PixelBuffer lastBuffer{nullptr, 0, 0};
    // Set once the server reports our window gone (the host destroyed its own first).
    bool destroyed = false;

    bool mouseCaptured = false;
    bool focusTaken = false;
    // Where the keyboard was before we took it, to give it back.
    Window focusBefore = None;
    KeyComposer composer;
    // Made with the window.
    std::optional<X11Clipboard> clipboard;

    // The last press, to tell a double click.
    Time lastPressTime = 0;
    unsigned lastPressButton = 0;
    CPoint lastPressWhere;
};

}  // namespace platform
