/*
 * Sets up the program-name field, tagged kParamProgramName for the editor's listener, with no
 * images and input capped at the bank's name length.
 */
#include "editor/TextEdit.h"

#include "editor/EditorColors.h"
#include "editor/EditorLayout.h"
#include "engine/Program.h"

namespace tolvaren {

TextEdit::TextEdit(const CRect& size, CControlListener* listener)
    : CTextEdit(size, listener, kParamProgramName, nullptr, nullptr, 0)
{
    setFont(kNormalFont);
    setFontColor(kTextBlack);
    setBackColor(kPanelBlue);
    setFrameColor(kPanelBlue);
    setHoriAlign(kLeftText);
    // What the bank keeps of a name.
    setMaxLength(kProgramNameLength);
}

}  // namespace tolvaren
