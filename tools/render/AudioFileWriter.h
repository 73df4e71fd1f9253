// Writes the rendered audio through libsndfile under a temporary name and gives it the real
// name only when everything has been written, so a failed render leaves no half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <sndfile.h>

namespace render {

class AudioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OutputFormat {
    int sndfileFormat;
    std::string description;
};

// From the file's extension (.wav, .flac, .ogg) and the bit depth asked for, if any.
OutputFormat chooseOutputFormat(const std::filesystem::path& file, std::optional<int> bits);

// The temporary name under which the file for `target` is written.
std::filesystem::path partialFileFor(const std::filesystem::path& target);

// A WAV header counts bytes in 32 bits; beyond that its sizes would wrap and the file would be
// wrong. The headroom leaves space for the header's other chunks.
constexpr int64_t kLargestPlainWavData = int64_t{0xFFFFFFFF} - (int64_t{1} << 20);

// The format as chosen, or RF64 (a WAV with 64-bit sizes) for a WAV of up to `frames` frames
// that could pass what a plain WAV holds. Plain WAV stays the rule: more readers take it.
OutputFormat withRoomFor(const OutputFormat& format, int64_t frames, int channels);

class AudioFileWriter {
public:
    AudioFileWriter(const std::filesystem::path& target, const OutputFormat& format,
                    int sampleRate, int channels);
    // Without commit the temporary file is removed.
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    void write(const float* interleaved, int frames);
    // Closes the file and moves it to its real name, replacing a file of that name.
    void commit();

private:
    void discard();
    [[noreturn]] void fail(const std::string& what);

    std::filesystem::path target;
    std::filesystem::path temporary;
    SNDFILE* file = nullptr;
};

}  // namespace render
