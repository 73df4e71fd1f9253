/*
 * Keeps the handle the loader passes to DllMain and returns it on request.
 */
#include <windows.h>

#include "host/ModuleHandle.h"

namespace {
HINSTANCE libraryInstance = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID)
{
    libraryInstance = instance;
    return TRUE;
}

void* tolvaren::moduleHandle() { return libraryInstance; }
