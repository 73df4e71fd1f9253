// The back end without a screen, for tests and benchmarks: a test makes a HeadlessParent, hands
// its address to the editor as the parent window, then drives input through it, scripts the
// answers of popup menus and reads what was presented.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui/platform/Platform.h"

namespace platform {

class HeadlessWindow;

struct HeadlessParent {
    // The open window made on this parent, or null.
    HeadlessWindow* window = nullptr;
    // What the next popup menus answer, in turn; an empty queue dismisses the menu.
    std::deque<int> menuChoices;
    // The last menu shown, as it was shown.
    std::vector<MenuItem> lastMenu;
    // The clipboard that the window's copies write and its pastes read.
    std::string clipboard;
    int lastMenuItemsPerColumn = 0;
    int menusShown = 0;
    // What systemScale answers for this parent.
    float systemScale = 1.0f;
};

class HeadlessWindow : public PlatformWindow {
public:
    HeadlessWindow(HeadlessParent& parent, int width, int height, PlatformEvents& events);
    ~HeadlessWindow() override;

    void resize(int newWidth, int newHeight) override;
    void present(const PixelBuffer& buffer, const CRect& area) override;
    void pumpEvents() override {}
    void setMouseCapture(bool capture) override { mouseCaptured = capture; }
    void setKeyboardFocus(bool focus) override { keyboardFocus = focus; }
    int popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint where) override;
    void* nativeHandle() override { return &parent; }
    void copyToClipboard(const std::string& text) override { parent.clipboard = text; }
    void requestPaste() override;

    // Input as a user would give it.
    void mouseDown(int x, int y, long buttons) { events.platformMouseDown({x, y}, buttons); }
    void mouseMoved(int x, int y, long buttons) { events.platformMouseMoved({x, y}, buttons); }
    void mouseUp(int x, int y, long buttons) { events.platformMouseUp({x, y}, buttons); }
    void click(int x, int y, long buttons = kLButton);
    void drag(int fromX, int fromY, int toX, int toY, long buttons = kLButton);
    void wheel(int x, int y, float distance, long buttons = 0);
    bool key(unsigned char virt, unsigned char modifier = 0);
    // A letter with Ctrl held, as the platforms report it.
    bool control(char letter) { return events.platformKeyDown({letter, 0, MODIFIER_CONTROL}); }
    // Types each character of a UTF-8 text as one key press.
    void type(const char* text);
    void loseFocus() { events.platformFocusLost(); }
    void loseCapture()
    {
        mouseCaptured = false;
        events.platformCaptureLost();
    }

    // What the screen shows: the presented pixels, 0xAARRGGBB.
    uint32_t pixel(int x, int y) const { return screen[static_cast<size_t>(y) * width + x]; }
    const std::vector<uint32_t>& pixels() const { return screen; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Pixels presented since the window opened (a full window counts width × height).
    long long presentedPixels = 0;
    bool mouseCaptured = false;
    bool keyboardFocus = false;

private:
    HeadlessParent& parent;
    int width;
    int height;
    PlatformEvents& events;
    std::vector<uint32_t> screen;
};

}  // namespace platform
