/*
 * Sets up a text label with no listener, whose transparent background and frame let the window
 * show beneath its black text.
 */
#include "editor/TextLabel.h"

#include "editor/EditorColors.h"

namespace tolvaren {

TextLabel::TextLabel(const CRect& size) : CTextLabel(size, nullptr, nullptr, 0)
{
    setFont(kNormalFont);
    setFontColor(kTextBlack);
    setBackColor(kTransparent);
    setFrameColor(kTransparent);
    setHoriAlign(kLeftText);
}

}  // namespace tolvaren
