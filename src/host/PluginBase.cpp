#include "host/PluginBase.h"

#include <cstring>

#include "host/PluginIdentity.h"
#include "host/TextCopy.h"

namespace {

// This host starts and stops plug-ins in a way of its own, so the engine follows open and close
// there instead of resume and suspend.
bool productIsTracktion(const char* product) { return std::strncmp(product, "Tracktion", 9) == 0; }

}  // namespace

PluginBase::PluginBase(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams)
{
    tracktionHost = isTracktionHost() ? 1 : 0;
}

bool PluginBase::isTracktionHost()
{
    // Larger than the published 64 characters, so a host that writes a little more does no harm.
    char product[80] = {};
    getHostProductString(product);
    product[sizeof(product) - 1] = 0;
    return productIsTracktion(product);
}

void PluginBase::open()
{
    resumed = false;
    if (tracktionHost)
        activate();
}

void PluginBase::close()
{
    if (tracktionHost)
        deactivate();
}

void PluginBase::resume()
{
    resumed = true;
    if (!tracktionHost)
        activate();
    processing.store(true, std::memory_order_release);
}

void PluginBase::suspend()
{
    processing.store(false, std::memory_order_release);
    if (!tracktionHost && resumed)
        deactivate();
}

VstInt32 PluginBase::endSetProgram() { return programLoaded() ? 1 : 0; }

bool PluginBase::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index >= 2)
        return false;
    // Some hosts hand in a record they never cleared and show whatever is in it.
    static constexpr const char* labels[2] = {"Tolvaren L", "Tolvaren R"};
    static constexpr const char* shortLabels[2] = {"Tol L", "Tol R"};
    copyText(properties->label, labels[index], sizeof properties->label - 1);
    copyText(properties->shortLabel, shortLabels[index], sizeof properties->shortLabel - 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    properties->arrangementType = kSpeakerArrStereo;
    return true;
}

bool PluginBase::getVendorString(char* text)
{
    copyText(text, identity::vendorString, kVstMaxVendorStrLen);
    return true;
}

VstInt32 PluginBase::getVendorVersion() { return identity::vendorVersion; }

VstInt32 PluginBase::canDo(char* text)
{
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return 1;
    return 0;
}
