/*
 * Draws animated knobs, bitmaps, a value display and a transparent label into the frame's pixels,
 * then samples single pixels or counts pixels in areas to check what landed where. The images come
 * from the in-memory test resources, so their colours are known exactly from test_images.
 */
#include <gtest/gtest.h>

#include "gui/CDrawContext.h"
#include "gui/CKnob.h"
#include "gui/CParamDisplay.h"
#include "gui/CTextLabel.h"
#include "gui/TestImages.h"
#include "gui/WidgetFixture.h"

namespace {

using DrawingTest = WidgetTest;

TEST_F(DrawingTest, AnimatedKnobShowsTheImageOfItsValue)
{
    CBitmap* strip = new CBitmap("strip");  // found whatever the case of the name
    ASSERT_TRUE(strip->isLoaded());
    const float values[] = {0.0f, 0.3f, 0.74f, 1.0f};
    // Worked: 0.3 × 4 = 1.2 gives frame 1, and 0.74 × 4 = 2.96 gives frame 2. 1.0 gives frame 4,
    // the strip's last of five frames.
    const int frames[] = {0, 1, 2, 4};  // image = floor(value × 4)
    for (int i = 0; i < 4; ++i) {
        auto* knob = add(new CAnimKnob({10 + 10 * i, 10, 18 + 10 * i, 18}, nullptr, i, 5, 8, strip, {0, 0}));
        knob->setValue(values[i]);
    }
    // The test's reference is released before the idle draws, and the pixels below still show each
    // frame, so the knobs keep the bitmap alive.
    strip->forget();
    frame->idle();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window().pixel(14 + 10 * i, 14), test_images::stripGrey(frames[i])) << i;
    EXPECT_EQ(window().pixel(5, 5), test_images::kBackdrop);
    EXPECT_EQ(window().pixel(100, 90), 0xFF000000u) << "beyond the backdrop image: black";
}

TEST_F(DrawingTest, BitmapsBlendByTheirAlpha)
{
    CBitmap plate("Plate");
    // The context draws straight into the frame's pixel buffer, 200 wide, so index 5 is (5, 0) on
    // the plate's opaque half and index 15 is (15, 0) on its half-transparent half.
    CDrawContext context(const_cast<uint32_t*>(frame->getPixels().data()), 200, 100);
    context.drawBitmap(plate, {0, 0, 20, 10}, {0, 0});
    EXPECT_EQ(frame->getPixels()[5], test_images::kPlateRed);
    // Half red over (16, 32, 64): 128 + 16/2, 32/2, 64/2 give or take rounding.
    uint32_t blended = frame->getPixels()[15];
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 136, 1);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 16, 1);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 32, 1);
}

TEST_F(DrawingTest, ValueDisplayDrawsBoxFrameAndCentredText)
{
    auto* display = add(new CParamDisplay({20, 20, 100, 44}));
    display->setBackColor({64, 64, 64, 255});
    display->setFrameColor({0, 0, 0, 255});
    display->setFontColor({255, 255, 255, 255});
    display->setStringConvert([](float, char* text) { std::snprintf(text, 8, "MMMM"); });
    // The box spans 20..99 by 20..43. Its corner pixels show the one-pixel black frame, and (22,
    // 22) shows the grey fill 0x404040.
    frame->idle();
    EXPECT_EQ(window().pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(window().pixel(99, 43), 0xFF000000u);
    EXPECT_EQ(window().pixel(22, 22), 0xFF404040u);
    // The text sits in the middle: white-ish pixels there, none near the edges.
    int bright = 0;
    int nearEdges = 0;
    for (int y = 21; y < 43; ++y)
        for (int x = 21; x < 99; ++x)
            if (((window().pixel(x, y) >> 8) & 0xFF) > 0xA0)
                ++((x > 40 && x < 80) ? bright : nearEdges);
    EXPECT_GT(bright, 20);
    EXPECT_EQ(nearEdges, 0);
}

TEST_F(DrawingTest, TransparentLabelShowsOnlyItsText)
{
    auto* label = add(new CTextLabel({0, 0, 100, 20}, "Vo"));
    label->setBackColor({0, 0, 0, 0});
    label->setFrameColor({0, 0, 0, 0});
    label->setFontColor({255, 255, 255, 255});
    label->setHoriAlign(kLeftText);
    frame->idle();
    EXPECT_EQ(window().pixel(0, 0), test_images::kBackdrop);
    // "Vo" from the left edge leaves x = 35 bare even at the label's vertical middle.
    EXPECT_EQ(window().pixel(35, 10), test_images::kBackdrop) << "left aligned: the right is empty";
    int inked = 0;
    for (int x = 0; x < 20; ++x)
        inked += window().pixel(x, 10) != test_images::kBackdrop;
    EXPECT_GT(inked, 5);
}

}  // namespace
