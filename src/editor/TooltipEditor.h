// The editor base that shows and hides a knob's value display by adding it to the frame and
// removing it again, kept alive while hidden.
#pragma once

#include "gui/AEffGUIEditor.h"
#include "gui/CControlListener.h"

class CControl;
class CView;

namespace tolvaren {

class TooltipEditor : public AEffGUIEditor, public CControlListener {
public:
    using AEffGUIEditor::AEffGUIEditor;

    virtual void showTooltip(CControl* control, bool show);
    // Maps a tag to its display; the concrete editor knows which belongs to which.
    virtual void showTooltipForTag(VstInt32 tag, bool show);

    // The window must be open.
    void setTooltipVisible(CView* view, bool show);
};

}  // namespace tolvaren
