// Seeds for the preset and bank fuzzer, saved by the writers users' files come from.
#include <cstdio>
#include <filesystem>

#include "engine/Bank.h"
#include "presets/ProgramFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-program-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    tolvaren::Program bank[tolvaren::kNumPrograms];
    tolvaren::initializeBank(bank);
    bool saved = tolvaren::writeBankFile(folder / "factory.qvb", bank);
    for (int i : {0, 1, 7, 8})
        saved = tolvaren::writePresetFile(folder / ("program-" + std::to_string(i + 1) + ".qvp"), bank[i]) && saved;
    return saved ? 0 : 1;
}
