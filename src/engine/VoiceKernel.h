// The voice loop in the widths of vector the processor may offer. Every kernel gives exactly the
// values of the plain per-sample loop: the voices are independent, so they run side by side in
// the lanes of a vector, and the mix adds them per sample in index order as before.
#pragma once

#include <cstdint>

#include "engine/Voice.h"
#include "engine/VoiceLanes.h"

namespace tolvaren {

// Voices are rendered over at most this many samples at a time, then mixed.
constexpr int kRenderChunk = 64;

struct VoiceChunk {
    // Row i holds every voice's filter output at sample i of the chunk, voices side by side, so
    // a vector of voices is stored in one piece.
    alignas(64) double filtered[kRenderChunk][kMaxVoices];
    // The largest filter output of each voice over the chunk; unbounded once it is not finite.
    double peak[kMaxVoices];
};

struct VoiceKernel {
    const char* name;
    // Advances the voices over frames samples (at most kRenderChunk) and fills the chunk with
    // their filter outputs and peaks.
    void (*render)(VoiceLanes& lanes, int frames, const int16_t* waveform, VoiceChunk& chunk);
    // Adds each voice's filter output times its gains in index order, one sum per sample and
    // channel; left and right take kRenderChunk values. The first is for chunks where no partial
    // sum can leave the range; the second tests every partial sum as the plain loop does.
    void (*mix)(const VoiceChunk& chunk, const Voice* voices, int count, int frames, double* left,
                double* right);
    void (*mixWithRangeTests)(const VoiceChunk& chunk, const Voice* voices, int count, int frames,
                              double* left, double* right);
};

// The kernels this processor and its operating system can run, narrowest first; the baseline
// (two doubles a vector, which every x86-64 processor has) is always among them.
struct VoiceKernelList {
    const VoiceKernel* const* kernels;
    int count;
};
VoiceKernelList supportedVoiceKernels();
const VoiceKernel& fastestVoiceKernel();

}  // namespace tolvaren
