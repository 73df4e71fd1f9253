// A read-only black text straight on the window's background (program number, voice counter).
#pragma once

#include "gui/CTextLabel.h"

namespace tolvaren {

class TextLabel : public CTextLabel {
public:
    explicit TextLabel(const CRect& size);
};

}  // namespace tolvaren
