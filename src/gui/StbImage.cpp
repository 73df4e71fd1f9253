// The decoder's implementation, compiled once, inside the library, so the plug-in needs no
// image library at run time.
#define STB_IMAGE_IMPLEMENTATION
#include "gui/StbImage.h"
