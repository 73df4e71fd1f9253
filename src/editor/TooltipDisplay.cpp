/*
 * Sets up a knob's value display with no listener, marked dirty so it draws when first shown.
 */
#include "editor/TooltipDisplay.h"

namespace tolvaren {

TooltipDisplay::TooltipDisplay(const CRect& size) : CParamDisplay(size, nullptr, 1)
{
    setDirty(true);
    setFont(kNormalFont);
    setFrameColor({0, 0, 0, 255});
    setBackColor({64, 64, 64, 255});
    setFontColor({255, 255, 255, 255});
}

}  // namespace tolvaren
