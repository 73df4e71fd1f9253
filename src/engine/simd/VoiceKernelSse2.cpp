// Two voices a vector: the instructions every x86-64 processor has.
#include "engine/simd/Sse2Vectors.h"
#include "engine/simd/VoiceKernels.h"
#include "engine/simd/VoiceLoop.h"

namespace tolvaren {
namespace {

constexpr VoiceKernel kernel{"sse2", renderVoices<Sse2, Sse2>, mixVoices<Sse2, false>,
                                mixVoices<Sse2, true>};

}  // namespace

const VoiceKernel& sse2VoiceKernel() { return kernel; }

}  // namespace tolvaren
