#include <gtest/gtest.h>

#include <sndfile.h>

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
    const Case refused[] = {{"a.mp3", std::nullopt, 0}, {"a", std::nullopt, 0}, {"a.wav", 8, 0},
                            {"a.flac", 32, 0},          {"a.ogg", 16, 0}};
    for (const Case& c : refused)
        EXPECT_THROW(chooseOutputFormat(c.file, c.bits), AudioFileError) << c.file;
}

TEST(AudioFileWriter, TheFileAppearsOnlyWhenCommitted)
{
    TempFolder folder;
    const auto target = folder.path() / "take.wav";
    {
        std::ofstream(target) << "an older take";
    }
    const float frames[] = {0.5f, -0.5f, 2.0f, -2.0f};
    {
        AudioFileWriter abandoned(target, chooseOutputFormat(target, 16), 44100, 2);
        abandoned.write(frames, 2);
    }
    // Only the older take is left: the abandoned render's temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(std::filesystem::file_size(target), 13u);

    AudioFileWriter writer(target, chooseOutputFormat(target, 16), 44100, 2);
    writer.write(frames, 2);
    writer.commit();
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

TEST(AudioFileWriter, NamesAFolderItCannotWriteTo)
{
    try {
        AudioFileWriter writer("no-such-folder/take.wav", chooseOutputFormat("take.wav", 16), 44100, 2);
        ADD_FAILURE() << "opened";
    } catch (const AudioFileError& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-folder/take.wav"), std::string::npos);
    }
}
