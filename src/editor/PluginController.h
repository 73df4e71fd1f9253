// The window's controller for the VST 2.4 instrument: calls the plug-in in the host's process.
#pragma once

#include "editor/EditorController.h"

namespace tolvaren {

class Plugin;

// Serves the window's calls from one plug-in held by reference; it owns nothing, so the plug-in
// must outlive it.
class PluginController : public EditorController {
public:
    explicit PluginController(Plugin& plugin) : plugin(plugin) {}

    float getParameter(int index) override;
    void beginEdit(int index) override;
    void setParameter(int index, float value) override;
    void endEdit(int index) override;
    int getProgram() override;
    void setProgram(int index) override;
    void getProgramName(int index, char* name) override;
    void setProgramName(int index, const char* name) override;
    void getBank(Program* programs) override;
    void loadProgram(int index, const Program& program) override;
    void loadBank(const Program* programs) override;
    int getActiveVoices() override;

private:
    // A reference, so the controller can never be pointed at another plug-in and never frees this
    // one.
    Plugin& plugin;
};

}  // namespace tolvaren
