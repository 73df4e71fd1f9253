// The thread runtime linked into the library keeps, for each host thread it met (the first call
// of a function with a static local, the first use of a locale), a record with an event and a
// copy of the thread's handle, which it gives back only when that thread ends. Host threads
// outlive the library: every load that made an instance left two handles behind. When the library
// goes, this copy of the runtime sees the unloading thread end, by the runtime's own hook for it.
#include <windows.h>

#include "host/ModuleHandle.h"

// The runtime's hook for threads and the process, called by the loader.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;

namespace {

struct ThreadRuntimeRelease {
    ThreadRuntimeRelease() = default;
    ThreadRuntimeRelease(const ThreadRuntimeRelease&) = delete;
    ThreadRuntimeRelease& operator=(const ThreadRuntimeRelease&) = delete;
    ~ThreadRuntimeRelease()
    {
        void* library = tolvaren::moduleHandle();
        __xl_f(library, DLL_THREAD_DETACH, nullptr);
        // The loader has already let the runtime free its spare records; the one just released
        // joined them.
        __xl_f(library, DLL_PROCESS_DETACH, nullptr);
    }
};

// Made first, so that it goes last, after every other static of the library.
__attribute__((init_priority(101))) ThreadRuntimeRelease release;

}  // namespace
