// One window of the LV2 instrument, as the host's UI loader makes it: the VST's own window in
// the host's parent window, driven through an Lv2Controller, idled by the host.
#pragma once

#include <cstdint>
#include <memory>

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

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
    // Options the host changes while the window is open: a new ui:scaleFactor sizes the window
    // as the one it opened with, unless the user chose a size.
    void setOptions(const LV2_Options_Option* options);

private:
    PluginWindow() = default;

    std::unique_ptr<Editor> editor;
    // Owned by the editor.
    Lv2Controller* controller = nullptr;
    // The host's, for the window's life.
    LV2_URID_Map* map = nullptr;
};

}  // namespace tolvaren::lv2
