// One window of the LV2 instrument, as the host's UI loader makes it: the VST's own window in
// the host's parent window, driven through an Lv2Controller, idled by the host.
#pragma once

#include <cstdint>
#include <memory>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace tolvaren {
class Editor;
}

namespace tolvaren::lv2 {

class Lv2Controller;

class PluginWindow {
public:
    // Null without the host's URID map or parent window, or when the window cannot be opened in
    // that parent. widget receives the window's own X11 id.
    static PluginWindow* create(LV2UI_Write_Function write, LV2UI_Controller host,
                                LV2UI_Widget* widget, const LV2_Feature* const* features);
    ~PluginWindow();

    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    void idle();

private:
    PluginWindow() = default;

    std::unique_ptr<Editor> editor;
    // Owned by the editor.
    Lv2Controller* controller = nullptr;
    // The host's ui:scaleFactor, kept for the window-size work: the window does not scale yet.
    float hostScaleFactor = 1.0f;
};

}  // namespace tolvaren::lv2
