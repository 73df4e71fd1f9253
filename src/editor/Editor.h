// The plug-in's window: 13 knobs with their value displays, the program strip (number, name,
// menu, previous and next) and the voice counter on the display panel, and the splash page.
#pragma once

#include <atomic>
#include <memory>

#include "editor/EditorController.h"
#include "editor/EditorDialogs.h"
#include "editor/TooltipEditor.h"
#include "engine/Parameters.h"
#include "engine/PluginEditor.h"
#include "presets/FileCommands.h"

class CKickButton;
class CSplashScreen;

namespace tolvaren {

class OptionMenu;
class TextEdit;
class TextLabel;
class TooltipDisplay;
class TooltipKnob;

class Editor : public TooltipEditor, public PluginEditor {
public:
    // The effect is the VST 2.4 instance whose window this is, or null where the window is not
    // hosted as one; every command goes through the controller.
    Editor(AudioEffect* effect, std::unique_ptr<EditorController> controller);
    ~Editor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;
    void showTooltipForTag(VstInt32 tag, bool show) override;
    void valueChanged(CControl* control) override;
    void beginEdit(long index) override;
    void endEdit(long index) override;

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
    // The entries of the program menu: the four file commands, then program 1 from entry 5;
    // only the programs while a file command is under way.
    void runMenuEntry(int entry);
    void startFileCommand(FileCommandKind kind);
    // Carries the file command under way on, from the window's thread, without waiting.
    void pollFileCommand();

    std::unique_ptr<EditorController> controller;
    CSplashScreen* splash = nullptr;
    KnobPair knobs[kNumParams];
    TextLabel* programLabel = nullptr;
    TextEdit* nameField = nullptr;
    OptionMenu* menu = nullptr;
    CKickButton* previousButton = nullptr;
    CKickButton* nextButton = nullptr;
    TextLabel* voiceLabel = nullptr;
    // The program a name being typed belongs to, whatever program the host selects meanwhile.
    int renamedProgram = 0;

    // What setParameter stores, from any thread, for the next look of the user-interface thread.
    std::atomic<float> pushedValues[kNumParams];
    std::atomic<bool> valuesPushed{false};

    EditorDialogs editorDialogs;
    CommandDialogs* commandDialogs = &editorDialogs;
    // At most one at a time; it goes with the window, its dialog closed.
    std::unique_ptr<FileCommand> pendingCommand;
};

}  // namespace tolvaren
