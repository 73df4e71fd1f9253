// The one-screen report printed when a render has finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelMeter.h"

namespace render {

struct Summary {
    std::string instrument;
    // Its format and where it was loaded from.
    std::string plugin;
    std::string input;
    std::filesystem::path output;
    std::string format;
    std::string program;
    // What the file selected as it played, one line each.
    std::vector<std::string> programChanges;
    bool programChangesIgnored;
    int sampleRate;
    int channels;
    int64_t frames;
    double renderSeconds;
    LevelMeter levels;
};

void printSummary(std::FILE* out, const Summary& summary);

}  // namespace render
