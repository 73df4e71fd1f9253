// Where everything sits in the 856 × 328 window, and what each knob starts from.
#pragma once

#include "engine/Formatters.h"
#include "engine/Parameters.h"
#include "gui/GuiTypes.h"

namespace tolvaren {

inline constexpr int kEditorWidth = 856;

// Tags of the controls other than the knobs (whose tags are their parameters). They name the
// control to the editor only: no host ever sees them.
enum ControlTag {
    kParamSplash = 101,
    kParamProgramName = 102,
    kParamNextProgram = 103,
    kParamPreviousProgram = 104,
    kParamMenu = 105,
};
inline constexpr int kEditorHeight = 328;

struct KnobPlace {
    int parameter;
    CRect knob;
    float defaultValue;
    CRect display;
    void (*format)(float value, char* text);
};

// In screen order: the top row from the left, then the bottom row.
inline const KnobPlace kKnobPlaces[kNumParams] = {
    {kTuning, {64, 80, 128, 144}, 0.5f, {56, 156, 136, 180}, formatCentsOffset},
    {kRandom, {136, 80, 200, 144}, 0.0f, {128, 156, 208, 180}, formatRandomCents},
    {kStretch, {208, 80, 272, 144}, 0.5f, {200, 156, 280, 180}, formatCentsOffset},
    {kVelCurve, {584, 80, 648, 144}, 0.5f, {576, 156, 656, 180}, formatPercent},
    {kVelHard, {656, 80, 720, 144}, 0.0f, {648, 156, 728, 180}, formatPercent},
    {kVelTrbl, {728, 80, 792, 144}, 0.0f, {720, 156, 800, 180}, formatPercent},
    {kHardness, {64, 200, 128, 264}, 0.5f, {56, 276, 136, 300}, formatBipolar},
    {kTreble, {136, 200, 200, 264}, 0.5f, {128, 276, 208, 300}, formatBipolar},
    {kDecay, {208, 200, 272, 264}, 0.5f, {200, 276, 280, 300}, formatPercent},
    {kRelease, {280, 200, 344, 264}, 0.5f, {272, 276, 352, 300}, formatPercent},
    {kMaxPoly, {584, 200, 648, 264}, 1.0f, {576, 276, 656, 300}, formatVoices},
    {kStereo, {656, 200, 720, 264}, 0.5f, {648, 276, 728, 300}, formatStereo},
    {kVolume, {728, 200, 792, 264}, 1.0f, {720, 276, 800, 300}, formatPercent},
};

inline const CRect kSplashRect{384, 64, 472, 72};
inline const CRect kProgramLabelRect{332, 90, 350, 106};
inline const CRect kNameFieldRect{352, 90, 524, 106};
inline const CRect kMenuRect{333, 112, 349, 128};
inline const CRect kPreviousRect{356, 112, 372, 128};
inline const CRect kNextRect{372, 112, 388, 128};
inline const CRect kVoiceLabelRect{460, 112, 524, 128};

// The splash page's and the buttons' image heights.
inline constexpr CCoord kButtonImageHeight = 16;

}  // namespace tolvaren
