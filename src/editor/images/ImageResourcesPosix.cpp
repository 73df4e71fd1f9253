// The editor's images as the Linux library holds them: a table from name to bytes.
#include <strings.h>

#include "gui/Resource.h"

// Each image is declared as two C-linkage symbols, its first byte and the byte after its last, so
// an image's length is the distance between them; the linker supplies both addresses.
#define IMAGE_BYTES(symbol) extern "C" const unsigned char symbol[], symbol##_end[];
IMAGE_BYTES(tolvaren_image_background)
IMAGE_BYTES(tolvaren_image_background_2x)
IMAGE_BYTES(tolvaren_image_splashscreen)
IMAGE_BYTES(tolvaren_image_splashscreen_2x)
IMAGE_BYTES(tolvaren_image_knob)
IMAGE_BYTES(tolvaren_image_knob_2x)
IMAGE_BYTES(tolvaren_image_next)
IMAGE_BYTES(tolvaren_image_next_2x)
IMAGE_BYTES(tolvaren_image_prev)
IMAGE_BYTES(tolvaren_image_prev_2x)
IMAGE_BYTES(tolvaren_image_menuinactive)
IMAGE_BYTES(tolvaren_image_menuinactive_2x)
IMAGE_BYTES(tolvaren_image_menuactive)
IMAGE_BYTES(tolvaren_image_menuactive_2x)

namespace {

// One table row: the name a lookup matches and the byte range from begin up to, but not including,
// end.
struct Image {
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

// Builds a row from one symbol and its _end partner, so a row's two bounds always come from the
// same image.
#define IMAGE(name, symbol) {name, symbol, symbol##_end}
const Image kImages[] = {
    IMAGE("Background", tolvaren_image_background),
    IMAGE("Background_2x", tolvaren_image_background_2x),
    IMAGE("Splashscreen", tolvaren_image_splashscreen),
    IMAGE("Splashscreen_2x", tolvaren_image_splashscreen_2x),
    IMAGE("Knob", tolvaren_image_knob),
    IMAGE("Knob_2x", tolvaren_image_knob_2x),
    IMAGE("Next", tolvaren_image_next),
    IMAGE("Next_2x", tolvaren_image_next_2x),
    IMAGE("Prev", tolvaren_image_prev),
    IMAGE("Prev_2x", tolvaren_image_prev_2x),
    IMAGE("MenuInactive", tolvaren_image_menuinactive),
    IMAGE("MenuInactive_2x", tolvaren_image_menuinactive_2x),
    IMAGE("MenuActive", tolvaren_image_menuactive),
    IMAGE("MenuActive_2x", tolvaren_image_menuactive_2x),
};

}  // namespace

// Walks kImages in order and compares names without regard to case, so "knob" finds "Knob"; the
// "_2x" images are separate names. Null or an unknown name answers empty bytes.
ResourceBytes findResource(const char* name)
{
    // strcasecmp must not be handed null, so this case returns first.
    if (!name)
        return {};
    for (const Image& image : kImages)
        if (strcasecmp(image.name, name) == 0)
            return {image.begin, static_cast<size_t>(image.end - image.begin)};
    return {};
}
