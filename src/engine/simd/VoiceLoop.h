// The voice loop and the mix written once over a set of vector operations; each kernel's file
// instantiates them with its own set and compiler flags. Everything here has internal linkage,
// so code built for a wide instruction set never stands in for the baseline's.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/VoiceKernel.h"
#include "engine/VoiceLanes.h"
#include "engine/waveform/Waveform.h"

namespace tolvaren {
namespace {

constexpr double kSampleScale = 0.000030517578125;  // 1 / 32768
constexpr int kLastReadablePosition = kWaveformLength - 2;

// One group of V::width voices side by side, held in registers over the chunk.
template <class V>
struct VoiceGroup {
    using Int = typename V::Int;
    using Double = typename V::Double;

    Int phaseStep, phaseFraction, position, end, loopLength;
    Double envelope, envelopeDecay, filterState, previousInput, filterCoefficient, peak;

    static VoiceGroup load(const VoiceLanes& lanes, int lane)
    {
        return {V::loadInt(lanes.phaseStep + lane),     V::loadInt(lanes.phaseFraction + lane),
                V::loadInt(lanes.position + lane),      V::loadInt(lanes.end + lane),
                V::loadInt(lanes.loopLength + lane),    V::load(lanes.envelope + lane),
                V::load(lanes.envelopeDecay + lane),    V::load(lanes.filterState + lane),
                V::load(lanes.previousInput + lane),    V::load(lanes.filterCoefficient + lane),
                V::zero()};
    }

    void store(VoiceLanes& lanes, VoiceChunk& chunk, int lane) const
    {
        V::storeInt(lanes.phaseFraction + lane, phaseFraction);
        V::storeInt(lanes.position + lane, position);
        V::store(lanes.envelope + lane, envelope);
        V::store(lanes.filterState + lane, filterState);
        V::store(lanes.previousInput + lane, previousInput);
        V::store(chunk.peak + lane, peak);
    }

