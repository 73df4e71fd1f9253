// What the frame needs from the editor that owns it.
#pragma once

class VSTGUIEditorInterface {
public:
    virtual void doIdleStuff() = 0;
    virtual long getKnobMode() const = 0;
    virtual void beginEdit(long index) = 0;
    virtual void endEdit(long index) = 0;
    virtual ~VSTGUIEditorInterface() = default;
};
