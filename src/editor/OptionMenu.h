// The program menu: an icon that opens the four file commands and the window sizes in a column of
// their own, and the names of all 99 programs in four more, read afresh from the bank at every
// click.
#pragma once

#include "gui/COptionMenu.h"

namespace tolvaren {

class EditorController;

// The menu's entries: the file commands, a separator, the heading of the window sizes, the sizes,
// then the programs.
inline constexpr int kFirstSizeEntry = 6;
inline constexpr int kFirstProgramEntry = 11;

class OptionMenu : public COptionMenu {
public:
    OptionMenu(const CRect& size, CControlListener* listener, CBitmap* inactive, CBitmap* active);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    EditorController* controller = nullptr;
    // The window's size in percent, marked in the menu.
    int windowSize = 100;
};

}  // namespace tolvaren
