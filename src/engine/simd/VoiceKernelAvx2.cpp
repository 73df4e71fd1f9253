// Four voices a vector, for processors with AVX2; two where no more than two are left.
#include "engine/simd/Avx2Vectors.h"
#include "engine/simd/Sse2Vectors.h"
#include "engine/simd/VoiceKernels.h"
#include "engine/simd/VoiceLoop.h"

namespace tolvaren {
namespace {

constexpr VoiceKernel kernel{"avx2", renderVoices<Avx2, Sse2>, mixVoices<Avx2, false>,
                                mixVoices<Avx2, true>};

}  // namespace

const VoiceKernel& avx2VoiceKernel() { return kernel; }

}  // namespace tolvaren
