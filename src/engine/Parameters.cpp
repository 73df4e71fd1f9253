#include "engine/Parameters.h"

namespace tolvaren {

const ParameterInfo kParameters[kNumParams] = {
    {"Hardness", formatBipolar},     {"Treble", formatBipolar},       {"Decay", formatPercent},
    {"Release", formatPercent},      {"VelCurve", formatPercent},     {"VelHard", formatPercent},
    {"VelTrbl", formatPercent},      {"Tuning", formatCentsOffset},   {"Random", formatRandomCents},
    {"Stretch", formatCentsOffset},  {"MaxPoly", formatVoices},       {"Stereo", formatStereo},
    {"Volume", formatPercent},
};

}  // namespace tolvaren
