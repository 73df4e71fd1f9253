#include "editor/Editor.h"

#include <cstdio>

#include "editor/EditorLayout.h"
#include "editor/OptionMenu.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "gui/CBitmap.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "presets/FileCommands.h"

namespace tolvaren {

namespace {

constexpr const char* kImageNames[] = {"Background", "Splashscreen", "Knob", "Next",
                                       "Prev", "MenuInactive", "MenuActive"};

}  // namespace

Editor::Editor(AudioEffect* effect, std::unique_ptr<EditorController> controller)
    : TooltipEditor(effect), controller(std::move(controller))
{
    // Hosts size their window before they open ours.
    rect = {0, 0, static_cast<int16_t>(kEditorHeight), static_cast<int16_t>(kEditorWidth)};
    setKnobMode(kLinearMode);
    for (auto& value : pushedValues)
        value.store(0.0f, std::memory_order_relaxed);
}

Editor::~Editor()
{
    // A host that deletes the instance with the window open would otherwise leave the window.
    close();
}

Editor::KnobPair& Editor::pairOf(int parameter)
{
    for (int slot = 0; slot < kNumParams; ++slot)
        if (kKnobPlaces[slot].parameter == parameter)
            return knobs[slot];
    return knobs[0];
}

bool Editor::open(void* parentWindow)
{
    // A host that opens twice gets one window: the new one.
    close();
    CBitmap* images[7];
    for (int i = 0; i < 7; ++i)
        images[i] = new CBitmap(kImageNames[i]);
    CBitmap* background = images[0];
    CBitmap* splashImage = images[1];
    CBitmap* knobImage = images[2];
    CBitmap* nextImage = images[3];
    CBitmap* previousImage = images[4];
    CBitmap* menuInactive = images[5];
    CBitmap* menuActive = images[6];

    int width = background->isLoaded() ? background->getWidth() : kEditorWidth;
    int height = background->isLoaded() ? background->getHeight() : kEditorHeight;
    rect = {0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    AEffGUIEditor::open(parentWindow);

    CRect frameSize(0, 0, width / 8 * 8, height / 8 * 8);
    frame = new CFrame(frameSize, parentWindow, this);
    // A parent that is no window, or no display to show one on, must not be reported as an
    // opened window: the host would wait for a window that never appears.
    if (!frame->hasWindow()) {
        for (CBitmap* image : images)
            image->forget();
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
        return false;
    }
    frame->setBackground(background);

    splash = new CSplashScreen(kSplashRect, this, kParamSplash, splashImage, frameSize, {0, 0});
    frame->addView(splash);

    valuesPushed.store(false, std::memory_order_relaxed);
    for (int slot = 0; slot < kNumParams; ++slot) {
        const KnobPlace& place = kKnobPlaces[slot];
        const float value = playedValue(place.parameter, controller->getParameter(place.parameter));
        auto* knob = new TooltipKnob(place.knob, this, place.parameter, knobImage);
        knob->setDefaultValue(place.defaultValue);
        knob->setValue(value);
        knob->setZoomFactor(20);
        frame->addView(knob);
        auto* display = new TooltipDisplay(place.display);
        display->setValue(value);
        display->setStringConvert(place.format);
        knobs[slot] = {knob, display};
    }

    programLabel = new TextLabel(kProgramLabelRect);
    frame->addView(programLabel);
    nameField = new TextEdit(kNameFieldRect, this);
    frame->addView(nameField);
    menu = new OptionMenu(kMenuRect, this, menuInactive, menuActive);
    menu->controller = controller.get();
    menu->setNbItemsPerColumn(kMenuItemsPerColumn);
    frame->addView(menu);
    previousButton = new CKickButton(kPreviousRect, this, kParamPreviousProgram,
                                     kButtonImageHeight, previousImage, {0, 0});
    frame->addView(previousButton);
    nextButton = new CKickButton(kNextRect, this, kParamNextProgram, kButtonImageHeight,
                                 nextImage, {0, 0});
    frame->addView(nextButton);
    voiceLabel = new TextLabel(kVoiceLabelRect);
    frame->addView(voiceLabel);

    for (CBitmap* image : images)
        image->forget();
    editorDialogs.attach(frame);
    return true;
}

void Editor::close()
{
    // Nothing is loaded or saved once the window is gone; ending the dialog calls no host.
    pendingCommand.reset();
    if (!frame)
        return;
    // The window counts as closed from here on, for whatever the host does while it goes.
    CFrame* closing = frame;
    frame = nullptr;
    editorDialogs.attach(nullptr);
    // A name being typed is kept; it is handed over last, when nothing of the window is left to
    // touch, since the host may answer it by deleting the instance.
    const char* typed = nameField->pendingText();
    std::string pendingName = typed ? typed : "";
    bool commitName = typed != nullptr;
    for (KnobPair& pair : knobs) {
        if (!pair.display->isAttached())
            pair.display->forget();
        pair = {};
    }
    // The frame lives on while a call of ours runs in it (the host may close the window from
    // inside any of them), but it no longer reaches this editor.
    closing->detach();
    closing->forget();
    // The host's window may go now; dialogs of commands the host still sends have no owner.
    AEffGUIEditor::close();
    splash = nullptr;
    programLabel = nullptr;
    nameField = nullptr;
    menu = nullptr;
    previousButton = nullptr;
    nextButton = nullptr;
    voiceLabel = nullptr;
    if (commitName)
        controller->setProgramName(renamedProgram, pendingName.c_str());
}

void Editor::idle()
{
    if (frame) {
        char text[128];
        const int program = controller->getProgram();
        std::snprintf(text, sizeof text, "%02d", program + 1);
        programLabel->setText(text);
        char name[kProgramNameLength + 1] = {};
        controller->getProgramName(program, name);
        nameField->setText(name);
        std::snprintf(text, sizeof text, "Voices %02d", controller->getActiveVoices());
        voiceLabel->setText(text);
        showPushedValues();
    }
    std::shared_ptr<bool> living = alive;
    pollFileCommand();
    if (*living)
        AEffGUIEditor::idle();
}

void Editor::setParameter(VstInt32 index, float value)
{
    if (!isParameterIndex(index))
        return;
    pushedValues[index].store(value, std::memory_order_relaxed);
    valuesPushed.store(true, std::memory_order_release);
}

void Editor::showPushedValues()
{
    if (!valuesPushed.exchange(false, std::memory_order_acquire))
        return;
    for (int slot = 0; slot < kNumParams; ++slot) {
        // What the instrument plays, so that a value a host stored out of range shows as heard.
        const int parameter = kKnobPlaces[slot].parameter;
        const float value =
            playedValue(parameter, pushedValues[parameter].load(std::memory_order_relaxed));
        knobs[slot].knob->setValue(value);
        knobs[slot].display->setValue(value);
    }
}

void Editor::showTooltipForTag(VstInt32 tag, bool show)
{
    if (frame && isParameterIndex(tag))
        setTooltipVisible(pairOf(tag).display, show);
}

void Editor::valueChanged(CControl* control)
{
    const long tag = control->getTag();
    const float value = control->getValue();
    // Each of these calls the host, which may close the window or delete the instance.
    std::shared_ptr<bool> living = alive;
    if (isParameterIndex(tag)) {
        controller->setParameter(tag, value);
    } else if (tag == kParamNextProgram || tag == kParamPreviousProgram) {
        if (value != 0)
            controller->setProgram(controller->getProgram() + (tag == kParamNextProgram ? 1 : -1));
    } else if (tag == kParamProgramName) {
        controller->setProgramName(renamedProgram, static_cast<CTextEdit*>(control)->getText());
    } else if (tag == kParamMenu) {
        runMenuEntry(static_cast<int>(value));
    }
    if (!*living || !frame)
        return;
    // The plug-in answered with every value; the user is looking, so show them now.
    showPushedValues();
    control->setDirty(true);
}

void Editor::beginEdit(long index)
{
    if (index == kParamProgramName)
        renamedProgram = controller->getProgram();
    else if (isParameterIndex(static_cast<int>(index)))
        controller->beginEdit(static_cast<int>(index));
}

void Editor::endEdit(long index)
{
    if (isParameterIndex(static_cast<int>(index)))
        controller->endEdit(static_cast<int>(index));
}

void Editor::runMenuEntry(int entry)
{
    constexpr FileCommandKind kCommands[] = {FileCommandKind::SavePreset, FileCommandKind::LoadPreset,
                                             FileCommandKind::SaveBank, FileCommandKind::LoadBank};
    const int firstProgram = menu ? menu->firstProgramEntry() : kFirstProgramEntry;
    if (firstProgram == kFirstProgramEntry && entry >= 0 && entry < 4)
        startFileCommand(kCommands[entry]);
    else if (entry >= firstProgram && entry < firstProgram + kNumPrograms)
        controller->setProgram(entry - firstProgram);
}

void Editor::startFileCommand(FileCommandKind kind)
{
    if (pendingCommand)
        return;
    pendingCommand = std::make_unique<FileCommand>(kind, controller->getProgram(), systemWindow,
                                                   *commandDialogs, *controller);
    // A dialog that answers as it opens finishes the command at once.
    pollFileCommand();
}

void Editor::pollFileCommand()
{
    if (!pendingCommand)
        return;
    // A load ends in the host, which may close the window or delete the instance in answer:
    // the command runs from here, out of the editor's hands.
    std::shared_ptr<bool> living = alive;
    std::unique_ptr<FileCommand> command = std::move(pendingCommand);
    const bool over = command->poll();
    if (!*living)
        return;
    if (!over)
        pendingCommand = std::move(command);
    if (menu)
        menu->offersFileCommands = !pendingCommand;
}

}  // namespace tolvaren
