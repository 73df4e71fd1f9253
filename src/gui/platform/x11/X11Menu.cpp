#include "gui/platform/x11/X11Menu.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "gui/platform/x11/X11Surface.h"

namespace platform {

namespace {

constexpr int kTextPaddingLeft = 10;
constexpr int kTextPaddingRight = 18;
constexpr int kMinimumColumnWidth = 90;
constexpr int kAverageCharacterWidth = 7;
// Pointer travel from where the menu opened that makes the opening click's release a choice
// (press, drag onto an item, release).
constexpr int kDragDistance = 4;

constexpr uint32_t kBackground = 0xFFF4F4F4;
constexpr uint32_t kBorder = 0xFF8A8A8A;
constexpr uint32_t kRule = 0xFFCFCFCF;
constexpr uint32_t kHighlight = 0xFF3D7DD8;

int textWidth(const std::string& text)
{
    return static_cast<int>(text.size()) * kAverageCharacterWidth;
}

bool selectable(const std::vector<MenuItem>& items, int index)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() && !items[index].separator;
}

// The menu's pixels, drawn whole: a menu is small and redrawn only when the highlight moves.
class MenuCanvas {
public:
    MenuCanvas(const MenuLayout& layout, const std::vector<MenuItem>& items)
        : layout(layout),
          items(items),
          pixels(static_cast<size_t>(layout.width()) * layout.height())
    {
    }

    PixelBuffer draw(int highlighted)
    {
        const int w = layout.width();
        const int h = layout.height();
        fill({0, 0, w, h}, kBorder);
        fill({1, 1, w - 1, h - 1}, kBackground);
        for (int x : layout.columnRules())
            fill({x, 1, x + 1, h - 1}, kRule);
        for (size_t i = 0; i < items.size(); ++i) {
            const CRect& r = layout.itemRect(i);
            if (items[i].separator) {
                int middle = r.top + r.height() / 2;
                fill({r.left + 4, middle, r.right - 4, middle + 1}, kRule);
            } else if (static_cast<int>(i) == highlighted) {
                fill(r, kHighlight);
            }
        }
        return {pixels.data(), w, h};
    }

private:
    void fill(const CRect& area, uint32_t colour)
    {
        CRect visible = area.intersected({0, 0, layout.width(), layout.height()});
        for (int y = visible.top; y < visible.bottom; ++y)
            std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * layout.width() + visible.left,
                        visible.width(), colour);
    }

    const MenuLayout& layout;
    const std::vector<MenuItem>& items;
    std::vector<uint32_t> pixels;
};

int stepHighlight(const std::vector<MenuItem>& items, int from, int step)
{
    const int count = static_cast<int>(items.size());
    int index = from;
    for (int tried = 0; tried < count; ++tried) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (selectable(items, index))
            return index;
    }
    return from;
}

// A window manager, or another program, may hold the pointer or the keyboard for a moment
// after the click that opened us.
template <typename Grab>
bool grabSoon(Grab grab)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (grab() == GrabSuccess)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

MenuLayout::MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn) : items(items)
{
    const size_t perColumn =
        itemsPerColumn > 0 ? static_cast<size_t>(itemsPerColumn) : std::max<size_t>(items.size(), 1);
    rects.resize(items.size());
    int left = 1;
    int bottom = 1;
    for (size_t first = 0; first < items.size(); first += perColumn) {
        const size_t end = std::min(items.size(), first + perColumn);
        int columnWidth = kMinimumColumnWidth;
        for (size_t i = first; i < end; ++i)
            if (!items[i].separator)
                columnWidth = std::max(columnWidth,
                                       kTextPaddingLeft + textWidth(items[i].title) +
                                           kTextPaddingRight);
        if (first > 0) {
            rules.push_back(left);
            ++left;
        }
        int top = 1;
        for (size_t i = first; i < end; ++i) {
            int height = items[i].separator ? kSeparatorHeight : kItemHeight;
            rects[i] = {left, top, left + columnWidth, top + height};
            top += height;
        }
        bottom = std::max(bottom, top);
        left += columnWidth;
    }
    totalWidth = left + 1;
    totalHeight = bottom + 1;
}

