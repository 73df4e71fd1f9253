// The window at its five sizes: what it shows, how the mouse turns a knob, where the size comes
// from and how a choice in the menu reaches the host and the next windows.
#include <cmath>

#include "editor/EditorFixture.h"
#include "editor/Settings.h"
#include "gui/AreaAverage.h"
#include "gui/CBitmap.h"

using namespace tolvaren;

namespace {

// The menu icon's point at 100 %; tests multiply it by the window's scale.
const CPoint kMenu{340, 120};

// Opens the editor at a chosen system scale and picks menu entries at that scale; remembered reads
// the window-size key of the user's settings file, where a chosen size is kept.
class WindowSizeTest : public EditorTest {
protected:
    // Opens at a size that the system asks for.
    bool openAt(float scale)
    {
        parent.systemScale = scale;
        return open();
    }
    // A press on the menu icon that chooses an entry, at the window's scale. Only the press:
    // the window it reached may be gone after it.
    void chooseInMenu(int entry, float scale)
    {
        // The choice is queued before the press so the headless parent answers the menu with it.
        parent.menuChoices.push_back(entry);
        window().mouseDown(static_cast<int>(kMenu.h * scale), static_cast<int>(kMenu.v * scale), kLButton);
    }
    std::optional<std::string> remembered() { return Settings(Settings::userFile()).get("window-size"); }
};

TEST_F(WindowSizeTest, At200PercentTheWindowShowsTheLargerImagesPixelForPixel)
{
    // At 200 % the 856 × 328 window doubles to 1712 × 656, and the 2× bitmaps match it: a knob
    // image holds 101 frames, each 128 pixels high.
    ASSERT_TRUE(openAt(2.0f));
    idle();
    ASSERT_EQ(window().getWidth(), 1712);
    ASSERT_EQ(window().getHeight(), 656);
    CBitmap background("Background", 2.0f);
    CBitmap knob("Knob", 2.0f);
    ASSERT_EQ(background.getPixelWidth(), 1712);
    ASSERT_EQ(knob.getPixelHeight(), 128 * 101);

    // The caption under the Tuning knob and the group's caption above it: background alone.
    for (const CRect& caption : {CRect{128, 288, 256, 304}, CRect{128, 128, 544, 144}})
        for (int y = caption.top; y < caption.bottom; ++y)
            for (int x = caption.left; x < caption.right; ++x)
                ASSERT_EQ(window().pixel(x, y), background.pixel(x, y)) << x << "," << y;

    // The Tuning knob at its middle frame: its opaque pixels as they are, the background
    // through its transparent corners, edges at the same pixels.
    const int frameTop = 50 * 128;
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint32_t own = knob.pixel(x, frameTop + y);
            const uint32_t shown = window().pixel(128 + x, 160 + y);
            // The top byte is alpha: fully opaque pixels must show unchanged and fully clear ones
            // must show the background; partly clear edge pixels are blended and not compared.
            if (own >> 24 == 0xFF) {
                ++opaque;
                ASSERT_EQ(shown, own) << x << "," << y;
            } else if (own >> 24 == 0) {
                ++clear;
                ASSERT_EQ(shown, background.pixel(128 + x, 160 + y)) << x << "," << y;
            }
        }
    // Lower bounds on both counts keep the test from passing with a knob that is wholly clear or
    // wholly opaque.
    EXPECT_GT(opaque, 128 * 128 / 4);
    EXPECT_GT(clear, 128 * 128 / 10);
}

TEST_F(WindowSizeTest, AKnobTurnsByTheSameUnitsAtEverySize)
{
    for (float scale : {1.0f, 1.25f, 2.0f}) {
        SCOPED_TRACE(scale);
        // A remembered size would win over the scale asked for, so each round starts without one.
        FakeHost::forgetWindowSettings();
        ASSERT_TRUE(openAt(scale));
        record->setParameter(record, kDecay, 0.5f);
        idle();
        const CPoint decay = knobCentre(kDecay);
        // Knob points are in units, so the centre and the drag distance are multiplied by the
        // scale to cover the same units at each size.
        const int x = static_cast<int>(decay.h * scale);
        const int y = static_cast<int>(decay.v * scale);
        // 50 units up: a quarter of the knob's 200.
        window().drag(x, y, x, y - static_cast<int>(50 * scale));
        EXPECT_NEAR(plugin->getParameter(kDecay), 0.75f, 1e-5f);
        dispatch(record, effEditClose);
    }
}

// How much of a text's ink is drawn at full strength: crisp text has solid stems, enlarged
// pixels have soft ones.
double solidInk(const std::vector<uint32_t>& pixels, uint32_t paper)
{
    // For each pixel, distance is the summed channel difference from paper, and full is the sum of
    // the paper's channels. Pixels farther than a tenth of full count as ink, and those farther
    // than eight tenths as solid. On white paper full is 765, so ink starts above 76 and solid
    // above 612, and black scores 765. The result is solid over ink, or 0 when nothing is inked.
    int inked = 0;
    int solid = 0;
    for (uint32_t pixel : pixels) {
        const int distance = std::abs(static_cast<int>((pixel >> 16 & 0xFF) - (paper >> 16 & 0xFF))) +
                             std::abs(static_cast<int>((pixel >> 8 & 0xFF) - (paper >> 8 & 0xFF))) +
                             std::abs(static_cast<int>((pixel & 0xFF) - (paper & 0xFF)));
        const int full = (paper >> 16 & 0xFF) + (paper >> 8 & 0xFF) + (paper & 0xFF);
        inked += distance > full / 10;
        solid += distance > full * 8 / 10;
    }
    return inked ? static_cast<double>(solid) / inked : 0;
}

