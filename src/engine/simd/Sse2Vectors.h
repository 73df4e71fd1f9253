// Two doubles a vector, with the integer operations that go with them: the instructions every
// x86-64 processor has.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace tolvaren {
namespace {

// The two-lane vector type. Integer registers are full 128-bit, but only their low two int32 lanes
// are loaded, stored or read.
struct Sse2 {
    static constexpr int width = 2;
    using Int = __m128i;  // the low two lanes
    using Double = __m128d;

    // Moves 64 bits, two int32 values. The load zeroes the upper lanes.
    static Int loadInt(const int32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    static void storeInt(int32_t* p, Int v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
    static Int splatInt(int32_t value) { return _mm_set1_epi32(value); }
    static Int add(Int a, Int b) { return _mm_add_epi32(a, b); }
    static Int bitAnd(Int a, Int b) { return _mm_and_si128(a, b); }
    // a - c where a > b, else a.
    static Int subWhereGreater(Int a, Int b, Int c)
    {
        return _mm_sub_epi32(a, _mm_and_si128(_mm_cmpgt_epi32(a, b), c));
    }
    // The upper 16-bit half of each lane minus the lower one, in one multiply-add.
    static Int highMinusLow(Int pair) { return _mm_madd_epi16(pair, _mm_set1_epi32(0x0001FFFF)); }
    static Int shiftLeft16(Int a) { return _mm_slli_epi32(a, 16); }
    // Arithmetic shift, so negative values keep their sign.
    static Int shiftRight16(Int a) { return _mm_srai_epi32(a, 16); }
    static Int mulLow(Int a, Int b)
    {
        // SSE2 has no 32-bit low multiply, so _mm_mul_epu32 forms the 64-bit product of lane 0
        // here.
        const __m128i even = _mm_mul_epu32(a, b);
        // Shifting each 64-bit element right by 32 brings lane 1 into lane 0's place for its own
        // product.
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        // Interleaving puts the low 32 bits of both products in lanes 0 and 1. Low bits are the
        // same for signed and unsigned. Lanes 2 and 3 take high halves and go unused.
        return _mm_unpacklo_epi32(even, odd);
    }
    static Int zeroOutside(Int position, int32_t last)
    {
        // Without an unsigned minimum, two signed compares mark lanes below 0 or above last, and
        // those lanes become 0.
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(position, _mm_setzero_si128()),
                                             _mm_cmpgt_epi32(position, _mm_set1_epi32(last)));
        return _mm_andnot_si128(outside, position);
    }
    static Int readPairs(const int16_t* table, Int position)
    {
        int32_t first, second;
        // memcpy reads the two int16 entries at lane 0's position as one int32 without alignment
        // or aliasing concerns.
        std::memcpy(&first, table + _mm_cvtsi128_si32(position), sizeof first);
        // A 4-byte shift brings lane 1's position down to be read.
        std::memcpy(&second, table + _mm_cvtsi128_si32(_mm_srli_si128(position, 4)), sizeof second);
        // The two pairs go into the low two lanes, as the gather would leave them.
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second));
    }
    static Double toDouble(Int a) { return _mm_cvtepi32_pd(a); }

    static Double load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, Double v) { _mm_storeu_pd(p, v); }
    static Double splat(double value) { return _mm_set1_pd(value); }
    static Double zero() { return _mm_setzero_pd(); }
    static Double add(Double a, Double b) { return _mm_add_pd(a, b); }
    static Double sub(Double a, Double b) { return _mm_sub_pd(a, b); }
    static Double mul(Double a, Double b) { return _mm_mul_pd(a, b); }
    static Double max(Double a, Double b) { return _mm_max_pd(a, b); }
    static Double abs(Double a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static Double zeroOutsideTwo(Double a)
    {
        // These compares are ordered, so a lane that is not a number, or lies at or beyond plus or
        // minus 2, becomes zero.
        const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(a, _mm_set1_pd(-2.0)), _mm_cmplt_pd(a, _mm_set1_pd(2.0)));
        return _mm_and_pd(a, inside);
    }
    // Whether every lane of both is below 2; a lane that is not a number is not.
    static bool allBelowTwo(Double a, Double b)
    {
        const __m128d two = _mm_set1_pd(2.0);
        // 0x3 means both lanes passed in both vectors.
        return _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(a, two), _mm_cmplt_pd(b, two))) == 0x3;
    }
    static void transpose(Double (&rows)[2])
    {
        // rows[0] is still needed for rows[1], so the new first row is held aside until both are
        // formed.
        const __m128d first = _mm_unpacklo_pd(rows[0], rows[1]);
        rows[1] = _mm_unpackhi_pd(rows[0], rows[1]);
        rows[0] = first;
    }
};

}  // namespace
}  // namespace tolvaren
