// What the runtime linked into the library keeps until the process ends, given back when the
// library goes: hosts that scan plug-ins load and unload them hundreds of times.
//
// The thread runtime keeps, for each host thread it met (the first call of a function with a
// static local, the first use of a locale), a record with an event and a copy of the thread's
// handle, found through a thread-local slot of its own; it gives the handles back only when that
// thread ends, and the slot never. Host threads outlive the library, and a process has some
// thousand slots. When the library goes, this copy of the runtime is told, by its own hook for it,
// that the unloading thread ends; the slot that this empties is the runtime's.
//
// The C++ runtime sets aside memory at load for exceptions thrown when memory runs out.
#include <windows.h>

#include <bitset>

#include "host/ModuleHandle.h"

// The thread runtime's hook for threads and the process, which the loader calls.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;

namespace __gnu_cxx {
// Frees the memory set aside for exceptions.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// The thread-local slots of a process: 64 in each thread's block and 1024 beside it.
constexpr DWORD kThreadSlots = 64 + 1024;

std::bitset<kThreadSlots> filledSlots()
{
    std::bitset<kThreadSlots> filled;
    for (DWORD slot = 0; slot < kThreadSlots; ++slot)
        filled[slot] = TlsGetValue(slot) != nullptr;
    return filled;
}

void releaseThreadRuntime()
{
    void* library = tolvaren::moduleHandle();
    const std::bitset<kThreadSlots> before = filledSlots();
    __xl_f(library, DLL_THREAD_DETACH, nullptr);
    const std::bitset<kThreadSlots> emptied = before & ~filledSlots();
    if (emptied.count() == 1) {
        for (DWORD slot = 0; slot < kThreadSlots; ++slot)
            if (emptied[slot])
                TlsFree(slot);
    }
}

struct RuntimeRelease {
    RuntimeRelease() = default;
    RuntimeRelease(const RuntimeRelease&) = delete;
    RuntimeRelease& operator=(const RuntimeRelease&) = delete;
    ~RuntimeRelease()
    {
        // Reading the slots leaves the thread's last error at 0; the host may still want it.
        const DWORD lastError = GetLastError();
        releaseThreadRuntime();
        __gnu_cxx::__freeres();
        SetLastError(lastError);
    }
};

// Made first, so that it goes last, after every other static of the library.
__attribute__((init_priority(101))) RuntimeRelease release;

}  // namespace
