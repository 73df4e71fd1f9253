/*
 * Turns the argument list into RenderOptions. An argument is either an option or the one input
 * file. An option's value comes from "--name=value" or from the next argument. Numbers are parsed
 * whole and range-checked, and every problem is thrown as UsageError. The output path is settled
 * after the loop from -o, the input's name or a fixed default. kUsage holds the help text.
 */
#include "RenderOptions.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace render {

const char kUsage[] =
    "Usage: tolvaren-render [options] [input.mid] [-o output.wav]\n"
    "Plays a Standard MIDI File (or, without one, the built-in demo) through a VST 2.4\n"
    "instrument or Tolvaren's LV2 bundle and writes an audio file (.wav, .flac or .ogg).\n"
    "A .wav that would pass 4 GiB is written as RF64, which WAV readers of today understand.\n"
    "\n"
    "  -o FILE             output file (default: the input's name, or tolvaren-demo, with .wav)\n"
    "  --plugin PATH       instrument to load: a VST 2.4 library, or an LV2 bundle (a folder\n"
    "                      ending in .lv2) (default: Tolvaren.so beside this program)\n"
    "  --rate HZ           sample rate (default 44100)\n"
    "  --block FRAMES      block size (default 256)\n"
    "  --program N         program to play, 1 to 99 as the editor numbers them\n"
    "  --preset FILE.qvp   load a preset into the program before playing\n"
    "  --bank FILE.qvb     load a bank of programs before playing\n"
    "  --param NAME=VALUE  set a parameter (0 to 1) by the name the instrument gives it\n"
    "  --ignore-program-changes\n"
    "                      keep the chosen program although the file selects others\n"
    "  --double            render in double precision (VST 2.4 only)\n"
    "  --tail SECONDS      longest time to let the sound die away after the last event\n"
    "                      (default 10)\n"
    "  --bits N            16, 24 or 32 (float) for .wav; 16 or 24 for .flac (default 16)\n"
    "  -h, --help          show this text\n";

namespace {

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxBlockSize = 8192;
constexpr double kMaxTailSeconds = 600;

// A stream prints 0.0 and 1.0f as "0" and "1", so the parameter message reads "from 0 to 1".
template <typename Number>
std::string numberText(Number value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

template <typename Number>
Number parseNumber(const std::string& option, const std::string& text, Number low, Number high)
{
    Number value{};
    const char* end = text.data() + text.size();
    // The whole text must be consumed, so "44100Hz" stops at 'H' and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Written as a negated range test, so a NaN value fails it as well.
    if (error != std::errc() || stop != end || !(value >= low && value <= high))
        throw UsageError(option + " expects a number from " + numberText(low) + " to " +
                         numberText(high) + ", not \"" + text + "\"");
    return value;
}

ParameterSetting parseParameter(const std::string& text)
{
    const size_t equals = text.find('=');
    // An empty name ("=0.5") is refused. With "a=b=c" the value "b=c" fails as a number.
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--param expects NAME=VALUE, not \"" + text + "\"");
    // The name is kept as typed; matching against the instrument's names ignores case.
    return {text.substr(0, equals),
            parseNumber("--param " + text.substr(0, equals), text.substr(equals + 1), 0.0f, 1.0f)};
}

}  // namespace

RenderOptions parseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& defaultPlugin)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    std::optional<std::filesystem::path> output;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> attached;
        // Only arguments beginning with "--" are split at '=', so "-o=x" is not recognised.
        if (option.rfind("--", 0) == 0 && option.find('=') != std::string::npos) {
            attached = option.substr(option.find('=') + 1);
            option.erase(option.find('='));
        }
        bool valueTaken = false;
        // Reading the next argument advances i, so the loop does not treat the value as an input
        // file.
        const auto value = [&]() -> std::string {
            valueTaken = true;
            if (attached)
                return *attached;
            if (i + 1 >= arguments.size())
                throw UsageError(option + " needs a value");
            return arguments[++i];
        };
        // An argument that matches no option and does not start with '-' is the input. A lone "-"
        // also counts as the input, since the unknown-option test needs more than one character.
        if (option == "-h" || option == "--help")
            options.help = true;
        else if (option == "-o" || option == "--output")
            output = value();
        else if (option == "--plugin")
            options.plugin = value();
        else if (option == "--rate")
            options.sampleRate = parseNumber(option, value(), kMinSampleRate, kMaxSampleRate);
        else if (option == "--block")
            options.blockSize = parseNumber(option, value(), 1, kMaxBlockSize);
        else if (option == "--program")
            options.program = parseNumber(option, value(), 1, std::numeric_limits<int>::max());
        else if (option == "--preset")
            options.preset = value();
        else if (option == "--bank")
            options.bank = value();
        else if (option == "--param")
            options.parameters.push_back(parseParameter(value()));
        else if (option == "--ignore-program-changes")
            options.ignoreProgramChanges = true;
        else if (option == "--double")
            options.doublePrecision = true;
        else if (option == "--tail")
            options.tailSeconds = parseNumber(option, value(), 0.0, kMaxTailSeconds);
        else if (option == "--bits")
            options.bits = parseNumber(option, value(), 1, 64);
        else if (option.size() > 1 && option[0] == '-')
            throw UsageError("unknown option " + arguments[i]);
        else if (options.input)
            throw UsageError("only one MIDI file can be rendered at a time");
        else
            options.input = option;
        // A flag given a value, e.g. "--double=yes", is refused because it never asks for one.
        if (attached && !valueTaken)
            throw UsageError(option + " takes no value");
    }
    // Only the input's file name is used, so songs/a.mid renders to a.wav in the current folder.
    if (output)
        options.output = *output;
    else if (options.input)
        options.output = options.input->filename().replace_extension(".wav");
    else
        options.output = "tolvaren-demo.wav";
    return options;
}

}  // namespace render
