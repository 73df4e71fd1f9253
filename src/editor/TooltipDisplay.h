// A knob's value display: a dark grey box with a black frame and the value in white, centred.
#pragma once

#include "gui/CParamDisplay.h"

namespace tolvaren {

class TooltipDisplay : public CParamDisplay {
public:
    explicit TooltipDisplay(const CRect& size);
};

}  // namespace tolvaren
