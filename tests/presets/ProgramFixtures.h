// Programs built the way the engine's bank holds them, for tests that need real contents.
#pragma once

#include "engine/Program.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

namespace tolvaren::testing {

// Starts from a zeroed Program, so the name field is NUL-filled after a short name, and a
// std::array given fewer values is zero-padded: {1e-5f, 1234567, -0.25f} leaves every later
// parameter at 0.
inline Program makeProgram(const char* name, const std::array<float, kNumParams>& values)
{
    Program program{};
    std::copy(values.begin(), values.end(), program.params);
    std::strncpy(program.name, name, kProgramNameLength);
    return program;
}

// Kept as its own constant because it is also the second factory program and a known written line
// in ProgramLineTest.
inline const Program kPlainPiano = makeProgram(
    "Plain Piano", {0.5f, 0.751f, 0.5f, 0.5f, 0.452f, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 1});
inline const Program kEmpty = makeProgram(
    "Empty", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0.5f, 1, 0.5f, 1});

// The order matters: fillFreshBank copies these into the first eight slots as listed.
inline const std::array<Program, 8> kFactoryPrograms = {
    makeProgram("Ovo Piano", {0.5f, 0.803f, 0.5f, 0.5f, 0.376f, 0.5f, 0.251f, 0.5f, 0.246f, 0.5f, 0.33f, 0.5f, 1}),
    kPlainPiano,
    makeProgram("Compressed Piano", {0.623f, 1, 0.902f, 0.399f, 0.299f, 0.5f, 0.331f, 0.5f, 0, 0.5f, 0.33f, 0.499f, 1}),
    makeProgram("Dance Piano", {1, 0.672f, 0.399f, 0.251f, 0.127f, 0.5f, 0.124f, 0.5f, 0.283f, 0.667f, 0.33f, 0.249f, 1}),
    makeProgram("Concert Piano", {0.5f, 0.298f, 0.648f, 0.5f, 0.55f, 0.5f, 0.602f, 0.5f, 0.339f, 0.66f, 0.356f, 0.85f, 1}),
    makeProgram("Dark Piano", {0, 0.304f, 0.5f, 0.602f, 0.336f, 0.5f, 0.2f, 0.5f, 0.317f, 0.5f, 0.33f, 0.651f, 1}),
    makeProgram("School Piano", {0.626f, 0.603f, 0.45f, 0.598f, 0.174f, 0.5f, 0.5f, 0.5f, 0.421f, 0.801f, 0.33f, 0.331f, 1}),
    makeProgram("Broken Piano", {0.5f, 0.299f, 0.05f, 0.957f, 0, 0.5f, 1, 0.45f, 0.718f, 0, 0.33f, 0.5f, 1}),
};

// The bank as a fresh instance holds it: the factory programs, then "Empty" ones.
inline void fillFreshBank(Program (&bank)[kNumPrograms])
{
    // Slots from the ninth on get kEmpty; a bank with fewer slots would take only that many
    // factory programs.
    for (int i = 0; i < kNumPrograms; ++i)
        bank[i] = i < int(kFactoryPrograms.size()) ? kFactoryPrograms[i] : kEmpty;
}

inline bool sameProgram(const Program& a, const Program& b)
{
    // memcmp compares the floats bit for bit, so 0 and -0 differ, and strcmp stops at the first
    // NUL, so bytes after the name are never compared.
    return std::memcmp(a.params, b.params, sizeof a.params) == 0 && std::strcmp(a.name, b.name) == 0;
}

}  // namespace tolvaren::testing
