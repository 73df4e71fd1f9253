// The sounding voices' state field by field, so that a vector load takes one field of
// neighbouring voices. Filled from the voice records before a stretch of samples without events
// and written back after it.
#pragma once

#include <cstdint>

#include "engine/Voice.h"

namespace tolvaren {

// Lanes are filled up to a multiple of the widest vector; the extra ones are zero: they play
// position 0 at zero level and are never written back.
constexpr int kWidestVector = 8;

struct VoiceLanes {
    alignas(64) int32_t phaseStep[kMaxVoices];
    alignas(64) int32_t phaseFraction[kMaxVoices];
    alignas(64) int32_t position[kMaxVoices];
    alignas(64) int32_t end[kMaxVoices];
    alignas(64) int32_t loopLength[kMaxVoices];
    alignas(64) double envelope[kMaxVoices];
    alignas(64) double envelopeDecay[kMaxVoices];
    alignas(64) double filterState[kMaxVoices];
    alignas(64) double previousInput[kMaxVoices];
    alignas(64) double filterCoefficient[kMaxVoices];
    int count;
    // Some voice might leave the table, so every read position must be checked.
    bool guarded;
};

void loadVoiceLanes(const Voice* voices, int count, VoiceLanes& lanes);
void storeVoiceLanes(const VoiceLanes& lanes, Voice* voices);

}  // namespace tolvaren
