// The extended opcodes 25 to 79 and the host requests that the instrument makes.
#pragma once

#include "host/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual VstInt32 endSetProgram() { return 0; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool getHostProductString(char* text);
    virtual bool updateDisplay();
    // Asks the host to make the window this size in pixels; false when it will not.
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool getEffectName(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getVstVersion() { return 2400; }
    virtual VstInt32 getPlugCategory();
};