std::vector<uint32_t> areaOf(const platform::HeadlessWindow& window, const CRect& area)
{
    // Pixels are collected row by row, left to right.
    std::vector<uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(window.pixel(x, y));
    return pixels;
}

TEST_F(WindowSizeTest, TextAt150PercentIsDrawnAtThatSizeNotEnlarged)
{
    const CRect name = kNameFieldRect;
    ASSERT_TRUE(openAt(1.0f));
    idle();
    const std::vector<uint32_t> small = areaOf(window(), name);
    dispatch(record, effEditClose);
    FakeHost::forgetWindowSettings();
    ASSERT_TRUE(openAt(1.5f));
    idle();
    // The name field at 150 % is the 100 % rectangle with each edge times 3/2.
    const CRect large{name.left * 3 / 2, name.top * 3 / 2, name.right * 3 / 2, name.bottom * 3 / 2};
    const std::vector<uint32_t> drawn = areaOf(window(), large);
    // What enlarging the 100 % pixels by area averaging would show, to compare against text drawn
    // at 150 %.
    const std::vector<uint32_t> enlarged =
        areaAverage(small, name.width(), name.height(), large.width(), large.height());
    const uint32_t paper = window().pixel(large.right - 2, large.top + 2);
    // Text drawn at the new size must have a share of solid ink at least 0.1 larger than the soft
    // enlargement.
    EXPECT_GT(solidInk(drawn, paper), solidInk(enlarged, paper) + 0.1)
        << solidInk(drawn, paper) << " against " << solidInk(enlarged, paper);
}

TEST_F(WindowSizeTest, TheSizeComesFromTheUserTheHostOrTheSystem)
{
    struct Case {
        const char* name;
        const char* remembered;  // null: none
        float hostScale;         // 0: no request
        float systemScale;
        int width;
    };
    // Width is 856 per 100 %, so the five sizes are 856, 1070, 1284, 1498 and 1712, and height is
    // width × 328 / 856. A remembered size beats a host's request, which beats the system. A
    // system scale of 1.4 lies between 125 % and 150 % and gives 1284, and 0.75 gives the smallest
    // size. A remembered "130" or "big" is not one of the sizes and is passed over.
    const Case cases[] = {
        {"system at 192 dpi", nullptr, 0, 2.0f, 1712},
        {"system at 120 dpi", nullptr, 0, 1.25f, 1070},
        {"system between two sizes", nullptr, 0, 1.4f, 1284},
        {"system below the smallest", nullptr, 0, 0.75f, 856},
        {"host over system", nullptr, 1.75f, 1.0f, 1498},
        {"user over host", "125", 2.0f, 2.0f, 1070},
        {"no size of ours", "130", 0, 1.5f, 1284},
        {"junk", "big", 0, 1.0f, 856},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::forgetWindowSettings();
        if (c.remembered) {
            ASSERT_TRUE(Settings(Settings::userFile()).set("window-size", c.remembered));
        }
        // A new instance for each case, so no size chosen in an earlier case carries over.
        AudioEffect* instance = createEffectInstance(FakeHost::callback());
        AEffect* own = instance->getAeffect();
        if (c.hostScale > 0) {
            // A vendor-specific call with this index and the scale in opt is the host's request
            // for a scale; 1 means it was accepted.
            EXPECT_EQ(dispatch(own, effVendorSpecific, 0x50726553, 0, nullptr, c.hostScale), 1);
        }
        platform::HeadlessParent ownParent;
        ownParent.systemScale = c.systemScale;
        ERect* rect = nullptr;
        // The rectangle is asked for before the window opens, as a host does, and must already
        // give the width.
        ASSERT_EQ(dispatch(own, effEditGetRect, 0, 0, &rect), 1);
        ASSERT_EQ(dispatch(own, effEditOpen, 0, 0, &ownParent), 1);
        EXPECT_EQ(ownParent.window->getWidth(), c.width);
        EXPECT_EQ(ownParent.window->getHeight(), c.width * 328 / 856);
        EXPECT_EQ(rect->right, c.width);
        dispatch(own, effClose);
    }
}

