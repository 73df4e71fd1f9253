// Renders the instrument's window without a screen into PNG files, as a user would see it:
// the window as it opens, the window while the Tuning knob is pressed (its value display shown),
// and the splash page, at 100 % or the size asked for. Used for the README's pictures and the
// tests' reference images.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "gui/platform/headless/HeadlessWindow.h"
#include "host/AudioEffect.h"
#include "host/PluginFactory.h"

namespace {

VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

bool writePng(const platform::HeadlessWindow& window, const std::string& path)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(window.pixels().size() * 3);
    for (uint32_t pixel : window.pixels())
        for (int shift : {16, 8, 0})
            rgb.push_back(static_cast<unsigned char>(pixel >> shift));
    if (!stbi_write_png(path.c_str(), window.getWidth(), window.getHeight(), 3, rgb.data(),
                        window.getWidth() * 3)) {
        std::fprintf(stderr, "tolvaren-window-shot: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    float scale = 1.0f;
    if (argc == 4 && std::strcmp(argv[1], "--scale") == 0)
        scale = std::strtof(argv[2], nullptr);
    if ((argc != 2 && argc != 4) || !(scale >= 1.0f && scale <= 2.0f)) {
        std::fprintf(stderr, "usage: tolvaren-window-shot [--scale 1|1.25|1.5|1.75|2] FOLDER\n"
                             "writes window.png, window-tuning.png and splash.png into FOLDER\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    // The user's remembered window size must not decide the picture: settings from a folder
    // that holds none.
    const std::filesystem::path noSettings = std::filesystem::temp_directory_path() / "tolvaren-window-shot-none";
    setenv("XDG_CONFIG_HOME", noSettings.c_str(), 1);
    AudioEffect* effect = createEffectInstance(host);
    AEffect* record = effect->getAeffect();
    platform::HeadlessParent parent;
    parent.systemScale = scale;
    record->dispatcher(record, effEditOpen, 0, 0, &parent, 0);
    record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0);
    platform::HeadlessWindow& window = *parent.window;
    bool written = writePng(window, folder + "/window.png");
    auto at = [scale](int units) { return static_cast<int>(units * scale); };

    // A press on the Tuning knob shows its value display until the release.
    window.mouseDown(at(96), at(112), kLButton);
    record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0);
    written = writePng(window, folder + "/window-tuning.png") && written;
    window.mouseUp(at(96), at(112), 0);

    // The title caption opens the splash page.
    window.click(at(428), at(68));
    record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0);
    written = writePng(window, folder + "/splash.png") && written;

    record->dispatcher(record, effEditClose, 0, 0, nullptr, 0);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0);
    return written ? 0 : 1;
}
