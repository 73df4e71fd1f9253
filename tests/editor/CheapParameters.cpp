// The plug-in pushes all 13 values into the editor after every parameter change, possibly from
// the host's automation thread: that must not allocate.
#include "editor/EditorFixture.h"
#include "support/AllocationCounter.h"

namespace {

using namespace tolvaren;

TEST_F(EditorTest, SettingParametersWithTheWindowOpenAllocatesNothing)
{
    ASSERT_TRUE(open());
    idle();
    allocation_counter::start();
    for (int round = 0; round < 10; ++round)
        for (VstInt32 index = 0; index < kNumParams; ++index)
            record->setParameter(record, index, 0.1f * round);
    record->setParameter(record, kParamSplash, 1.0f);
    EXPECT_EQ(allocation_counter::stop(), 0);
    idle();
    EXPECT_EQ(knobValue(kVolume), plugin->getParameter(kVolume));
}

}  // namespace
