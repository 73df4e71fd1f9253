// The editor as the host binding sees it, for editors built on the widget layer: the window's
// rectangle, its frame, the idle pacing, the process-wide knob mode and the edit brackets.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/CFrame.h"
#include "gui/VSTGUIEditorInterface.h"
#include "host/AEffEditor.h"

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool setKnobMode(VstInt32 mode) override;

    virtual void setParameter(VstInt32 index, float value);
    virtual void draw(ERect* area);

    void doIdleStuff() override;
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override;
    void endEdit(long index) override;

    CFrame* getFrame() const { return frame; }

    // Milliseconds between two calls into the host's idle from doIdleStuff.
    static constexpr uint32_t kIdleRate = 100;

protected:
    static uint32_t getTicks();
    // One mode for every editor of the process; the host may change it for all of them.
    static long knobMode;

    // Cleared when the editor is deleted. A call into the host keeps a copy, since the host may
    // delete the instance, and this editor with it, before the call returns.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ERect rect{};
    CFrame* frame = nullptr;
    uint32_t lastTicks;
    bool inIdleStuff = false;
};
