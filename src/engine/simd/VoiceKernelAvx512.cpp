// Eight voices a vector, for processors with AVX-512 (foundation and vector-length extensions),
// and four where no more are left; the mix keeps four samples a vector, where turning the rows
// costs less.
#include "engine/simd/Avx2Vectors.h"
#include "engine/simd/VoiceKernels.h"
#include "engine/simd/VoiceLoop.h"

namespace tolvaren {
namespace {

struct Avx512 {
    static constexpr int width = 8;
    using Int = __m256i;
    using Double = __m512d;

    static Int loadInt(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void storeInt(int32_t* p, Int v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Int splatInt(int32_t value) { return _mm256_set1_epi32(value); }
    static Int add(Int a, Int b) { return _mm256_add_epi32(a, b); }
    static Int bitAnd(Int a, Int b) { return _mm256_and_si256(a, b); }
    // a - c where a > b, else a: a compare into a mask register and a masked subtraction.
    static Int subWhereGreater(Int a, Int b, Int c)
    {
        return _mm256_mask_sub_epi32(a, _mm256_cmpgt_epi32_mask(a, b), a, c);
    }
    // The upper 16-bit half of each lane minus the lower one, in one multiply-add.
    static Int highMinusLow(Int pair) { return _mm256_madd_epi16(pair, _mm256_set1_epi32(0x0001FFFF)); }
    static Int shiftLeft16(Int a) { return _mm256_slli_epi32(a, 16); }
    static Int shiftRight16(Int a) { return _mm256_srai_epi32(a, 16); }
    static Int mulLow(Int a, Int b) { return _mm256_mullo_epi32(a, b); }
    static Int zeroOutside(Int position, int32_t last)
    {
        const __m256i inside =
            _mm256_cmpeq_epi32(_mm256_min_epu32(position, _mm256_set1_epi32(last)), position);
        return _mm256_and_si256(inside, position);
    }
    static Int readPairs(const int16_t* table, Int position)
    {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), position, 2);
    }
    // The zero-masking forms with every lane set are the plain instructions; the plain
    // intrinsics start from an undefined register that the compiler warns about.
    static Double toDouble(Int a) { return _mm512_maskz_cvtepi32_pd(0xFF, a); }

    static Double load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, Double v) { _mm512_storeu_pd(p, v); }
    static Double splat(double value) { return _mm512_set1_pd(value); }
    static Double zero() { return _mm512_setzero_pd(); }
    static Double add(Double a, Double b) { return _mm512_add_pd(a, b); }
    static Double sub(Double a, Double b) { return _mm512_sub_pd(a, b); }
    static Double mul(Double a, Double b) { return _mm512_mul_pd(a, b); }
    static Double max(Double a, Double b) { return _mm512_maskz_max_pd(0xFF, a, b); }
    static Double abs(Double a) { return _mm512_abs_pd(a); }
};

constexpr VoiceKernel kernel{"avx512", renderVoices<Avx512, Avx2>, mixVoices<Avx2, false>,
                                mixVoices<Avx2, true>};

}  // namespace

const VoiceKernel& avx512VoiceKernel() { return kernel; }

}  // namespace tolvaren
