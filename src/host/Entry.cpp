// The library's one entry: hosts call it once per instance.
#include <new>

#include "host/PluginFactory.h"

#if defined(_WIN32)
#define TOLVAREN_EXPORT __declspec(dllexport)
#else
#define TOLVAREN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" TOLVAREN_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    // A host that does not answer the version query is not one we can work with.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try {
        AudioEffect* instance = createEffectInstance(audioMaster);
        return instance ? instance->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// A fuzzing build links the entry into a program whose main is the fuzzer's.
#if !defined(_WIN32) && !defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
// Older hosts look for "main". A C++ function of that name must return int, so the second
// name is given to the same address by the assembler; on Windows the .def file does it.
asm(".globl main\n\t.type main, @function\n\t.set main, VSTPluginMain");
#endif
