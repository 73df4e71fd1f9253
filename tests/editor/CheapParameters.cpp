// The plug-in pushes all 13 values into the editor after every parameter change, possibly from
// the host's automation thread: that must not allocate.
#include <atomic>
#include <cstdlib>
#include <new>

#include "editor/EditorFixture.h"

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (countingAllocations)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tolvaren;

TEST_F(EditorTest, SettingParametersWithTheWindowOpenAllocatesNothing)
{
    ASSERT_TRUE(open());
    idle();
    countingAllocations = true;
    for (int round = 0; round < 10; ++round)
        for (VstInt32 index = 0; index < kNumParams; ++index)
            record->setParameter(record, index, 0.1f * round);
    record->setParameter(record, kParamSplash, 1.0f);
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
    idle();
    EXPECT_EQ(knobValue(kVolume), plugin->getParameter(kVolume));
}

}  // namespace
