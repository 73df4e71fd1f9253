// Two hands striking ten keys as hard as they can must leave the output below full scale in
// every factory program: the recordings' level is set for it.
#include <gtest/gtest.h>

#include <vector>

#include "LevelMeter.h"
#include "TolvarenRender.h"

namespace {

render::MidiSequence struck(const std::vector<int>& keys)
{
    render::MidiSequence chord;
    for (int key : keys)
        chord.push_back({0.0, {0x90, static_cast<uint8_t>(key), 127}});
    for (int key : keys)
        chord.push_back({1.5, {0x80, static_cast<uint8_t>(key), 0}});
    return chord;
}

}  // namespace

TEST(Headroom, TenNoteChordsAtFullVelocityPeakBelowMinusOneDecibel)
{
    // A wide voicing over the middle, and ten neighbouring keys of the top recording, whose
    // notes start in phase and add up almost in full: the loudest chord there is.
    const std::vector<int> chords[] = {{60, 64, 67, 72, 76, 79, 84, 88, 91, 96},
                                       {96, 97, 98, 99, 100, 101, 102, 103, 104, 105}};
    for (int program = 1; program <= 8; ++program) {
        for (const auto& keys : chords) {
            render::RenderOptions options;
            options.program = program;
            options.tailSeconds = 0;
            const StereoTake take = renderTolvaren(struck(keys), options);
            render::LevelMeter levels;
            levels.add(take.left.data(), take.left.size());
            levels.add(take.right.data(), take.right.size());
            EXPECT_LE(levels.peakDb(), -1.0) << "program " << program << ", keys from " << keys[0];
        }
    }
}
