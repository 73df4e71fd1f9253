// Writes the bundle's turtle that would otherwise repeat the engine's tables: the parameters'
// control ports, the factory programs as presets, and the manifest that lists them.
//
//   tolvaren-lv2-turtle MANIFEST_HEAD OUTPUT_FOLDER
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "lv2/Messages.h"
#include "lv2/Ports.h"

namespace {

using namespace tolvaren;

// Only the bank's first 8 programs are written as presets; presets() and presetEntries() both loop
// to this count, so the manifest lists exactly the presets that presets.ttl defines.
constexpr int kFactoryPrograms = 8;

// The shortest text that reads back as the same float, always with a point or an exponent so
// that turtle reads a decimal rather than an integer.
std::string number(float value)
{
    char text[32];
    // to_chars without a format gives the shortest text that reads back as the same float, and 32
    // bytes holds any of them; 1.0f comes out as "1" and becomes "1.0", while 0.452f stays
    // "0.452".
    std::string written(text, std::to_chars(text, text + sizeof text, value).ptr);
    if (written.find_first_of(".e") == std::string::npos)
        written += ".0";
    return written;
}

// The parameter's name in lower case; controls() and presets() both call this, so each preset's
// lv2:symbol matches the symbol of its port.
std::string symbol(int index)
{
    std::string text = kParameters[index].name;
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Turtle's quoted string: quotes and backslashes escaped, the rest UTF-8 as it is.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + '"';
}

// Program numbers in the URI count from 1: program 0 gets the suffix "program-1".
std::string presetUri(int program) { return TOLVAREN_LV2_PREFIX "program-" + std::to_string(program + 1); }

// Each port's default is the first program's value, and its range is the engine's 0 to 1 that
// Ports.h describes.
std::string controls(const Program& first)
{
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "\n"
           "<" TOLVAREN_LV2_URI ">\n\tlv2:port ";
    // The ports are one lv2:port list, so " , " goes before every entry except the first, and the
    // " ." after the loop closes the statement.
    for (int i = 0; i < kNumParams; ++i) {
        out << (i ? " , " : "") << "[\n"
            << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
            << "\t\tlv2:index " << lv2::kFirstParameterPort + i << " ;\n"
            << "\t\tlv2:symbol \"" << symbol(i) << "\" ;\n"
            << "\t\tlv2:name \"" << kParameters[i].name << "\" ;\n"
            << "\t\tlv2:default " << number(first.params[i]) << " ;\n"
            << "\t\tlv2:minimum " << number(0.0f) << " ;\n"
            << "\t\tlv2:maximum " << number(1.0f);
        out << "\n\t]";
    }
    out << " .\n";
    return out.str();
}

std::string presets(const Program* bank)
{
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (int p = 0; p < kFactoryPrograms; ++p) {
        out << "\n<" << presetUri(p) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" TOLVAREN_LV2_URI "> ;\n"
            << "\trdfs:label " << quoted(bank[p].name) << " ;\n"
            << "\tlv2:port ";
        for (int i = 0; i < kNumParams; ++i)
            out << (i ? " , " : "") << "[\n\t\tlv2:symbol \"" << symbol(i)
                << "\" ;\n\t\tpset:value " << number(bank[p].params[i]) << "\n\t]";
        out << " .\n";
    }
    return out.str();
}

// The entries are appended after the manifest head, and rdfs:seeAlso points the host to
// presets.ttl for each preset's label and values.
std::string presetEntries()
{
    std::ostringstream out;
    for (int p = 0; p < kFactoryPrograms; ++p)
        out << "\n<" << presetUri(p) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" TOLVAREN_LV2_URI "> ;\n"
            << "\trdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

void write(const std::string& path, const std::string& text)
{
    // A file that cannot be opened also fails the flush, so every write failure throws and main
    // returns 1.
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, and any other failure exits with 1.
    if (argc != 3) {
        std::cerr << "usage: tolvaren-lv2-turtle MANIFEST_HEAD OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        Program bank[kNumPrograms];
        initializeBank(bank);
        std::ifstream head(argv[1], std::ios::binary);
        std::ostringstream manifest;
        manifest << head.rdbuf();
        // A head file that cannot be opened leaves the stream failed, and the throw comes before
        // any output is written, so a failed run creates no files.
        if (!head)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::string folder = argv[2];
        // All three files come from the same bank, so the port defaults, the presets and the
        // manifest entries agree.
        write(folder + "/controls.ttl", controls(bank[0]));
        write(folder + "/presets.ttl", presets(bank));
        write(folder + "/manifest.ttl", manifest.str() + presetEntries());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tolvaren-lv2-turtle: " << error.what() << '\n';
        return 1;
    }
}
