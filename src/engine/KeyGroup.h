// Which recording serves which note: one entry per recorded piano note.
#pragma once

#include <array>
#include <cstdint>

namespace tolvaren {

struct KeyGroup {
    int32_t rootKey;
    int32_t highKey;
    int32_t start;
    int32_t end;
    int32_t loopLength;
};

constexpr int kNumKeyGroups = 15;

// The regions lie back to back in the waveform table; each is followed by its guard sample.
constexpr std::array<KeyGroup, kNumKeyGroups> kKeyGroups = {{
    {36, 37, 0, 36275, 14774},
    {40, 41, 36278, 83135, 16268},
    {43, 45, 83137, 146756, 33541},
    {48, 49, 146758, 204997, 21156},
    {52, 53, 204999, 244908, 17191},
    {55, 57, 244910, 290978, 23286},
    {60, 61, 290980, 342948, 18002},
    {64, 65, 342950, 391750, 19746},
    {67, 69, 391752, 436915, 22253},
    {72, 73, 436917, 468807, 8852},
    {76, 77, 468809, 492772, 9693},
    {79, 81, 492774, 532293, 10596},
    {84, 85, 532295, 560192, 6011},
    {88, 89, 560194, 574121, 3414},
    {93, 999, 574123, 586343, 2399},
}};

// The first group whose highest key, shifted by the hardness offset, reaches the note; the last
// group catches everything above.
inline const KeyGroup& chooseKeyGroup(int note, int hardnessOffset)
{
    for (const KeyGroup& group : kKeyGroups)
        if (note <= group.highKey + hardnessOffset)
            return group;
    return kKeyGroups.back();
}

}  // namespace tolvaren
