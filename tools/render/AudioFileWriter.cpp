/*
 * Writes rendered audio through libsndfile. The format comes from the output's extension, ignoring
 * case, and from an optional bit depth, with 16 bits when none is given. `withRoomFor` turns a WAV
 * too large for 32-bit sizes into RF64. `AudioFileWriter` opens a temporary file beside the
 * target; `write` appends interleaved frames and `commit` closes the file and renames it onto the
 * target. Before commit, any failure or the destructor removes the temporary file. Failures throw
 * `AudioFileError` naming the target.
 */
#include "AudioFileWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <system_error>

namespace render {

OutputFormat chooseOutputFormat(const std::filesystem::path& file, std::optional<int> bits)
{
    std::string extension = file.extension().string();
    // Lowercasing lets "take.WAV" or "take.Flac" choose the same format as the lowercase names.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int depth = bits.value_or(16);
    if (extension == ".wav") {
        if (depth == 16)
            return {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV, 16-bit"};
        if (depth == 24)
            return {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV, 24-bit"};
        if (depth == 32)
            return {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "WAV, 32-bit float"};
        throw AudioFileError("a WAV file holds 16, 24 or 32 bits, not " + std::to_string(depth));
    }
    if (extension == ".flac") {
        if (depth == 16)
            return {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC, 16-bit"};
        if (depth == 24)
            return {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC, 24-bit"};
        throw AudioFileError("a FLAC file holds 16 or 24 bits, not " + std::to_string(depth));
    }
    if (extension == ".ogg") {
        // Any depth given for Ogg is refused, even 16, because the check is on whether bits was
        // given, not on its value.
        if (bits)
            throw AudioFileError("an Ogg Vorbis file has no bit depth to choose");
        return {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"};
    }
    throw AudioFileError("cannot write " + file.string() +
                         ": the output must end in .wav, .flac or .ogg");
}

OutputFormat withRoomFor(const OutputFormat& format, int64_t frames, int channels)
{
    if ((format.sndfileFormat & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        return format;
    const int subtype = format.sndfileFormat & SF_FORMAT_SUBMASK;
    // A 16-bit sample takes 2 bytes, 24-bit takes 3, and float takes 4. For example, stereo 24-bit
    // is 6 bytes a frame, so about 715.6 million frames, or roughly 4.1 hours at 48000 Hz, still
    // fit in a plain WAV.
    const int64_t bytesPerSample = subtype == SF_FORMAT_PCM_16 ? 2 : subtype == SF_FORMAT_PCM_24 ? 3 : 4;
    if (frames * channels * bytesPerSample <= kLargestPlainWavData)
        return format;
    // The sample type is kept; only the container changes to RF64.
    return {SF_FORMAT_RF64 | subtype, format.description + ", as RF64 for its size"};
}

std::filesystem::path partialFileFor(const std::filesystem::path& target)
{
    std::filesystem::path partial = target;
    // The temporary file sits in the target's own folder, so the final rename does not cross file
    // systems. The process id keeps renders running at once apart: "out/take.wav" becomes
    // "out/.take.wav.partial-" followed by the pid.
    partial.replace_filename("." + target.filename().string() + ".partial-" + std::to_string(getpid()));
    return partial;
}

AudioFileWriter::AudioFileWriter(const std::filesystem::path& target, const OutputFormat& format,
                                 int sampleRate, int channels)
    : target(target), temporary(partialFileFor(target))
{
    // Found out now, not when the finished file cannot take the name.
    std::error_code error;
    // With an `error_code`, a target that does not exist yet is not an error; its status simply
    // reports that it does not exist.
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status))
        throw AudioFileError("cannot write " + target.string() + ": it is a folder");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw AudioFileError("cannot write " + target.string() + ": it is not a regular file");
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format.sndfileFormat;
    file = sf_open(temporary.string().c_str(), SFM_WRITE, &info);
    if (!file)
        throw AudioFileError("cannot write " + target.string() + ": " + sf_strerror(nullptr));
    // Without this, integer formats wrap samples beyond full scale around instead of clipping.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if ((format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64)
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
    if (file)
        discard();
}

// Calling this again after the file is closed only retries removing the temporary file.
void AudioFileWriter::discard()
{
    if (file)
        sf_close(file);
    file = nullptr;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}

void AudioFileWriter::fail(const std::string& what)
{
    // The temporary file is removed before throwing, so a failed render leaves nothing behind.
    discard();
    throw AudioFileError("cannot write " + target.string() + ": " + what);
}

void AudioFileWriter::write(const float* interleaved, int frames)
{
    // Fewer frames written than asked means a write error, such as a full disk.
    if (sf_writef_float(file, interleaved, frames) != frames)
        fail(sf_strerror(file));
}

void AudioFileWriter::commit()
{
    const int closed = sf_close(file);
    // The handle is cleared before `fail`, so `discard` does not close it a second time.
    file = nullptr;
    if (closed != 0)
        fail(sf_error_number(closed));
    std::error_code error;
    // This replaces an existing file of the target's name. The constructor has already refused a
    // target that is a folder or not a regular file.
    std::filesystem::rename(temporary, target, error);
    if (error)
        fail(error.message());
}

}  // namespace render
