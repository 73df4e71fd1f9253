// The editor's images as the Linux library holds them: a table from name to bytes.
#include <strings.h>

#include "gui/Resource.h"

#define IMAGE_BYTES(symbol) extern "C" const unsigned char symbol[], symbol##_end[];
IMAGE_BYTES(tolvaren_image_background)
IMAGE_BYTES(tolvaren_image_splashscreen)
IMAGE_BYTES(tolvaren_image_knob)
IMAGE_BYTES(tolvaren_image_next)
IMAGE_BYTES(tolvaren_image_prev)
IMAGE_BYTES(tolvaren_image_menuinactive)
IMAGE_BYTES(tolvaren_image_menuactive)

namespace {

struct Image {
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

#define IMAGE(name, symbol) {name, symbol, symbol##_end}
const Image kImages[] = {
    IMAGE("Background", tolvaren_image_background),
    IMAGE("Splashscreen", tolvaren_image_splashscreen),
    IMAGE("Knob", tolvaren_image_knob),
    IMAGE("Next", tolvaren_image_next),
    IMAGE("Prev", tolvaren_image_prev),
    IMAGE("MenuInactive", tolvaren_image_menuinactive),
    IMAGE("MenuActive", tolvaren_image_menuactive),
};

}  // namespace

ResourceBytes findResource(const char* name)
{
    if (!name)
        return {};
    for (const Image& image : kImages)
        if (strcasecmp(image.name, name) == 0)
            return {image.begin, static_cast<size_t>(image.end - image.begin)};
    return {};
}
