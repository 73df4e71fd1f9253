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

// Groups First to First + Count - 1 of V::width voices, side by side over the chunk. Two groups
// at once keep the processor busy while each filter waits for its previous output.
template <class V, bool Guarded, int Count>
void renderGroups(VoiceLanes& lanes, int first, int frames, const int16_t* waveform,
                  VoiceChunk& chunk)
{
    using Int = typename V::Int;
    using Double = typename V::Double;
    constexpr int W = V::width;
    // Everything in locals: the chunk's stores could otherwise be taken to change the lanes.
    Int phaseStep[Count], phaseFraction[Count], position[Count], end[Count], loopLength[Count];
    Double envelope[Count], envelopeDecay[Count], filterState[Count], previousInput[Count];
    Double filterCoefficient[Count], peak[Count];
    for (int k = 0; k < Count; ++k) {
        const int lane = first + k * W;
        phaseStep[k] = V::loadInt(lanes.phaseStep + lane);
        end[k] = V::loadInt(lanes.end + lane);
        loopLength[k] = V::loadInt(lanes.loopLength + lane);
        envelopeDecay[k] = V::load(lanes.envelopeDecay + lane);
        filterCoefficient[k] = V::load(lanes.filterCoefficient + lane);
        phaseFraction[k] = V::loadInt(lanes.phaseFraction + lane);
        position[k] = V::loadInt(lanes.position + lane);
        envelope[k] = V::load(lanes.envelope + lane);
        filterState[k] = V::load(lanes.filterState + lane);
        previousInput[k] = V::load(lanes.previousInput + lane);
        peak[k] = V::zero();
    }
    const Int fractionMask = V::splatInt(0xFFFF);
    const Double sampleScale = V::splat(kSampleScale);
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < Count; ++k) {
            const int lane = first + k * W;
            phaseFraction[k] = V::add(phaseFraction[k], phaseStep[k]);
            position[k] = V::add(position[k], V::shiftRight16(phaseFraction[k]));
            phaseFraction[k] = V::bitAnd(phaseFraction[k], fractionMask);
            position[k] = V::subWhereGreater(position[k], end[k], loopLength[k]);
            if (Guarded)
                position[k] = V::zeroOutside(position[k], kLastReadablePosition);

            // One 32-bit read takes both neighbours: the sample in the low half, the next above.
            const Int pair = V::readPairs(waveform, position[k]);
            const Int s0 = V::shiftRight16(V::shiftLeft16(pair));
            const Int difference = V::highMinusLow(pair);
            const Int s = V::add(s0, V::shiftRight16(V::mulLow(difference, phaseFraction[k])));
            const Double x = V::mul(V::mul(V::toDouble(s), envelope[k]), sampleScale);
            envelope[k] = V::mul(envelope[k], envelopeDecay[k]);

            const Double input = V::sub(V::add(x, previousInput[k]), filterState[k]);
            filterState[k] =
                V::add(filterState[k], V::mul(filterCoefficient[k], input));
            previousInput[k] = x;
            V::store(&chunk.filtered[i][lane], filterState[k]);
            // The running peak is kept when the output is not a number, as std::max keeps it.
            peak[k] = V::max(V::abs(filterState[k]), peak[k]);
        }
    }
    for (int k = 0; k < Count; ++k) {
        const int lane = first + k * W;
        V::storeInt(lanes.phaseFraction + lane, phaseFraction[k]);
        V::storeInt(lanes.position + lane, position[k]);
        V::store(lanes.envelope + lane, envelope[k]);
        V::store(lanes.filterState + lane, filterState[k]);
        V::store(lanes.previousInput + lane, previousInput[k]);
        V::store(chunk.peak + lane, peak[k]);
    }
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

// Where a partial sum may leave the range, each one is tested as the plain loop tests it: a sum
// at or beyond ±2, or not a number, starts again from 0.
template <class M, bool RangeTests>
typename M::Double addInRange(typename M::Double sum, typename M::Double term)
{
    sum = M::add(sum, term);
    return RangeTests ? M::zeroOutsideTwo(sum) : sum;
}

// Adds Columns voices from first on into the sums of every sample: M::width samples at a time,
// the chunk's rows turned so that one vector holds one voice over those samples. The first
// columns start from 0, as the plain loop's sums do, so no sum has to be cleared beforehand.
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
        Double sumLeft = first == 0 ? M::zero() : M::load(left + i);
        Double sumRight = first == 0 ? M::zero() : M::load(right + i);
        for (int c = 0; c < Columns; ++c) {
            sumRight = addInRange<M, RangeTests>(sumRight, M::mul(rows[c], gainRight[c]));
            sumLeft = addInRange<M, RangeTests>(sumLeft, M::mul(rows[c], gainLeft[c]));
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
