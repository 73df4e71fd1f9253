// The PNG decoder, limited to PNG: the only format the editor's images come in.
#pragma once

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// The decoder's thread_local state would, on Windows, tie records of the runtime to the host's
// threads that outlive the library; its flags are never set, and its failure text is not read.
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>
