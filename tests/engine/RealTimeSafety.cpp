// The audio path must not allocate, must not produce denormals, and must stay inside its
// arrays even when the host resets the engine from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/EngineFixture.h"
#include "support/AllocationCounter.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

TEST(RealTimeSafety, ProcessingAllocatesNothing)
{
    EngineFixture f;
    std::vector<EngineFixture::Message> notes;
    // Thirty note-ons on frames 0 to 29, then a sustain-pedal release and a volume controller, so
    // controller events go through the same path.
    for (int n = 30; n < 90; n += 2)
        notes.push_back({n - 30, 0x90, static_cast<unsigned char>(n), 100});
    notes.push_back({40, 0xB0, 64, 0});
    notes.push_back({41, 0xB0, 7, 90});
    std::vector<float> left(512), right(512);
    std::vector<double> leftDouble(512), rightDouble(512);
    float* outputs[] = {left.data(), right.data()};
    double* outputsDouble[] = {leftDouble.data(), rightDouble.data()};

    // The list is built before counting starts, so only allocations inside the plug-in's event and
    // render calls count.
    EngineFixture::EventList list = EngineFixture::makeEvents(notes);
    allocation_counter::start();
    dispatch(f.record(), effProcessEvents, 0, 0, list.events());
    f.record()->processReplacing(f.record(), nullptr, outputs, 512);
    f.record()->processDoubleReplacing(f.record(), nullptr, outputsDouble, 512);
    EXPECT_EQ(allocation_counter::stop(), 0);
}

TEST(RealTimeSafety, NoSubnormalSamplesWhileFadingToSilence)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 127}, {0, 0x90, 30, 127}});
    f.render(512);
    // Volume 0 drives the output toward zero, where subnormals would otherwise appear.
    f.plugin().setParameter(12, 0.0f);
    f.send({{0, 0x80, 60, 0}, {0, 0x80, 30, 0}});
    for (int block = 0; block < 400; ++block) {
        f.renderDouble(512);
        for (double s : f.leftDouble)
            ASSERT_TRUE(s == 0 || std::fabs(s) >= DBL_MIN) << block;
        for (double s : f.rightDouble)
            ASSERT_TRUE(s == 0 || std::fabs(s) >= DBL_MIN) << block;
    }
}

TEST(RealTimeSafety, AVoiceClearedUnderTheRendererStaysInTheTable)
{
    EngineFixture f;
    f.send({{0, 0x90, 100, 127}});
    f.render(64);
    // What a reset on another thread can leave halfway: a position far along, bounds cleared.
    Voice& v = I::voices(f.plugin())[0];
    // Position two short of the table end with end and loopLength zeroed; the range test must pull
    // position back so the read at position + 1 stays inside.
    v.position = kWaveformLength - 2;
    v.end = 0;
    v.loopLength = 0;
    f.render(512);
    EXPECT_GE(v.position, 0);
    EXPECT_LT(v.position, kWaveformLength - 1);
    for (float s : f.left)
        ASSERT_TRUE(std::isfinite(s));
}

TEST(RealTimeSafety, ProgramSelectionFromAnotherThreadDuringRendering)
{
    EngineFixture f;
    std::atomic<bool> done{false};
    std::thread ui([&] {
        // Cycles programs 0 to 98 until 20000 selections are made or the audio loop sets done.
        for (int i = 0; i < 20000 && !done; ++i)
            dispatch(f.record(), effSetProgram, 0, i % 99);
    });
    for (int block = 0; block < 2000; ++block) {
        f.send({{block % 32, 0x90, static_cast<unsigned char>(21 + block % 88), 100},
                {(block + 5) % 32, 0x90, static_cast<unsigned char>(108 - block % 88), 60}});
        f.render(32);
        for (float s : f.left)
            ASSERT_TRUE(std::isfinite(s));
        ASSERT_LE(f.plugin().getActiveVoices(), 32);
    }
    done = true;
    ui.join();
}

}  // namespace
}  // namespace tolvaren
