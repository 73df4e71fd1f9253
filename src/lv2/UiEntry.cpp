// The window library's one entry for LV2 hosts, and the calls of its descriptor.
#include <cstring>

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include "lv2/Messages.h"
#include "lv2/PluginWindow.h"

namespace {

using tolvaren::lv2::PluginWindow;

PluginWindow* windowOf(LV2UI_Handle handle) { return static_cast<PluginWindow*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // No exception may unwind into a host that knows nothing of C++.
    try {
        return PluginWindow::create(write, controller, widget, features);
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete windowOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer)
{
    try {
        windowOf(handle)->portEvent(port, size, format, buffer);
    } catch (...) {
    }
}

// The window's commands, the file commands among them, run in here.
int idle(LV2UI_Handle handle)
{
    try {
        windowOf(handle)->idle();
    } catch (...) {
    }
    return 0;
}

uint32_t getOptions(LV2_Handle, LV2_Options_Option*) { return LV2_OPTIONS_ERR_UNKNOWN; }

// The host's scale factor, changed while the window is open (it moved to another screen).
uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options)
{
    try {
        windowOf(handle)->setOptions(options);
    } catch (...) {
    }
    return LV2_OPTIONS_SUCCESS;
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface = {idle};
    static const LV2_Options_Interface optionsInterface = {getOptions, setOptions};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return std::strcmp(uri, LV2_OPTIONS__interface) == 0 ? &optionsInterface : nullptr;
}

const LV2UI_Descriptor descriptor = {
    TOLVAREN_LV2_UI_URI, instantiate, cleanup, portEvent, extensionData,
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
