// Every vector kernel this processor runs renders exactly what the plain loop renders: long
// random streams of notes, pedal, controllers, stealing and program changes, at several rates
// and block sizes, compared bit for bit in double precision and after rounding to float.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/EngineFixture.h"
#include "engine/Parameters.h"
#include "engine/ReferenceRenderer.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

// Full-scale noise: neighbouring samples far apart, so the interpolation's product wraps.
const std::vector<int16_t>& noiseWaveform()
{
    static const std::vector<int16_t> table = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(-32768, 32767);
        std::vector<int16_t> samples(kWaveformLength);
        for (int16_t& s : samples)
            s = static_cast<int16_t>(sample(random));
        return samples;
    }();
    return table;
}

std::vector<EngineFixture::Message> randomMessages(std::mt19937& random, int frames)
{
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto byte = [](int value) { return static_cast<unsigned char>(value); };
    std::vector<EngineFixture::Message> messages;
    const int count = below(9);
    for (int m = 0; m < count; ++m) {
        // Some frames fall before the block or past its end, as a careless host may send them.
        const int frame = below(frames + 8) - 2;
        const int kind = below(100);
        if (kind < 65)
            messages.push_back({frame, 0x90, byte(21 + below(88)), byte(1 + below(127))});
        else if (kind < 80)
            messages.push_back({frame, 0x80, byte(21 + below(88)), 0});
        else if (kind < 90)
            messages.push_back({frame, 0xB0, 64, byte(below(2) * 127)});
        else if (kind < 96)
            messages.push_back({frame, 0xB0, byte(below(2) ? 7 : 1), byte(below(128))});
        else if (kind < 98)
            messages.push_back({frame, 0xC0, byte(below(8)), 0});
        else
            messages.push_back({frame, 0xB0, 123, 0});
    }
    return messages;
}

struct Stream {
    const char* table;
    const std::vector<int16_t>& samples;
    float rate;
    int longestBlock;
};

TEST(VoiceKernels, MatchThePlainLoopBitForBit)
{
    const VoiceKernelList kernels = supportedVoiceKernels();
    ASSERT_GE(kernels.count, 1);
    EXPECT_STREQ(kernels.kernels[0]->name, "sse2");

    const Stream streams[] = {
        {"sines", fixtureWaveform(), 44100, 512},
        {"noise", noiseWaveform(), 48000, 97},
        {"sines", fixtureWaveform(), 96000, 300},
    };
    for (int k = 0; k < kernels.count; ++k) {
        const VoiceKernel& kernel = *kernels.kernels[k];
        for (const Stream& stream : streams) {
            SCOPED_TRACE(std::string(kernel.name) + " on " + stream.table + " at " +
                         std::to_string(stream.rate));
            EngineFixture reference(stream.rate, 0, stream.samples.data());
            EngineFixture single(stream.rate, 0, stream.samples.data());
            EngineFixture twin(stream.rate, 0, stream.samples.data());
            single.plugin().setVoiceKernel(kernel);
            twin.plugin().setVoiceKernel(kernel);
            EngineFixture* all[] = {&reference, &single, &twin};
            // The whole pool in every program the stream selects, so it fills and steals.
            for (EngineFixture* f : all)
                for (int program = 0; program < 8; ++program)
                    f->plugin().getPrograms()[program].params[kMaxPoly] = 1.0f;

            std::mt19937 random(11);
            std::vector<double> left, right;
            int mostVoices = 0;
            for (int block = 0; block < 400; ++block) {
                const int frames = block % 37 == 5 ? 0 : 1 + static_cast<int>(random() % stream.longestBlock);
                const auto messages = randomMessages(random, frames);
                const int parameter = static_cast<int>(random() % 40);
                const float value = static_cast<float>(random() % 1001) / 1000;
                const bool stray = block % 53 == 52;
                for (EngineFixture* f : all) {
                    // Polyphony, stereo depth, volume and decay move now and then.
                    if (parameter == kMaxPoly || parameter == kStereo || parameter == kVolume ||
                        parameter == kDecay)
                        f->plugin().setParameter(parameter, value);
                    f->send(messages);
                    // A record rewritten under the renderer, as a reset on another thread can.
                    if (stray && I::activeVoices(f->plugin()) > 0) {
                        Voice& voice = I::voices(f->plugin())[0];
                        voice.position = kWaveformLength - 3;
                        voice.end = kWaveformLength + 100;
                    }
                }
                mostVoices = std::max(mostVoices, I::activeVoices(reference.plugin()));

                left.assign(frames, 0);
                right.assign(frames, 0);
                renderReference(reference.plugin(), left.data(), right.data(), frames);
                twin.renderDouble(frames);
                single.render(frames);
                ASSERT_EQ(std::memcmp(left.data(), twin.leftDouble.data(), frames * sizeof(double)), 0)
                    << "block " << block;
                ASSERT_EQ(std::memcmp(right.data(), twin.rightDouble.data(), frames * sizeof(double)), 0)
                    << "block " << block;
                for (int i = 0; i < frames; ++i) {
                    const float expectedLeft = static_cast<float>(left[i]);
                    const float expectedRight = static_cast<float>(right[i]);
                    ASSERT_EQ(std::memcmp(&single.left[i], &expectedLeft, sizeof(float)), 0)
                        << "block " << block << " sample " << i;
                    ASSERT_EQ(std::memcmp(&single.right[i], &expectedRight, sizeof(float)), 0)
                        << "block " << block << " sample " << i;
                }
                ASSERT_EQ(I::activeVoices(twin.plugin()), I::activeVoices(reference.plugin()));
            }
            // The streams reach the full pool, so stealing and every lane are exercised.
            EXPECT_EQ(mostVoices, kMaxVoices);
        }
    }
}

}  // namespace
}  // namespace tolvaren
