// The piano recordings every voice plays from: 15 regions of 16-bit mono samples at 22050 Hz,
// laid out as the keygroup table describes. Built by tools/waveform, embedded at build time.
#pragma once

#include <cstdint>

namespace tolvaren {

constexpr int kWaveformLength = 586349;

extern const int16_t waveform[];

}  // namespace tolvaren
