// The plug-in's window: 13 knobs with their value displays, the program strip (number, name,
// menu, previous and next) and the voice counter on the display panel, and the splash page.
#pragma once

#include <atomic>

#include "editor/EditorDialogs.h"
#include "editor/TooltipEditor.h"
#include "engine/Parameters.h"
#include "engine/PluginEditor.h"

class CKickButton;
class CSplashScreen;

namespace tolvaren {

class OptionMenu;
class Plugin;
class TextEdit;
class TextLabel;
class TooltipDisplay;
class TooltipKnob;

class Editor : public TooltipEditor, public PluginEditor {
public:
    explicit Editor(Plugin& plugin);
    ~Editor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;
    void showTooltipForTag(VstInt32 tag, bool show) override;
    void valueChanged(CControl* control) override;

    const char* getProgramNameText() override;
    void savePreset(int programIndex) override;
    bool loadPreset(int programIndex) override;
    void saveBank() override;
    bool loadBank() override;

    // Where the file commands ask for files and report errors; tests script their own.
    void setDialogs(CommandDialogs& dialogs) { commandDialogs = &dialogs; }

private:
    struct KnobPair {
        TooltipKnob* knob = nullptr;
        TooltipDisplay* display = nullptr;
    };

    // Brings the values the plug-in pushed into the knobs and displays (user-interface thread).
    void showPushedValues();
    KnobPair& pairOf(int parameter);

    Plugin& plugin;
    CSplashScreen* splash = nullptr;
    KnobPair knobs[kNumParams];
    TextLabel* programLabel = nullptr;
    TextEdit* nameField = nullptr;
    OptionMenu* menu = nullptr;
    CKickButton* previousButton = nullptr;
    CKickButton* nextButton = nullptr;
    TextLabel* voiceLabel = nullptr;

    // What setParameter stores, from any thread, for the next look of the user-interface thread.
    std::atomic<float> pushedValues[kNumParams];
    std::atomic<bool> valuesPushed{false};

    EditorDialogs editorDialogs;
    CommandDialogs* commandDialogs = &editorDialogs;
};

}  // namespace tolvaren
