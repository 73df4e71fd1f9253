/*
 * Turns the frame's 32-bit ARGB pixels into an XImage and sends areas of it to an X drawable.
 * create reads the TrueColor visual's channel masks and makes the image: when the server's pixels
 * are 0xRRGGBB in 32-bit words, the image borrows the caller's buffer at each put; otherwise it
 * owns zeroed memory and put converts each visible pixel channel by channel. release tells the two
 * cases apart so XDestroyImage frees only memory the image owns. put does nothing while no image
 * exists.
 */
#include "gui/platform/x11/X11Surface.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Position of the lowest set bit, 0 for an empty mask. Example: 0xFF00 gives 8.
int lowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Number of set bits. Example: 0xF800 gives 5.
int bitCount(unsigned long mask)
{
    int bits = 0;
    for (; mask; mask >>= 1)
        bits += mask & 1;
    return bits;
}

// The first byte in memory of the integer 1 is 1 only on a little-endian machine.
int nativeByteOrder()
{
    const uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first ? LSBFirst : MSBFirst;
}

}  // namespace

unsigned long X11Surface::Channel::place(uint32_t value8) const
{
    // Scales 0–255 to 0–(2^bits − 1) with rounding, then moves it into place. Example: 5 bits at
    // shift 11, value 200: (200 × 31 + 127) / 255 = 24, then 24 << 11.
    const unsigned long top = (1ul << bits) - 1;
    return ((value8 * top + 127) / 255) << shift;
}

X11Surface::~X11Surface() { release(); }

void X11Surface::release()
{
    if (!image)
        return;
    // A wrapped buffer is the frame's, not ours to free.
    if (!converting)
        image->data = nullptr;
    // XDestroyImage frees data that is not null, so the borrowed pointer was cleared above.
    XDestroyImage(image);
    image = nullptr;
}

bool X11Surface::create(Display* display, Visual* visual, int depth, int width, int height)
{
    release();
    this->display = display;
    // The image stays null, so put does nothing after a false answer.
    if (visual->c_class != TrueColor)
        return false;
    red = {lowestBit(visual->red_mask), bitCount(visual->red_mask)};
    green = {lowestBit(visual->green_mask), bitCount(visual->green_mask)};
    blue = {lowestBit(visual->blue_mask), bitCount(visual->blue_mask)};

    // No data yet; bytes_per_line 0 lets Xlib work out the stride from the width and the 32-bit
    // pad.
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
        return false;
    converting = !((depth == 24 || depth == 32) && image->bits_per_pixel == 32 &&
                   visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                   visual->blue_mask == 0xFF);
    if (!converting) {
        // Our words in our byte order; Xlib swaps them for a server of the other order.
        image->byte_order = nativeByteOrder();
        return true;
    }
    // XDestroyImage frees the data with free().
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line),
                                                 static_cast<size_t>(height)));
    return image->data != nullptr;
}

void X11Surface::put(Drawable drawable, GC gc, const PixelBuffer& buffer, const CRect& area)
{
    if (!image || !buffer.pixels)
        return;
    // Clipped to both the buffer and the image, so no row or column outside either is read or
    // written.
    CRect visible = area.intersected({0, 0, buffer.width, buffer.height})
                        .intersected({0, 0, image->width, image->height});
    if (visible.isEmpty())
        return;
    if (!converting) {
        // The image reads straight from the caller's pixels with their stride, which must stay
        // valid only for the XPutImage below.
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(buffer.pixels));
        image->bytes_per_line = buffer.width * 4;
    } else {
        for (int y = visible.top; y < visible.bottom; ++y) {
            // Rows are indexed by the buffer's width, which may differ from the image's.
            const uint32_t* row = buffer.pixels + static_cast<size_t>(y) * buffer.width;
            for (int x = visible.left; x < visible.right; ++x) {
                uint32_t argb = row[x];
                XPutPixel(image, x, y,
                          red.place((argb >> 16) & 0xFF) | green.place((argb >> 8) & 0xFF) |
                              blue.place(argb & 0xFF));
            }
        }
    }
    XPutImage(display, drawable, gc, image, visible.left, visible.top, visible.left, visible.top,
              static_cast<unsigned>(visible.width()), static_cast<unsigned>(visible.height()));
}

}  // namespace platform
