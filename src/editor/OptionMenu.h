// The program menu: an icon that opens the four file commands, a separator and the names of all
// 99 programs, read afresh from the bank at every click.
#pragma once

#include "gui/COptionMenu.h"

namespace tolvaren {

class EditorController;

// The menu's entries: the file commands, a separator, then the programs.
inline constexpr int kFirstProgramEntry = 5;

class OptionMenu : public COptionMenu {
public:
    OptionMenu(const CRect& size, CControlListener* listener, CBitmap* inactive, CBitmap* active);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    EditorController* controller = nullptr;
};

}  // namespace tolvaren
