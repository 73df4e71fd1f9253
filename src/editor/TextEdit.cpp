#include "editor/TextEdit.h"

#include "editor/EditorColors.h"
#include "engine/Parameters.h"

namespace tolvaren {

TextEdit::TextEdit(const CRect& size, CControlListener* listener)
    : CTextEdit(size, listener, kParamProgramName, nullptr, nullptr, 0)
{
    setFont(kNormalFont);
    setFontColor(kTextBlack);
    setBackColor(kPanelBlue);
    setFrameColor(kPanelBlue);
    setHoriAlign(kLeftText);
}

}  // namespace tolvaren
