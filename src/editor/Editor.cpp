#include "editor/Editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/EditorLayout.h"
#include "editor/OptionMenu.h"
#include "editor/Settings.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "editor/WindowSize.h"
#include "gui/CBitmap.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "gui/platform/Platform.h"
#include "host/AudioEffectX.h"
#include "presets/FileCommands.h"

namespace tolvaren {

namespace {

constexpr const char* kImageNames[] = {"Background", "Splashscreen", "Knob", "Next",
                                       "Prev", "MenuInactive", "MenuActive"};

constexpr char kWindowSizeKey[] = "window-size";

// The size the user chose last, or 0.
int rememberedSize()
{
    std::optional<std::string> value = Settings(Settings::userFile()).get(kWindowSizeKey);
    if (!value)
        return 0;
    char* end = nullptr;
    const long percent = std::strtol(value->c_str(), &end, 10);
    return end != value->c_str() && *end == 0 && isWindowSize(static_cast<int>(percent))
               ? static_cast<int>(percent)
               : 0;
}

}  // namespace

Editor::Editor(AudioEffect* effect, std::unique_ptr<EditorController> controller)
    : TooltipEditor(effect), controller(std::move(controller))
{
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

int Editor::preferredSize(void* parentWindow)
{
    if (int remembered = rememberedSize())
        return remembered;
    if (hostScale > 0)
        return nearestWindowSize(hostScale);
    // Asked afresh for a window about to open; a host asking for the size before that (some ask
    // again and again) gets what the system said last, since asking the X server costs a
    // connection.
    if (parentWindow || !systemScale)
        systemScale = platform::systemScale(parentWindow);
    return nearestWindowSize(systemScale);
}

int Editor::getWindowSize() { return openSize ? openSize : preferredSize(nullptr); }

void Editor::setRectFor(int percent)
{
    rect = {0, 0, static_cast<int16_t>(kEditorHeight * percent / 100),
            static_cast<int16_t>(kEditorWidth * percent / 100)};
}

bool Editor::getRect(ERect** where)
{
    // Hosts size their window before they open ours.
    if (!openSize)
        setRectFor(preferredSize(nullptr));
    return AEffGUIEditor::getRect(where);
}

bool Editor::open(void* parentWindow)
{
    // A host that opens twice gets one window: the new one.
    close();
    const ERect promised = rect;
    const int size = preferredSize(parentWindow);
    setRectFor(size);
    AEffGUIEditor::open(parentWindow);
    frame = new CFrame({0, 0, kEditorWidth, kEditorHeight}, parentWindow, this, size / 100.0f);
    // A parent that is no window, or no display to show one on, must not be reported as an
    // opened window: the host would wait for a window that never appears.
    if (!frame->hasWindow()) {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
        return false;
    }
    valuesPushed.store(false, std::memory_order_relaxed);
    addViews(size);
    editorDialogs.attach(frame);
    openSize = size;
    // The parent's screen may ask for another size than the host was told before it made room.
    if (promised.right && (promised.right != rect.right || promised.bottom != rect.bottom))
        askForSize(rect.right, rect.bottom);
    return true;
}

void Editor::addViews(int size)
{
    const float scale = size / 100.0f;
    CBitmap* images[7];
    for (int i = 0; i < 7; ++i)
        images[i] = new CBitmap(kImageNames[i], scale);
    CBitmap* background = images[0];
    CBitmap* splashImage = images[1];
    CBitmap* knobImage = images[2];
    CBitmap* nextImage = images[3];
    CBitmap* previousImage = images[4];
    CBitmap* menuInactive = images[5];
    CBitmap* menuActive = images[6];
    frame->setBackground(background);

    splash = new CSplashScreen(kSplashRect, this, kParamSplash, splashImage, frame->getViewSize(), {0, 0});
    frame->addView(splash);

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
    menu->windowSize = size;
    menu->offersFileCommands = !pendingCommand;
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
}

void Editor::forgetDisplays()
{
    for (KnobPair& pair : knobs) {
        if (!pair.display->isAttached())
            pair.display->forget();
        pair = {};
    }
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
    openSize = 0;
    editorDialogs.attach(nullptr);
    // A name being typed is kept; it is handed over last, when nothing of the window is left to
    // touch, since the host may answer it by deleting the instance.
    const char* typed = nameField->pendingText();
    std::string pendingName = typed ? typed : "";
    bool commitName = typed != nullptr;
    forgetDisplays();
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

bool Editor::setScaleFactor(float factor)
{
    if (!(factor > 0.0f))
        return false;
    hostScale = factor;
    if (openSize && !rememberedSize())
        resize(nearestWindowSize(factor));
    return true;
}

void Editor::chooseWindowSize(int percent)
{
    if (!isWindowSize(percent))
        return;
    Settings(Settings::userFile()).set(kWindowSizeKey, std::to_string(percent));
    if (menu)
        menu->windowSize = percent;
    if (openSize)
        resize(percent);
}

bool Editor::askForSize(int width, int height)
{
    if (sizeRequest)
        return sizeRequest(width, height);
    if (auto* extended = dynamic_cast<AudioEffectX*>(effect))
        return extended->sizeWindow(width, height);
    return true;
}

void Editor::resize(int percent)
{
    if (percent == openSize)
        return;
    // The host may close the window, or delete the instance, from inside its answer.
    std::shared_ptr<bool> living = alive;
    const bool roomMade = askForSize(kEditorWidth * percent / 100, kEditorHeight * percent / 100);
    if (!*living || !openSize || !roomMade)
        return;
    // A knob being dragged ends its gesture with the host first, which may close the window.
    frame->endMouseDrag();
    if (!*living || !openSize)
        return;
    // The same window in the host's, drawn anew at the new size: a host that keeps its handle
    // (an LV2 host does) goes on holding the right one. A name being typed is kept, and handed
    // over last, since the host may answer it by closing the window.
    const char* typed = nameField->pendingText();
    const std::string pendingName = typed ? typed : "";
    const bool commitName = typed != nullptr;
    nameField->setListener(nullptr);
    forgetDisplays();
    frame->removeAll();
    frame->setScale(percent / 100.0f);
    setRectFor(percent);
    openSize = percent;
    addViews(percent);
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
    else if (firstProgram == kFirstProgramEntry && entry >= kFirstSizeEntry &&
             entry < kFirstSizeEntry + kNumWindowSizes)
        chooseWindowSize(kWindowSizes[entry - kFirstSizeEntry]);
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
