// Asks the processor once which kernels it can run. The compiler's check covers what the
// operating system saves on a thread switch too, so a wide kernel is never chosen where its
// registers would be lost.
#include "engine/VoiceKernel.h"

#include "engine/simd/VoiceKernels.h"

namespace tolvaren {

namespace {

struct Supported {
    const VoiceKernel* kernels[3];
    int count = 0;

    Supported()
    {
        __builtin_cpu_init();
        kernels[count++] = &sse2VoiceKernel();
        if (__builtin_cpu_supports("avx2")) {
            kernels[count++] = &avx2VoiceKernel();
            if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
                kernels[count++] = &avx512VoiceKernel();
        }
    }
};

const Supported& supported()
{
    static const Supported list;
    return list;
}

}  // namespace

VoiceKernelList supportedVoiceKernels() { return {supported().kernels, supported().count}; }

const VoiceKernel& fastestVoiceKernel()
{
    const Supported& list = supported();
    return *list.kernels[list.count - 1];
}

}  // namespace tolvaren
