// Four doubles a vector, with the 128-bit integer operations that go with them.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace tolvaren {
namespace {

// The four-lane vector type for the voice and mix loops: integer work stays in 128-bit registers
// holding four int32 lanes, beside 256-bit registers of four doubles.
struct Avx2 {
    static constexpr int width = 4;
    using Int = __m128i;
    using Double = __m256d;

    // Unaligned load and store of four int32 values.
    static Int loadInt(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void storeInt(int32_t* p, Int v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Int splatInt(int32_t value) { return _mm_set1_epi32(value); }
    static Int add(Int a, Int b) { return _mm_add_epi32(a, b); }
    static Int bitAnd(Int a, Int b) { return _mm_and_si128(a, b); }
    // a - c where a > b, else a.
    static Int subWhereGreater(Int a, Int b, Int c)
    {
        // The compare sets all bits where a > b, so only those lanes subtract c.
        return _mm_sub_epi32(a, _mm_and_si128(_mm_cmpgt_epi32(a, b), c));
    }
    // The upper 16-bit half of each lane minus the lower one, in one multiply-add.
    static Int highMinusLow(Int pair) { return _mm_madd_epi16(pair, _mm_set1_epi32(0x0001FFFF)); }
    static Int shiftLeft16(Int a) { return _mm_slli_epi32(a, 16); }
    // Arithmetic shift, so negative values keep their sign.
    static Int shiftRight16(Int a) { return _mm_srai_epi32(a, 16); }
    // The SSE4.1 low 32-bit multiply.
    static Int mulLow(Int a, Int b) { return _mm_mullo_epi32(a, b); }
    static Int zeroOutside(Int position, int32_t last)
    {
        // Compared unsigned, a negative position such as -1 reads as 0xFFFFFFFF, so its minimum
        // with last differs from it. Every lane outside 0..last then reads 0, given last is not
        // negative.
        const __m128i inside = _mm_cmpeq_epi32(_mm_min_epu32(position, _mm_set1_epi32(last)), position);
        return _mm_and_si128(inside, position);
    }
    static Int readPairs(const int16_t* table, Int position)
    {
        // Scale 2 counts position in int16 entries. The 32-bit gather takes table[position] in the
        // low half and table[position + 1] in the high half, which highMinusLow turns into the
        // step to the next entry.
        return _mm_i32gather_epi32(reinterpret_cast<const int*>(table), position, 2);
    }
    static Double toDouble(Int a) { return _mm256_cvtepi32_pd(a); }

    static Double load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, Double v) { _mm256_storeu_pd(p, v); }
    static Double splat(double value) { return _mm256_set1_pd(value); }
    static Double zero() { return _mm256_setzero_pd(); }
    static Double add(Double a, Double b) { return _mm256_add_pd(a, b); }
    static Double sub(Double a, Double b) { return _mm256_sub_pd(a, b); }
    static Double mul(Double a, Double b) { return _mm256_mul_pd(a, b); }
    static Double max(Double a, Double b) { return _mm256_max_pd(a, b); }
    // Clears only the sign bit.
    static Double abs(Double a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    // Ordered comparisons: a sum that is not a number is outside too.
    static Double zeroOutsideTwo(Double a)
    {
        // Lanes at or beyond plus or minus 2 become zero: 2.0 fails the less-than test.
        const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(-2.0), _CMP_GT_OQ),
                                             _mm256_cmp_pd(a, _mm256_set1_pd(2.0), _CMP_LT_OQ));
        return _mm256_and_pd(a, inside);
    }
    // Whether every lane of both is below 2; a lane that is not a number is not.
    static bool allBelowTwo(Double a, Double b)
    {
        const __m256d two = _mm256_set1_pd(2.0);
        const __m256d below =
            _mm256_and_pd(_mm256_cmp_pd(a, two, _CMP_LT_OQ), _mm256_cmp_pd(b, two, _CMP_LT_OQ));
        // movemask gathers one bit per lane, so 0xF means all four passed.
        return _mm256_movemask_pd(below) == 0xF;
    }
    // Turns a 4 by 4 block so that rows[i] ends as column i.
    static void transpose(Double (&rows)[4])
    {
        // The unpacks pair lanes 0 and 2 (low) and lanes 1 and 3 (high) of two rows: low01 is
        // r0[0], r1[0], r0[2], r1[2].
        const __m256d low01 = _mm256_unpacklo_pd(rows[0], rows[1]);
        const __m256d high01 = _mm256_unpackhi_pd(rows[0], rows[1]);
        const __m256d low23 = _mm256_unpacklo_pd(rows[2], rows[3]);
        const __m256d high23 = _mm256_unpackhi_pd(rows[2], rows[3]);
        // 0x20 joins the lower 128-bit halves, giving r0[0], r1[0], r2[0], r3[0]. 0x31 joins the
        // upper halves, giving column 2 or 3.
        rows[0] = _mm256_permute2f128_pd(low01, low23, 0x20);
        rows[1] = _mm256_permute2f128_pd(high01, high23, 0x20);
        rows[2] = _mm256_permute2f128_pd(low01, low23, 0x31);
        rows[3] = _mm256_permute2f128_pd(high01, high23, 0x31);
    }
};

}  // namespace
}  // namespace tolvaren
