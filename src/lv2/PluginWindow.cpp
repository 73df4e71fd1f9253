#include "lv2/PluginWindow.h"

#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include "editor/Editor.h"
#include "lv2/Lv2Controller.h"

namespace tolvaren::lv2 {

namespace {

struct HostFeatures {
    LV2_URID_Map* map = nullptr;
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_Options_Option* options = nullptr;
};

HostFeatures readFeatures(const LV2_Feature* const* features)
{
    HostFeatures found;
    for (int i = 0; features && features[i]; ++i) {
        const char* uri = features[i]->URI;
        void* data = features[i]->data;
        if (std::strcmp(uri, LV2_URID__map) == 0)
            found.map = static_cast<LV2_URID_Map*>(data);
        else if (std::strcmp(uri, LV2_UI__parent) == 0)
            found.parent = data;
        else if (std::strcmp(uri, LV2_UI__resize) == 0)
            found.resize = static_cast<const LV2UI_Resize*>(data);
        else if (std::strcmp(uri, LV2_UI__touch) == 0)
            found.touch = static_cast<const LV2UI_Touch*>(data);
        else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            found.options = static_cast<const LV2_Options_Option*>(data);
    }
    return found;
}

// The ui:scaleFactor among the host's options, 0 where it gives none.
float scaleFactorOf(const LV2_Options_Option* options, LV2_URID_Map& map)
{
    const LV2_URID key = map.map(map.handle, LV2_UI__scaleFactor);
    const LV2_URID atomFloat = map.map(map.handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* option = options; option && option->key; ++option)
        if (option->key == key && option->type == atomFloat && option->size == sizeof(float) &&
            option->value)
            return *static_cast<const float*>(option->value);
    return 0.0f;
}

}  // namespace

PluginWindow* PluginWindow::create(LV2UI_Write_Function write, LV2UI_Controller host,
                                   LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const HostFeatures found = readFeatures(features);
    if (!found.map || !found.parent || !write)
        return nullptr;
    std::unique_ptr<PluginWindow> window(new PluginWindow);
    window->map = found.map;
    auto controller = std::make_unique<Lv2Controller>(write, host, *found.map, found.touch);
    window->controller = controller.get();
    window->editor = std::make_unique<Editor>(nullptr, std::move(controller));
    window->controller->setView(window->editor.get());
    // The host's scale where it gives one: the size the window opens at without a user's choice.
    if (const float scale = scaleFactorOf(found.options, *found.map); scale > 0)
        window->editor->setScaleFactor(scale);
    // A size chosen in the window is asked of the host; without the resize feature the host's
    // window cannot follow, and the size waits for the next opening.
    const LV2UI_Resize* resize = found.resize;
    window->editor->sizeRequest = [resize](int width, int height) {
        return resize && resize->ui_resize(resize->handle, width, height) == 0;
    };
    if (!window->editor->open(found.parent))
        return nullptr;
    *widget = window->editor->getFrame()->getNativeWindow();
    if (found.resize) {
        ERect* size = nullptr;
        window->editor->getRect(&size);
        found.resize->ui_resize(found.resize->handle, size->right - size->left,
                                size->bottom - size->top);
    }
    // The instance answers with the current program and every program of the bank, which the
    // window shows and keeps.
    window->controller->requestBank();
    return window.release();
}

PluginWindow::~PluginWindow() { editor->close(); }

void PluginWindow::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    controller->portEvent(port, size, format, buffer);
}

void PluginWindow::idle() { editor->idle(); }

void PluginWindow::setOptions(const LV2_Options_Option* options)
{
    if (const float scale = scaleFactorOf(options, *map); scale > 0)
        editor->setScaleFactor(scale);
}

}  // namespace tolvaren::lv2
