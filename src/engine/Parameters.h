// The 13 parameters as the host and the editor see them.
#pragma once

#include "engine/Formatters.h"
#include "engine/Program.h"

namespace tolvaren {

enum ParameterIndex {
    kHardness,
    kTreble,
    kDecay,
    kRelease,
    kVelCurve,
    kVelHard,
    kVelTrbl,
    kTuning,
    kRandom,
    kStretch,
    kMaxPoly,
    kStereo,
    kVolume,
};

struct ParameterInfo {
    const char* name;
    Formatter format;
};

extern const ParameterInfo kParameters[kNumParams];

inline bool isParameterIndex(int index) { return index >= 0 && index < kNumParams; }

// The value the instrument plays for a stored one: a host may store anything, and a value that is
// not a number stands for the parameter's value in an empty program; others are held to 0 to 1.
float playedValue(int index, float stored);

}  // namespace tolvaren
