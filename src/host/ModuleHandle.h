// The library's own handle, which the editor needs to find its images and create windows.
#pragma once

namespace tolvaren {

// Windows: the HINSTANCE the loader gave DllMain. Linux: the base address of the mapped .so.
void* moduleHandle();

}  // namespace tolvaren
