// An error message drawn in the window itself, over everything, with an OK button that closes
// it: for desktops that offer no message box of their own.
#pragma once

#include <string>
#include <vector>

#include "gui/CView.h"

namespace tolvaren {

class MessageView : public CView {
public:
    MessageView(const CRect& windowSize, const char* caption, const char* text);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    const CRect& getButtonRect() const { return button; }
    const std::vector<std::string>& getLines() const { return lines; }

private:
    CRect panel;
    CRect button;
    std::string caption;
    std::vector<std::string> lines;
};

}  // namespace tolvaren
