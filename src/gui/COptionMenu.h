// A control that opens a popup menu of text entries and separators; choosing an entry sets the
// value to its index and reports it. Any title is an entry, "-" included.
#pragma once

#include <string>
#include <vector>

#include "gui/CParamDisplay.h"
#include "gui/platform/Platform.h"

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag,
                CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, long style = 0);
    ~COptionMenu() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    // How an entry shows: the current one of a choice, a heading that cannot be chosen, the
    // first of a new column.
    enum EntryFlags : long {
        kChecked = 1 << 0,
        kDisabled = 1 << 1,
        kColumnBreak = 1 << 2,
    };

    // Appends an entry at the end.
    bool addEntry(const char* title, long flags = 0);
    bool addSeparator();
    bool removeAllEntry();
    int getNbEntries() const { return static_cast<int>(entries.size()); }
    const char* getEntry(int index) const;
    void setNbItemsPerColumn(int count) { itemsPerColumn = count; }
    int getNbItemsPerColumn() const { return itemsPerColumn; }
    long getLastButton() const { return lastButton; }

    // Opens the menu under the control and waits for the user.
    void takeFocus();

protected:
    CBitmap* getBitmapWhenClick() const { return bgWhenClick; }
    long lastButton = 0;

private:
    std::vector<platform::MenuItem> entries;
    CBitmap* bgWhenClick;
    int itemsPerColumn = 0;
};
