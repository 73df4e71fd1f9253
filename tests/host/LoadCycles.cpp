// Hosts that scan plug-ins load and unload the library over and over; that must not cost the
// host memory each time.
#include <gtest/gtest.h>

#include <malloc.h>

#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void loadCreateAndUnload()
{
    FakeHost host;
    PluginLibrary library;
    ASSERT_TRUE(library.loaded());
    AEffect* effect = library.create(FakeHost::callback());
    ASSERT_NE(effect, nullptr);
    dispatch(effect, effClose);
}

}  // namespace

TEST(LoadCycles, LoadingAndUnloadingTwoHundredTimesLeavesTheHeapAsItWas)
{
    // The first cycles may set up what stays for good (the loader's own bookkeeping).
    for (int i = 0; i < 5; ++i)
        loadCreateAndUnload();
    const size_t before = heapInUse();
    constexpr int kCycles = 200;
    for (int i = 0; i < kCycles; ++i)
        loadCreateAndUnload();
    const double growthPerCycle = (static_cast<double>(heapInUse()) - before) / kCycles;
    EXPECT_LT(growthPerCycle, 64) << "bytes a cycle";
}
