// A knob that asks its editor to show its value display while it is worked: from a press until
// the release, and from a wheel step or an arrow key until the next release on it.
#pragma once

#include "gui/CKnob.h"

namespace tolvaren {

class TooltipKnob : public CAnimKnob {
public:
    TooltipKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    // Each image of the strip is this many pixels high.
    static constexpr CCoord kImageHeight = 64;

private:
    void showTooltip(bool show);
};

}  // namespace tolvaren
