/*
 * Builds a fresh bank: every slot first takes kEmptyProgram, then the factory programs overwrite
 * the front slots in their listed order. Each program holds 13 values in ParameterIndex order
 * (Hardness first, Volume last) and a name.
 */
#include "engine/Bank.h"

#include <algorithm>
#include <iterator>

namespace tolvaren {

// Also the value playedValue substitutes for a stored value that is not a number.
const Program kEmptyProgram = {
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 1.0f}, "Empty"};

namespace {

// Copied into slots 0 to 7, so this array must stay no longer than kNumPrograms.
const Program kFactoryPrograms[] = {
    {{0.5f, 0.803f, 0.5f, 0.5f, 0.376f, 0.5f, 0.251f, 0.5f, 0.246f, 0.5f, 0.33f, 0.5f, 1.0f},
     "Ovo Piano"},
    {{0.5f, 0.751f, 0.5f, 0.5f, 0.452f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f},
     "Plain Piano"},
    {{0.623f, 1.0f, 0.902f, 0.399f, 0.299f, 0.5f, 0.331f, 0.5f, 0.0f, 0.5f, 0.33f, 0.499f, 1.0f},
     "Compressed Piano"},
    {{1.0f, 0.672f, 0.399f, 0.251f, 0.127f, 0.5f, 0.124f, 0.5f, 0.283f, 0.667f, 0.33f, 0.249f, 1.0f},
     "Dance Piano"},
    {{0.5f, 0.298f, 0.648f, 0.5f, 0.55f, 0.5f, 0.602f, 0.5f, 0.339f, 0.66f, 0.356f, 0.85f, 1.0f},
     "Concert Piano"},
    {{0.0f, 0.304f, 0.5f, 0.602f, 0.336f, 0.5f, 0.2f, 0.5f, 0.317f, 0.5f, 0.33f, 0.651f, 1.0f},
     "Dark Piano"},
    {{0.626f, 0.603f, 0.45f, 0.598f, 0.174f, 0.5f, 0.5f, 0.5f, 0.421f, 0.801f, 0.33f, 0.331f, 1.0f},
     "School Piano"},
    {{0.5f, 0.299f, 0.05f, 0.957f, 0.0f, 0.5f, 1.0f, 0.45f, 0.718f, 0.0f, 0.33f, 0.5f, 1.0f},
     "Broken Piano"},
};

}  // namespace

void initializeBank(Program* programs)
{
    // The fill must come before the copy; in the other order "Empty" would overwrite the factory
    // programs. The caller must supply kNumPrograms records.
    std::fill(programs, programs + kNumPrograms, kEmptyProgram);
    std::copy(std::begin(kFactoryPrograms), std::end(kFactoryPrograms), programs);
}

}  // namespace tolvaren
