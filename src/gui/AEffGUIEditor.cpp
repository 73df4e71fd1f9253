/*
 * Connects a widget-layer editor to the host: it hands out its rectangle, passes idle calls and
 * keys to its frame when it has one, and calls the host's master idle at most once per kIdleRate
 * milliseconds. The shared alive flag, cleared by the destructor, lets doIdleStuff see that a host
 * call deleted the editor.
 */
#include "gui/AEffGUIEditor.h"

#include <chrono>

#include "gui/platform/Platform.h"
#include "host/AudioEffectX.h"

long AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect), lastTicks(getTicks())
{
    if (effect)
        effect->setEditor(this);
    platform::initializeEditorThread();
}

AEffGUIEditor::~AEffGUIEditor()
{
    *alive = false;
    platform::releaseEditorThread();
}

uint32_t AEffGUIEditor::getTicks()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool AEffGUIEditor::getRect(ERect** where)
{
    *where = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow)
{
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::idle()
{
    if (!inIdleStuff && frame)
        frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode)
{
    return frame && frame->onKeyDown(keyCode) == 1;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) == 1; }

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    knobMode = mode;
    return true;
}

void AEffGUIEditor::setParameter(VstInt32, float) {}

void AEffGUIEditor::draw(ERect*)
{
    if (frame)
        frame->invalidRect(frame->getViewSize());
}

void AEffGUIEditor::doIdleStuff()
{
    std::shared_ptr<bool> living = alive;
    idle();
    uint32_t now = getTicks();
    // Unsigned subtraction survives the millisecond count wrapping: lastTicks 4294967290 and now 4
    // give an interval of 10.
    if (!*living || now - lastTicks < kIdleRate)
        return;
    lastTicks = now;
    // Kept set during masterIdle, so that an idle reentered from the host leaves the frame alone.
    inIdleStuff = true;
    if (effect)
        effect->masterIdle();
    // Once the editor is deleted, its members may no longer be written.
    if (*living)
        inIdleStuff = false;
}

void AEffGUIEditor::beginEdit(long index)
{
    if (auto* extended = dynamic_cast<AudioEffectX*>(effect))
        extended->beginEdit(static_cast<VstInt32>(index));
}

void AEffGUIEditor::endEdit(long index)
{
    if (auto* extended = dynamic_cast<AudioEffectX*>(effect))
        extended->endEdit(static_cast<VstInt32>(index));
}