int MenuLayout::itemAt(CPoint where) const
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].pointInside(where))
            return items[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

int runPopupMenu(Display* display, const MenuVisual& look, const std::vector<MenuItem>& items,
                 int itemsPerColumn, CPoint position,
                 const std::function<bool(XEvent&)>& ownerEvent)
{
    if (items.empty())
        return -1;
    MenuLayout layout(items, itemsPerColumn);
    MenuCanvas canvas(layout, items);

    Screen* screen = look.screen;
    Window root = RootWindowOfScreen(screen);
    int left = std::max(0, std::min(position.h, WidthOfScreen(screen) - layout.width()));
    int top = std::max(0, std::min(position.v, HeightOfScreen(screen) - layout.height()));

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = look.colormap;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    Window menu = XCreateWindow(display, root, left, top, static_cast<unsigned>(layout.width()),
                                static_cast<unsigned>(layout.height()), 0, look.depth,
                                InputOutput, look.visual,
                                CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel |
                                    CWColormap | CWEventMask,
                                &attributes);
    GC gc = XCreateGC(display, menu, 0, nullptr);
    X11Surface surface;
    surface.create(display, look.visual, look.depth, layout.width(), layout.height());
    XMapRaised(display, menu);

    int highlighted = -1;
    int result = -1;
    bool running = true;
    XEvent event;
    // Grabs need a viewable window.
    while (running) {
        XWindowEvent(display, menu, StructureNotifyMask, &event);
        if (event.type == MapNotify)
            break;
        if (event.type == DestroyNotify)
            running = false;
    }
    // Without the pointer a click elsewhere would never reach us to close the menu; without
    // the keyboard only Escape and the arrows are lost.
    if (running && !grabSoon([&] {
            return XGrabPointer(display, menu, False,
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        }))
        running = false;
    if (running)
        grabSoon([&] {
            return XGrabKeyboard(display, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        });

    auto redraw = [&] {
        surface.put(menu, gc, canvas.draw(highlighted), {0, 0, layout.width(), layout.height()});
    };
    bool pressedInside = false;
    bool dragged = false;
    CPoint start;
    if (running) {
        Window rootReturn, childReturn;
        int rootX, rootY;
        unsigned mask;
        XQueryPointer(display, menu, &rootReturn, &childReturn, &rootX, &rootY, &start.h, &start.v,
                      &mask);
    }
    while (running) {
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.xany.window != menu) {
            running = ownerEvent(event);
            continue;
        }
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                redraw();
            break;
        case MotionNotify: {
            CPoint where{event.xmotion.x, event.xmotion.y};
            dragged = dragged || std::abs(where.h - start.h) > kDragDistance ||
                      std::abs(where.v - start.v) > kDragDistance;
            int under = layout.itemAt(where);
            if (under != highlighted) {
                highlighted = under;
                redraw();
            }
            break;
        }
        case ButtonPress: {
            CPoint where{event.xbutton.x, event.xbutton.y};
            if (event.xbutton.button > 3)
                break;
            if (!CRect(0, 0, layout.width(), layout.height()).pointInside(where))
                running = false;
            else
                pressedInside = true;
            break;
        }
        case ButtonRelease: {
            int under = layout.itemAt({event.xbutton.x, event.xbutton.y});
            if (event.xbutton.button <= 3 && (pressedInside || dragged) && selectable(items, under)) {
                result = under;
                running = false;
            }
            break;
        }
        case KeyPress: {
            KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Escape) {
                running = false;
            } else if (key == XK_Up || key == XK_Down) {
                highlighted = stepHighlight(items, highlighted, key == XK_Up ? -1 : 1);
                redraw();
            } else if ((key == XK_Return || key == XK_KP_Enter) && selectable(items, highlighted)) {
                result = highlighted;
                running = false;
            }
            break;
        }
        case DestroyNotify:
            running = false;
            break;
        default:
            break;
        }
    }

    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XFreeGC(display, gc);
    XDestroyWindow(display, menu);
    return result;
}

}  // namespace platform
