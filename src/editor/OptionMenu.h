// The program menu: an icon that opens the four file commands and the window sizes in a column of
// their own, and the names of all 99 programs in four more, read afresh from the bank at every
// click. While a file command is under way, its dialog open, the menu lists the programs alone.
#pragma once

#include "gui/COptionMenu.h"

namespace tolvaren {

class EditorController;

// The menu's entries: the file commands, a separator, the heading of the window sizes, the sizes,
// then the programs.
inline constexpr int kFirstSizeEntry = 6;
inline constexpr int kFirstProgramEntry = 11;
// Entries per column: the commands and window sizes fill the first, the 99 programs four more.
inline constexpr int kMenuItemsPerColumn = 25;

class OptionMenu : public COptionMenu {
public:
    OptionMenu(const CRect& size, CControlListener* listener, CBitmap* inactive, CBitmap* active);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    // Where the programs begin in the menu last opened.
    int firstProgramEntry() const { return firstProgramEntry_; }

    EditorController* controller = nullptr;
    // The window's size in percent, marked in the menu.
    int windowSize = 100;
    bool offersFileCommands = true;

private:
    int firstProgramEntry_ = kFirstProgramEntry;
};

}  // namespace tolvaren
