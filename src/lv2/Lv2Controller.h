// The window's controller for the LV2 instrument. The window may run in another process than the
// instance, so it writes the parameters' control ports and sends the instance messages through
// the host, and keeps a copy of what it shows (the current program, the whole bank, the voice
// count) from what the host passes on of the ports and of the instance's notifications.
#pragma once

#include <cstdint>
#include <vector>

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "editor/EditorController.h"
#include "lv2/Urids.h"

namespace tolvaren {
class PluginEditor;
}

namespace tolvaren::lv2 {

class Lv2Controller : public EditorController {
public:
    // touch is the host's, or null where it offers none.
    Lv2Controller(LV2UI_Write_Function write, LV2UI_Controller host, LV2_URID_Map& map,
                  const LV2UI_Touch* touch);

    // Where values that change are shown; the window, once it exists.
    void setView(PluginEditor* shown) { view = shown; }

    // What the host passes on of a port: a control's value, or a notification of the instance.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Asks the instance for the current program and the whole bank.
    void requestBank();

    float getParameter(int index) override;
    void beginEdit(int index) override;
    void setParameter(int index, float value) override;
    void endEdit(int index) override;
    int getProgram() override { return program; }
    void setProgram(int index) override;
    void getProgramName(int index, char* name) override;
    void setProgramName(int index, const char* name) override;
    void getBank(Program* programs) override;
    void loadProgram(int index, const Program& program) override;
    void loadBank(const Program* programs) override;
    int getActiveVoices() override { return voices; }

private:
    void receive(const LV2_Atom_Object& message);
    // Shows the current program's values, as the VST plug-in pushes them after a change.
    void showProgram();
    void send(LV2_URID type, int index, const Program* stored);

    LV2UI_Write_Function write;
    LV2UI_Controller host;
    const LV2UI_Touch* touch;
    Urids urids;
    LV2_URID eventTransfer;
    LV2_Atom_Forge forge;
    std::vector<uint64_t> message;
    PluginEditor* view = nullptr;

    int program = 0;
    Program bank[kNumPrograms] = {};
    int voices = 0;
};

}  // namespace tolvaren::lv2
