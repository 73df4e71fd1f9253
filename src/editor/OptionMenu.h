// The program menu: an icon that opens the four file commands, a separator and the names of all
// 99 programs, read afresh from the bank at every click. While a file command is under way, its
// dialog open, the menu lists the programs alone.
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

    // Where the programs begin in the menu last opened.
    int firstProgramEntry() const { return firstProgramEntry_; }

    EditorController* controller = nullptr;
    bool offersFileCommands = true;

private:
    int firstProgramEntry_ = kFirstProgramEntry;
};

}  // namespace tolvaren
