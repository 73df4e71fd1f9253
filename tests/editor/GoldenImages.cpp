// The window as it opens and with the Tuning display shown, against pictures made by
// tolvaren-window-shot and looked at by a person. A few levels of difference are allowed per
// channel, so that a change of rounding does not fail it, but no moved or missing widget.
#include <cstdlib>
#include <string>

#include "editor/EditorFixture.h"
#include "gui/StbImage.h"

namespace {

struct Golden {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

Golden load(const std::string& file)
{
    Golden golden;
    FILE* input = std::fopen(file.c_str(), "rb");
    if (!input)
        return golden;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, input)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(input);
    int channels = 0;
    unsigned char* rgb = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                               &golden.width, &golden.height, &channels, 3);
    if (!rgb)
        return golden;
    for (int i = 0; i < golden.width * golden.height; ++i)
        golden.pixels.push_back(0xFF000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    stbi_image_free(rgb);
    return golden;
}

void expectLooksLike(const platform::HeadlessWindow& window, const char* name)
{
    Golden golden = load(std::string(TOLVAREN_GOLDEN_FOLDER) + "/" + name);
    ASSERT_EQ(golden.width, window.getWidth()) << name;
    ASSERT_EQ(golden.height, window.getHeight()) << name;
    int differing = 0;
    int worst = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i)
        for (int shift : {16, 8, 0}) {
            int difference = std::abs(static_cast<int>((golden.pixels[i] >> shift) & 0xFF) -
                                      static_cast<int>((window.pixels()[i] >> shift) & 0xFF));
            worst = std::max(worst, difference);
            differing += difference > 3;
        }
    EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst;
}

TEST_F(EditorTest, TheWindowLooksAsItShould)
{
    ASSERT_TRUE(open());
    idle();
    expectLooksLike(window(), "window.png");
    window().mouseDown(96, 112, kLButton);
    idle();
    expectLooksLike(window(), "window-tuning.png");
    window().mouseUp(96, 112, 0);
}

}  // namespace
