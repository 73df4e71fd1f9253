// The store the file commands save from and load into, as a plain bank that records every load.
#pragma once

#include "presets/FileCommands.h"
#include "presets/ProgramFixtures.h"

#include <algorithm>
#include <vector>

namespace tolvaren::testing {

class BankStore : public ProgramStore {
public:
    static constexpr int kWholeBank = -1;

    BankStore() { fillFreshBank(bank); }

    void getBank(Program* programs) override { std::copy(bank, bank + kNumPrograms, programs); }
    void loadProgram(int index, const Program& program) override
    {
        bank[index] = program;
        loads.push_back(index);
    }
    void loadBank(const Program* programs) override
    {
        std::copy(programs, programs + kNumPrograms, bank);
        loads.push_back(kWholeBank);
    }

    Program bank[kNumPrograms];
    std::vector<int> loads;  // the program loaded into, or kWholeBank
};

}  // namespace tolvaren::testing
