/*
 * Tests the render tool's audio output. chooseOutputFormat maps a file extension, matched
 * regardless of case, and an optional bit depth to a libsndfile format, or throws AudioFileError.
 * withRoomFor turns a WAV into RF64 when the given frames and channels could pass the 4 GiB that a
 * WAV's 32-bit size fields can hold. AudioFileWriter writes frames into a file that replaces the
 * target only on commit, and the tests read that file back with libsndfile.
 */
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "AudioFileWriter.h"
#include "support/TempFolder.h"

using render::AudioFileError;
using render::AudioFileWriter;
using render::chooseOutputFormat;
using tolvaren::testing::TempFolder;

TEST(AudioFileWriter, ChoosesTheFormatByExtensionAndDepth)
{
    struct Case {
        const char* file;
        std::optional<int> bits;
        int format;
    };
    // Without a depth, WAV and FLAC take 16-bit PCM and Ogg takes Vorbis; 32 bits means float for
    // WAV.
    const Case accepted[] = {
        {"a.wav", std::nullopt, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"a.WAV", 24, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"a.wav", 32, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"a.flac", std::nullopt, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"a.flac", 24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"a.ogg", std::nullopt, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const Case& c : accepted)
        EXPECT_EQ(chooseOutputFormat(c.file, c.bits).sndfileFormat, c.format) << c.file;
    // Refused: an unknown or missing extension, and depths a format does not offer, including a
    // depth given for Ogg.
    const Case refused[] = {{"a.mp3", std::nullopt, 0}, {"a", std::nullopt, 0}, {"a.wav", 8, 0},
                            {"a.flac", 32, 0},          {"a.ogg", 16, 0}};
    for (const Case& c : refused)
        EXPECT_THROW(chooseOutputFormat(c.file, c.bits), AudioFileError) << c.file;
}

TEST(AudioFileWriter, AWavThatCouldPassFourGibibytesIsWrittenAsRf64)
{
    struct Case {
        int bits;
        double seconds;
        int rate;
        bool rf64;
    };
    // Each pair straddles 4 GiB (4,294,967,296 bytes) of stereo data: 16 bits at 384 kHz is
    // 1,536,000 bytes a second, so 46 minutes give 4,239,360,000 and 47 minutes 4,331,520,000; 32
    // bits at 44.1 kHz give 4,233,600,000 at 200 minutes and 4,297,104,000 at 203.
    const Case cases[] = {
        {16, 46 * 60, 384000, false}, {16, 47 * 60, 384000, true},
        {24, 3 * 3600, 44100, false}, {24, 5 * 3600, 44100, true},
        {32, 200 * 60, 44100, false}, {32, 203 * 60, 44100, true},
    };
    for (const Case& c : cases) {
        const auto frames = static_cast<int64_t>(c.seconds * c.rate);
        // Two channels; only the container part of the format is compared.
        const int format = render::withRoomFor(chooseOutputFormat("a.wav", c.bits), frames, 2).sndfileFormat;
        EXPECT_EQ(format & SF_FORMAT_TYPEMASK, c.rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV)
            << c.bits << " bits, " << c.seconds << " s";
    }
    // Formats with room of their own stay as they are, however long.
    for (const char* file : {"a.flac", "a.ogg"}) {
        const auto format = chooseOutputFormat(file, std::nullopt);
        // 2^40 frames would be far past 4 GiB in a WAV.
        EXPECT_EQ(render::withRoomFor(format, int64_t{1} << 40, 2).sndfileFormat, format.sndfileFormat);
    }
}

TEST(AudioFileWriter, TheFileAppearsOnlyWhenCommitted)
{
    TempFolder folder;
    const auto target = folder.path() / "take.wav";
    {
        // The temporary stream closes at the end of the statement, so the 13-byte older take is on
        // disk before either writer starts.
        std::ofstream(target) << "an older take";
    }
    // Two interleaved stereo frames, since write counts frames, not samples; the second frame lies
    // beyond full scale.
    const float frames[] = {0.5f, -0.5f, 2.0f, -2.0f};
    {
        // Destroyed without commit, so its output must vanish and the target must keep its 13
        // bytes.
        AudioFileWriter abandoned(target, chooseOutputFormat(target, 16), 44100, 2);
        abandoned.write(frames, 2);
    }
    // Only the older take is left: the abandoned render's temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(std::filesystem::file_size(target), 13u);

    AudioFileWriter writer(target, chooseOutputFormat(target, 16), 44100, 2);
    writer.write(frames, 2);
    writer.commit();
    // Committing replaced the older take rather than adding a file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    SF_INFO info{};
    SNDFILE* file = sf_open(target.string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 2);
    EXPECT_EQ(info.channels, 2);
    short samples[4] = {};
    sf_readf_short(file, samples, 2);
    sf_close(file);
    // Beyond full scale clips instead of wrapping around.
    EXPECT_NEAR(samples[0], 16384, 1);
    EXPECT_NEAR(samples[1], -16384, 1);
    EXPECT_EQ(samples[2], 32767);
    EXPECT_LE(samples[3], -32767);
}

TEST(AudioFileWriter, RefusesATargetItCouldNotReplaceBeforeWritingAnything)
{
    TempFolder folder;
    const auto takenByFolder = folder / "folder.wav";
    std::filesystem::create_directory(takenByFolder);
    const auto takenByPipe = folder / "pipe.wav";
    // A FIFO and a folder at the target, along with a missing parent folder, must all be refused
    // when the writer is built, each with an error naming the target.
    ASSERT_EQ(mkfifo(takenByPipe.c_str(), 0600), 0);
    for (const std::filesystem::path& target :
         {std::filesystem::path("no-such-folder/take.wav"), takenByFolder, takenByPipe}) {
        try {
            AudioFileWriter writer(target, chooseOutputFormat("take.wav", 16), 44100, 2);
            ADD_FAILURE() << target << ": opened";
        } catch (const AudioFileError& error) {
            EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
        }
    }
    // Nothing was left behind beside the two that were there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}
