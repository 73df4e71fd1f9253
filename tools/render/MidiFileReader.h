// Standard MIDI Files (format 0 and 1) read into one time-ordered sequence of channel messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "MidiEvent.h"

namespace render {

// The message names the file and, where the fault lies inside it, the byte offset.
class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A song that would play for longer than this is refused rather than rendered to a huge file.
constexpr double kMaxSongSeconds = 4 * 3600;
// Far beyond any real MIDI file, whose size is counted in kilobytes; refusing larger ones keeps
// a wrong file from being read whole into memory.
constexpr uintmax_t kMaxMidiFileBytes = uintmax_t{32} << 20;

MidiSequence readMidiFile(const std::filesystem::path& file);
// `name` is how errors refer to the data.
MidiSequence parseMidiFile(const std::vector<uint8_t>& data, const std::string& name);

}  // namespace render
