// The narrow interface between the widget layer and the platform that shows its pixels. The
// frame draws everything into one pixel buffer; a back end only puts that buffer on the screen,
// turns the platform's input into the calls of PlatformEvents and runs the popup menu. Widgets
// never see a platform type. One back end is linked into each program: win32, x11 or headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTypes.h"
#include "host/VstInterface.h"

namespace platform {

// The frame's pixels: rows from the top, each pixel 0xAARRGGBB in a native 32-bit word, which
// is the layout of a Windows DIB section and of a 24-bit TrueColor X image. Opaque throughout.
struct PixelBuffer {
    const uint32_t* pixels;
    int width;
    int height;
};

// What a back end reports. Positions are in the window's pixels (the frame turns them into its
// units); buttons are the kLButton... flags with
// the modifiers held at the time. Key codes use the VST 2.4 virtual keys and modifiers; a typed
// character comes as its Unicode code point in character, with virt 0.
class PlatformEvents {
public:
    virtual ~PlatformEvents() = default;
    virtual void platformMouseDown(CPoint where, long buttons) = 0;
    virtual void platformMouseMoved(CPoint where, long buttons) = 0;
    virtual void platformMouseUp(CPoint where, long buttons) = 0;
    virtual void platformWheel(CPoint where, float distance, long buttons) = 0;
    virtual bool platformKeyDown(const VstKeyCode& key) = 0;
    // The window lost the keyboard (the user clicked into another window).
    virtual void platformFocusLost() = 0;
    // The system took the mouse away during a drag (another window came to the front): no
    // release will come, so the drag ends here.
    virtual void platformCaptureLost() = 0;
    // The clipboard's text, UTF-8, that requestPaste asked for.
    virtual void platformPaste(const std::string& text) = 0;
};

struct MenuItem {
    std::string title;
    bool separator = false;
    // Shown with a check mark: the current one of a choice.
    bool checked = false;
    // Shown greyed and never chosen: a section's heading.
    bool disabled = false;
    // Starts a new column, whatever the count of items per column says.
    bool columnBreak = false;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // The window's pixels per unit of the frame, for what a back end draws of its own (the
    // popup menu on X11).
    void setScale(float pixelsPerUnit) { scale = pixelsPerUnit; }

    // Changes the window's size in pixels; the buffers presented from then on have that size.
    virtual void resize(int width, int height) = 0;

    // Puts the area of the buffer on the screen (at once or at the next paint the platform asks
    // for; the buffer stays valid for the window's life). The back end never draws on its own.
    virtual void present(const PixelBuffer& buffer, const CRect& area) = 0;

    // Delivers the input that has arrived since the last call, without waiting. Back ends whose
    // platform calls them directly (a window procedure) have nothing to do here.
    virtual void pumpEvents() = 0;

    // While set, moves and the release reach this window even outside it (a drag).
    virtual void setMouseCapture(bool capture) = 0;

    // While set, typed keys come to this window (text editing in place).
    virtual void setKeyboardFocus(bool focus) = 0;

    // Shows a popup menu with its top-left corner at where (window pixels) and waits until the user
    // chooses or dismisses it. A new column starts at an item that asks for one and after every
    // itemsPerColumn items of a column (0: no limit). Answers the chosen item's index, or -1.
    virtual int popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where) = 0;

    // The platform window, as an owner for modal dialogs.
    virtual void* nativeHandle() = 0;

    // The system clipboard, as UTF-8 text. A paste answers through PlatformEvents::platformPaste,
    // at once or at a later pump (where the clipboard's owner has to be asked); nothing answers
    // when the clipboard holds no text.
    virtual void copyToClipboard(const std::string& text) = 0;
    virtual void requestPaste() = 0;

protected:
    float scale = 1.0f;
};

// Creates the frame's window as a child of the host's window (an HWND on Windows, an X11 window
// id on Linux, a HeadlessParent in tests). Answers null when the window cannot be made.
std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEvents& events);

// The scale the system asks windows to be drawn at, 1.5 for 150 %: on Windows the DPI of the
// parent window over 96 (the system's without one), on X11 the server's Xft.dpi resource over
// 96 (what desktops set for scaling). 1 where nothing says otherwise.
float systemScale(void* parent);

// Services an editor needs on its thread for its whole life (OLE on Windows).
void initializeEditorThread();
void releaseEditorThread();

}  // namespace platform
