// The PNG decoder, limited to PNG: the only format the editor's images come in.
#pragma once

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
