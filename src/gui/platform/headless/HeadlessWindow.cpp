/*
 * Implements the back end without a screen. Each window registers itself on its HeadlessParent. It
 * copies presented areas into its own screen vector, and it answers popup menus and pastes from
 * the parent's scripted state. It also turns a test's clicks, drags, wheel turns, keys and typed
 * text into the PlatformEvents calls a real back end would make.
 */
#include "gui/platform/headless/HeadlessWindow.h"

namespace platform {

HeadlessWindow::HeadlessWindow(HeadlessParent& parent, int width, int height,
                               PlatformEvents& events)
    : parent(parent),
      width(width),
      height(height),
      events(events),
      screen(static_cast<size_t>(width) * height, 0)
{
    parent.window = this;
}

HeadlessWindow::~HeadlessWindow()
{
    // Clears the parent's pointer only while it still names this window, so a newer window made on
    // the same parent stays registered.
    if (parent.window == this)
        parent.window = nullptr;
}

void HeadlessWindow::resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    // The old picture is dropped: every pixel is zero until the next present.
    screen.assign(static_cast<size_t>(width) * height, 0);
}

void HeadlessWindow::present(const PixelBuffer& buffer, const CRect& area)
{
    // Clipped to the window, so an area such as {-5,0,10,10} on a 100×100 window copies and counts
    // only 10×10 pixels; the buffer is read at the same x and y with its own row width.
    CRect visible = area.intersected({0, 0, width, height});
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
            screen[static_cast<size_t>(y) * width + x] =
                buffer.pixels[static_cast<size_t>(y) * buffer.width + x];
    if (!visible.isEmpty())
        presentedPixels += static_cast<long long>(visible.width()) * visible.height();
}

int HeadlessWindow::popupMenu(const std::vector<MenuItem>& items, int itemsPerColumn, CPoint)
{
    parent.lastMenu = items;
    parent.lastMenuItemsPerColumn = itemsPerColumn;
    ++parent.menusShown;
    // The menu is recorded and counted even when no answer is scripted; then it counts as
    // dismissed.
    if (parent.menuChoices.empty())
        return -1;
    int choice = parent.menuChoices.front();
    parent.menuChoices.pop_front();
    return choice;
}

void HeadlessWindow::requestPaste()
{
    // An empty clipboard delivers nothing, as a platform does when the clipboard holds no text.
    if (!parent.clipboard.empty())
        events.platformPaste(parent.clipboard);
}

void HeadlessWindow::click(int x, int y, long buttons)
{
    mouseDown(x, y, buttons);
    // The release carries only the modifiers, since a release reports the buttons still held after
    // it.
    mouseUp(x, y, buttons & ~(kLButton | kMButton | kRButton));
}

void HeadlessWindow::drag(int fromX, int fromY, int toX, int toY, long buttons)
{
    mouseDown(fromX, fromY, buttons);
    mouseMoved(toX, toY, buttons);
    mouseUp(toX, toY, buttons & ~(kLButton | kMButton | kRButton));
}

void HeadlessWindow::wheel(int x, int y, float distance, long buttons)
{
    events.platformWheel({x, y}, distance, buttons);
}

bool HeadlessWindow::key(unsigned char virt, unsigned char modifier)
{
    VstKeyCode code{0, virt, modifier};
    return events.platformKeyDown(code);
}

void HeadlessWindow::type(const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        // One code point from UTF-8; a stray continuation byte stands for itself.
        VstInt32 codePoint = *bytes++;
        // The lead byte gives the count of continuation bytes, and the mask keeps its payload
        // bits: 0xE2 gives following 2 and mask 0x3F >> 2 = 0x0F, keeping 0x2.
        int following = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
        if (following)
            codePoint &= 0x3F >> following;
        // Stops at a byte that is no continuation, leaving it to start the next code point; a
        // cut-short sequence is sent with the bits gathered so far.
        for (; following > 0 && (*bytes & 0xC0) == 0x80; --following)
            codePoint = (codePoint << 6) | (*bytes++ & 0x3F);
        VstKeyCode code{codePoint, 0, 0};
        events.platformKeyDown(code);
    }
}

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEvents& events)
{
    // The parent is taken to be a HeadlessParent; null makes no window.
    if (!parent)
        return nullptr;
    return std::make_unique<HeadlessWindow>(*static_cast<HeadlessParent*>(parent), width, height,
                                            events);
}

float systemScale(void* parent)
{
    return parent ? static_cast<HeadlessParent*>(parent)->systemScale : 1.0f;
}

void initializeEditorThread() {}
void releaseEditorThread() {}

}  // namespace platform