TEST_F(WindowSizeTest, AChosenSizeIsMarkedRememberedAndAskedOfTheHost)
{
    host.makesRoom = true;
    ASSERT_TRUE(openAt(1.0f));
    // Entry +2 is 150 %: one request reaches the host with 1284 in index and 492 in value, the
    // window takes that size, and "150" is remembered.
    chooseInMenu(kFirstSizeEntry + 2, 1.0f);
    ASSERT_EQ(host.countOf(audioMasterSizeWindow), 1);
    const HostRequest& request = host.requests.back();
    EXPECT_EQ(request.index, 1284);
    EXPECT_EQ(request.value, 492);
    EXPECT_EQ(window().getWidth(), 1284);
    EXPECT_EQ(window().getHeight(), 492);
    EXPECT_EQ(remembered(), "150");
    idle();
    ERect* rect = nullptr;
    dispatch(record, effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 1284);

    // The new window works in units: the Decay knob, and the menu that now marks 150 %.
    const CPoint decay = knobCentre(kDecay);
    record->setParameter(record, kDecay, 0.0f);
    idle();
    // 30 pixels at 150 % are 20 units, a tenth of the knob's 200, so Decay goes from 0 to 0.1.
    window().drag(decay.h * 3 / 2, decay.v * 3 / 2, decay.h * 3 / 2, decay.v * 3 / 2 - 30);
    EXPECT_NEAR(plugin->getParameter(kDecay), 0.1f, 1e-5f);
    window().click(kMenu.h * 3 / 2, kMenu.v * 3 / 2);
    // The menu, opened again at the new scale, marks 150 % and no longer 100 %.
    ASSERT_EQ(parent.lastMenu.size(), 110u);
    EXPECT_TRUE(parent.lastMenu[kFirstSizeEntry + 2].checked);
    EXPECT_FALSE(parent.lastMenu[kFirstSizeEntry].checked);

    // The same size again asks nothing.
    chooseInMenu(kFirstSizeEntry + 2, 1.5f);
    EXPECT_EQ(host.countOf(audioMasterSizeWindow), 1);
}

TEST_F(WindowSizeTest, AHostThatRefusesGetsTheSizeAtTheNextOpening)
{
    ASSERT_TRUE(openAt(1.0f));
    // Without makesRoom the host turns down the request for entry +4, 200 %, and the window stays
    // at 856. The menu still marks the choice, and after closing, the rectangle and the next
    // window are 1712.
    chooseInMenu(kFirstSizeEntry + 4, 1.0f);
    EXPECT_EQ(host.countOf(audioMasterSizeWindow), 1);
    EXPECT_EQ(window().getWidth(), 856);
    window().click(kMenu.h, kMenu.v);
    EXPECT_TRUE(parent.lastMenu[kFirstSizeEntry + 4].checked) << "the choice shows";
    dispatch(record, effEditClose);
    ERect* rect = nullptr;
    dispatch(record, effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 1712);
    ASSERT_TRUE(open());
    EXPECT_EQ(window().getWidth(), 1712);
}

TEST_F(WindowSizeTest, AHostRequestWhileOpenResizesUnlessTheUserChose)
{
    host.makesRoom = true;
    ASSERT_TRUE(openAt(1.0f));
    // While the window is open, a host request resizes it; a scale of -1 and another vendor index
    // are refused with 0, and once the user chooses 125 % (1070), a host's 2.0 leaves the size
    // alone.
    EXPECT_EQ(dispatch(record, effVendorSpecific, 0x50726553, 0, nullptr, 1.5f), 1);
    EXPECT_EQ(window().getWidth(), 1284);
    EXPECT_EQ(dispatch(record, effVendorSpecific, 0x50726553, 0, nullptr, -1.0f), 0);
    EXPECT_EQ(dispatch(record, effVendorSpecific, 0x1234, 0, nullptr, 2.0f), 0);
    chooseInMenu(kFirstSizeEntry + 1, 1.5f);
    EXPECT_EQ(window().getWidth(), 1070);
    dispatch(record, effVendorSpecific, 0x50726553, 0, nullptr, 2.0f);
    EXPECT_EQ(window().getWidth(), 1070) << "the user's choice stands";
}

TEST_F(WindowSizeTest, AResizeDuringADragEndsTheKnobsGestureFirst)
{
    host.makesRoom = true;
    ASSERT_TRUE(openAt(1.0f));
    const CPoint decay = knobCentre(kDecay);
    // A drag on Decay is under way when the host asks for 200 %.
    window().mouseDown(decay.h, decay.v, kLButton);
    window().mouseMoved(decay.h, decay.v - 10, kLButton);
    EXPECT_EQ(dispatch(record, effVendorSpecific, 0x50726553, 0, nullptr, 2.0f), 1);
    EXPECT_EQ(window().getWidth(), 1712);
    // The resize ends the host's gesture once; the later moves and the release at the new scale
    // neither begin another gesture nor end it again.
    EXPECT_EQ(requestsOf(audioMasterEndEdit, kDecay), 1) << "the host's gesture ends";
    window().mouseMoved(decay.h * 2, decay.v * 2 - 40, kLButton);
    window().mouseUp(decay.h * 2, decay.v * 2 - 40, 0);
    EXPECT_EQ(requestsOf(audioMasterBeginEdit, kDecay), 1);
    EXPECT_EQ(requestsOf(audioMasterEndEdit, kDecay), 1) << "nothing reaches the knobs of old";
}

}  // namespace