    // One sample of every voice of the group, its filtered value stored at out.
    template <bool Guarded>
    void step(const int16_t* waveform, Int fractionMask, Double sampleScale, double* out)
    {
        phaseFraction = V::add(phaseFraction, phaseStep);
        position = V::add(position, V::shiftRight16(phaseFraction));
        phaseFraction = V::bitAnd(phaseFraction, fractionMask);
        position = V::subWhereGreater(position, end, loopLength);
        if (Guarded)
            position = V::zeroOutside(position, kLastReadablePosition);

        // One 32-bit read takes both neighbours: the sample in the low half, the next above.
        const Int pair = V::readPairs(waveform, position);
        const Int s0 = V::shiftRight16(V::shiftLeft16(pair));
        const Int difference = V::highMinusLow(pair);
        const Int s = V::add(s0, V::shiftRight16(V::mulLow(difference, phaseFraction)));
        const Double x = V::mul(V::mul(V::toDouble(s), envelope), sampleScale);
        envelope = V::mul(envelope, envelopeDecay);

        const Double input = V::sub(V::add(x, previousInput), filterState);
        filterState = V::add(filterState, V::mul(filterCoefficient, input));
        previousInput = x;
        V::store(out, filterState);
        // The running peak is kept when the output is not a number, as std::max keeps it.
        peak = V::max(V::abs(filterState), peak);
    }
};

// Groups First to First + Count - 1 of V::width voices (Count 1 or 2), side by side over the
// chunk. Two groups at once keep the processor busy while each filter waits for its previous
// output. Each group is a variable of its own, not an array element, so that its state stays in
// registers from sample to sample.
template <class V, bool Guarded, int Count>
void renderGroups(VoiceLanes& lanes, int first, int frames, const int16_t* waveform,
                  VoiceChunk& chunk)
{
    static_assert(Count == 1 || Count == 2);
    constexpr int W = V::width;
    VoiceGroup<V> a = VoiceGroup<V>::load(lanes, first);
    VoiceGroup<V> b = Count == 2 ? VoiceGroup<V>::load(lanes, first + W) : a;
    const auto fractionMask = V::splatInt(0xFFFF);
    const auto sampleScale = V::splat(kSampleScale);
    for (int i = 0; i < frames; ++i) {
        a.template step<Guarded>(waveform, fractionMask, sampleScale, &chunk.filtered[i][first]);
        if constexpr (Count == 2)
            b.template step<Guarded>(waveform, fractionMask, sampleScale,
                                     &chunk.filtered[i][first + W]);
    }
    a.store(lanes, chunk, first);
    if constexpr (Count == 2)
        b.store(lanes, chunk, first + W);
}

// Groups of V::width voices, two at a time. A last group with few enough voices for the narrow
// vector runs in that one: a lone voice then costs the work of two or four lanes, not eight.
template <class V, class Narrow, bool Guarded>
void renderAllGroups(VoiceLanes& lanes, int frames, const int16_t* waveform, VoiceChunk& chunk)
{
    const int groups = (lanes.count + V::width - 1) / V::width;
    const int rest = lanes.count % V::width;
    const bool narrowTail = Narrow::width < V::width && rest != 0 && rest <= Narrow::width &&
                            groups % 2 == 1;
    const int wide = narrowTail ? groups - 1 : groups;
    int group = 0;
    for (; group + 2 <= wide; group += 2)
        renderGroups<V, Guarded, 2>(lanes, group * V::width, frames, waveform, chunk);
    if (group < wide)
        renderGroups<V, Guarded, 1>(lanes, group * V::width, frames, waveform, chunk);
    if (narrowTail)
        renderGroups<Narrow, Guarded, 1>(lanes, wide * V::width, frames, waveform, chunk);
}

template <class V, class Narrow>
void renderVoices(VoiceLanes& lanes, int frames, const int16_t* waveform, VoiceChunk& chunk)
{
    if (lanes.guarded)
        renderAllGroups<V, Narrow, true>(lanes, frames, waveform, chunk);
    else
        renderAllGroups<V, Narrow, false>(lanes, frames, waveform, chunk);
}

// Adds Columns voices from first on into the sums of every sample: M::width samples at a time,
// the chunk's rows turned so that one vector holds one voice over those samples. The first
// columns start from 0, as the plain loop's sums do, so no sum has to be cleared beforehand.
//
// Where a partial sum may leave the range, each one is tested as the plain loop tests it: a sum
// at or beyond ±2, or not a number, starts again from 0. Most sums that might leave the range
// never do, so the voices are first added without the tests, watching the largest partial sum;
// only where one reached 2 (or was no number, which the sums then carry to the end, where the
// second operand of max keeps it) are they added again with every test.
template <class M, bool RangeTests, int Columns>
void mixColumns(const VoiceChunk& chunk, const Voice* voices, int first, int frames,
                double* left, double* right)
{
    using Double = typename M::Double;
    constexpr int W = M::width;
    Double gainLeft[Columns], gainRight[Columns];
    for (int c = 0; c < Columns; ++c) {
        gainLeft[c] = M::splat(voices[first + c].gainLeft);
        gainRight[c] = M::splat(voices[first + c].gainRight);
    }
    for (int i = 0; i < frames; i += W) {
        Double rows[W];
        for (int r = 0; r < W; ++r)
            rows[r] = M::load(&chunk.filtered[i + r][first]);
        M::transpose(rows);
        const Double startLeft = first == 0 ? M::zero() : M::load(left + i);
        const Double startRight = first == 0 ? M::zero() : M::load(right + i);
        Double sumLeft = startLeft;
        Double sumRight = startRight;
        Double largestLeft = M::zero();
        Double largestRight = M::zero();
        for (int c = 0; c < Columns; ++c) {
            sumRight = M::add(sumRight, M::mul(rows[c], gainRight[c]));
            sumLeft = M::add(sumLeft, M::mul(rows[c], gainLeft[c]));
            if (RangeTests) {
                largestRight = M::max(largestRight, M::abs(sumRight));
                largestLeft = M::max(largestLeft, M::abs(sumLeft));
            }
        }
        if (RangeTests && !M::allBelowTwo(largestLeft, largestRight)) {
            sumLeft = startLeft;
            sumRight = startRight;
            for (int c = 0; c < Columns; ++c) {
                sumRight = M::zeroOutsideTwo(M::add(sumRight, M::mul(rows[c], gainRight[c])));
                sumLeft = M::zeroOutsideTwo(M::add(sumLeft, M::mul(rows[c], gainLeft[c])));
            }
        }
        M::store(left + i, sumLeft);
        M::store(right + i, sumRight);
    }
}

template <class M, bool RangeTests, int Columns = M::width - 1>
void mixLastColumns(const VoiceChunk& chunk, const Voice* voices, int first, int columns,
                    int frames, double* left, double* right)
{
    if constexpr (Columns > 0) {
        if (columns == Columns)
            mixColumns<M, RangeTests, Columns>(chunk, voices, first, frames, left, right);
        else
            mixLastColumns<M, RangeTests, Columns - 1>(chunk, voices, first, columns, frames, left,
                                                       right);
    }
}

// Voice by voice over the whole chunk, so every sum sees the voices in index order. Rows past
// frames are computed too; the caller reads only the first frames values.
template <class M, bool RangeTests>
void mixVoices(const VoiceChunk& chunk, const Voice* voices, int count, int frames, double* left,
               double* right)
{
    if (count == 0) {
        std::memset(left, 0, sizeof(double) * kRenderChunk);
        std::memset(right, 0, sizeof(double) * kRenderChunk);
        return;
    }
    int v = 0;
    for (; v + M::width <= count; v += M::width)
        mixColumns<M, RangeTests, M::width>(chunk, voices, v, frames, left, right);
    mixLastColumns<M, RangeTests>(chunk, voices, v, count - v, frames, left, right);
}

}  // namespace
}  // namespace tolvaren
