// One program of the bank: the 13 parameter values and a name.
#pragma once

namespace tolvaren {

constexpr int kNumParams = 13;
constexpr int kNumPrograms = 99;
constexpr int kProgramNameLength = 24;

struct Program {
    float params[kNumParams];
    char name[kProgramNameLength + 1];
};

}  // namespace tolvaren
