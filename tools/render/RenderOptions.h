// The command line of tolvaren-render.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {

// A command line that cannot be understood; the usage is printed with it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParameterSetting {
    std::string name;
    float value;
};

struct RenderOptions {
    std::optional<std::filesystem::path> input;  // none: the built-in demo
    std::filesystem::path output;
    std::filesystem::path plugin;
    int sampleRate = 44100;
    int blockSize = 256;
    std::optional<int> program;  // counted from 1, as the editor shows it
    std::optional<std::filesystem::path> preset;
    std::optional<std::filesystem::path> bank;
    std::vector<ParameterSetting> parameters;
    // Program changes in the file would replace the chosen program part way through.
    bool ignoreProgramChanges = false;
    bool doublePrecision = false;
    double tailSeconds = 10;
    std::optional<int> bits;
    bool help = false;
};

extern const char kUsage[];

// `defaultPlugin` is the instrument beside the program.
RenderOptions parseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& defaultPlugin);

}  // namespace render
