/*
 * Pairs each of the 13 parameters with its name and display formatter, in ParameterIndex order.
 * playedValue turns whatever a host stored into the value the engine uses.
 */
#include "engine/Parameters.h"

#include <cmath>

#include "engine/Bank.h"

namespace tolvaren {

const ParameterInfo kParameters[kNumParams] = {
    {"Hardness", formatBipolar},     {"Treble", formatBipolar},       {"Decay", formatPercent},
    {"Release", formatPercent},      {"VelCurve", formatPercent},     {"VelHard", formatPercent},
    {"VelTrbl", formatPercent},      {"Tuning", formatCentsOffset},   {"Random", formatRandomCents},
    {"Stretch", formatCentsOffset},  {"MaxPoly", formatVoices},       {"Stereo", formatStereo},
    {"Volume", formatPercent},
};

float playedValue(int index, float stored)
{
    // Infinities and NaN take the Empty program's value; Volume falls back to 1.0.
    if (!std::isfinite(stored))
        return kEmptyProgram.params[index];
    // For example, a stored 1.7 is played as 1.
    return stored < 0.0f ? 0.0f : stored > 1.0f ? 1.0f : stored;
}

}  // namespace tolvaren
