#include "editor/Editor.h"

#include <cstdio>

#include "editor/EditorLayout.h"
#include "editor/OptionMenu.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "engine/Plugin.h"
#include "gui/CBitmap.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "presets/FileCommands.h"

namespace tolvaren {

namespace {

constexpr const char* kImageNames[] = {"Background", "Splashscreen", "Knob", "Next",
                                       "Prev", "MenuInactive", "MenuActive"};

}  // namespace

Editor::Editor(Plugin& plugin) : TooltipEditor(&plugin), plugin(plugin)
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
        const float value = playedValue(place.parameter, plugin.getParameter(place.parameter));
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
    menu->plugin = &plugin;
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
    if (!frame)
        return;
    editorDialogs.attach(nullptr);
    for (KnobPair& pair : knobs) {
        if (!pair.display->isAttached())
            pair.display->forget();
        pair = {};
    }
    // A name being typed is committed while the frame goes, and that report must find the window
    // closed: the knobs are already let go.
    CFrame* closing = frame;
    frame = nullptr;
    delete closing;
    // The host's window may go now; dialogs of commands the host still sends have no owner.
    AEffGUIEditor::close();
    splash = nullptr;
    programLabel = nullptr;
    nameField = nullptr;
    menu = nullptr;
    previousButton = nullptr;
    nextButton = nullptr;
    voiceLabel = nullptr;
}

void Editor::idle()
{
    if (frame) {
        char text[128];
        std::snprintf(text, sizeof text, "%02d", plugin.getProgram() + 1);
        programLabel->setText(text);
        char name[kProgramNameLength + 1] = {};
        plugin.getProgramName(name);
        nameField->setText(name);
        std::snprintf(text, sizeof text, "Voices %02d", plugin.getActiveVoices());
        voiceLabel->setText(text);
        showPushedValues();
    }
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
    plugin.setParameterAutomated(static_cast<VstInt32>(control->getTag()), control->getValue());
    // The plug-in answered with every value; the user is looking, so show them now.
    if (frame)
        showPushedValues();
    control->setDirty(true);
}

const char* Editor::getProgramNameText() { return nameField ? nameField->getText() : nullptr; }

void Editor::savePreset(int programIndex)
{
    tolvaren::savePreset(plugin.getPrograms(), programIndex, systemWindow, *commandDialogs);
}

bool Editor::loadPreset(int programIndex)
{
    return tolvaren::loadPreset(plugin.getPrograms(), programIndex, systemWindow, *commandDialogs);
}

void Editor::saveBank() { tolvaren::saveBank(plugin.getPrograms(), systemWindow, *commandDialogs); }

bool Editor::loadBank() { return tolvaren::loadBank(plugin.getPrograms(), systemWindow, *commandDialogs); }

}  // namespace tolvaren
