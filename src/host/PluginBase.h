// The maker's layer: when the engine starts and stops, and who the plug-in says it is.
#pragma once

#include <atomic>

#include "host/AudioEffectX.h"

class PluginBase : public AudioEffectX {
public:
    PluginBase(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    VstInt32 endSetProgram() override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;

    virtual void activate() {}
    virtual void deactivate() {}
    virtual bool programLoaded() { return false; }
    virtual bool isTracktionHost();

    // Between resume and suspend, the only time the host may be processing; any thread may ask.
    bool isProcessing() const { return processing.load(std::memory_order_acquire); }

protected:
    VstInt32 tracktionHost = 0;
    bool resumed = false;

private:
    std::atomic<bool> processing{false};
};
