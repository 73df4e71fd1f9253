// The program-name field: black text on the display panel's light blue, aligned left.
#pragma once

#include "gui/CTextEdit.h"

namespace tolvaren {

class TextEdit : public CTextEdit {
public:
    TextEdit(const CRect& size, CControlListener* listener);
};

}  // namespace tolvaren
