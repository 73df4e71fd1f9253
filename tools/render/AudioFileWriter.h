// Writes the rendered audio through libsndfile under a temporary name and gives it the real
// name only when everything has been written, so a failed render leaves no half a file.
#pragma once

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
