// The engine's derived values and its reset.
#include <algorithm>
#include <cstring>

#include "engine/Parameters.h"
#include "engine/Plugin.h"

namespace tolvaren {

void Plugin::resetEngine()
{
    // Only a full reset empties the event list; resetAllButPendingEvents leaves it alone, so notes
    // queued alongside a program change still play.
    pendingEvents[0] = kEndOfEvents;
    resetAllButPendingEvents();
}

void Plugin::resetAllButPendingEvents()
{
    trebleControl = 160;
    channelVolume = 0.2;
    // combMask stays 0 until updateEngine derives it from the sample rate.
    sustainPedal = activeVoices = polyphony = combPos = combMask = hardnessOffset = 0;
    relaxedStore(reportedVoices, 0);
    stereoDepth = stereoWidth = stereoTrim = fineTune = randomDetune = stretchTune = 0;
    velocityTreble = velocityHardness = velocitySensitivity = outputVolume = inverseSampleRate = 0;
    std::fill(combBuffer.get(), combBuffer.get() + kCombSlots, 0.0);
    for (Voice& voice : voices) {
        // Every field of each voice is zeroed, then the decay factor is set to 0.99.
        std::memset(&voice, 0, sizeof(voice));
        voice.envelopeDecay = 0.99;
    }
    // Smoothers that are already built are marked for a first run rather than rebuilt.
    if (depthSmoother)
        depthSmoother->firstRun = true;
    if (volumeSmoother)
        volumeSmoother->firstRun = true;
}

void Plugin::requestReset()
{
    // A reset from here could rewrite voices, events and the delay line under a block being
    // rendered, so while the host may be processing the audio thread does it between blocks.
    if (isProcessing())
        resetRequested.store(true, std::memory_order_release);
    else
        resetEngine();
}

void Plugin::performRequestedReset()
{
    // exchange reads and clears the flag in one step, so one request causes exactly one reset.
    // Acquire pairs with the release store in requestReset.
    if (resetRequested.exchange(false, std::memory_order_acquire))
        resetAllButPendingEvents();
}

bool Plugin::programLoaded()
{
    // Loaded data reaches the voices through a reset.
    requestReset();
    return true;
}

// Answers the count published for other threads, not activeVoices, which changes during a block.
int Plugin::getActiveVoices() { return relaxedLoad(reportedVoices); }

void Plugin::updateEngine()
{
    inverseSampleRate = 1.0 / sampleRate;
    combMask = sampleRate > 64000.0f ? 255 : 127;

    // Hardness 0 to 1 gives a key-group shift of -6 to +6, truncated toward zero: 0.3 gives -2.4,
    // which becomes -2.
    hardnessOffset = static_cast<int>(engineValue(kHardness) * 12 - 6);
    velocityHardness = engineValue(kVelHard) * 0.12;
    float velocityTrebleValue = static_cast<float>(engineValue(kVelTrbl));
    velocityTreble = static_cast<double>(velocityTrebleValue * velocityTrebleValue) * 5;

    double curve = engineValue(kVelCurve);
    // Curve 0 gives 1 - 0.75 = 0.25, curve 0.25 gives 1.5 on both branches, and curve 1 gives 3.
    velocitySensitivity = 1 + 2 * curve;
    if (curve < 0.25)
        velocitySensitivity -= 0.75 - 3 * curve;

    fineTune = engineValue(kTuning) - 0.5;
    double random = engineValue(kRandom);
    randomDetune = 0.077 * random * random;
    stretchTune = (engineValue(kStretch) - 0.5) * 0.000434;

    float stereo = static_cast<float>(engineValue(kStereo));
    stereoDepth = static_cast<double>(stereo * stereo);
    stereoTrim = 1.5 - 0.79 * stereoDepth;
    // The width stops growing at 0.03, which stereo 0.75 reaches.
    stereoWidth = std::min(stereo * 0.04, 0.03);

    // Uses the same mapping as formatVoices (0 gives 8 and 1 gives 32), then caps the result at
    // kMaxVoices.
    polyphony = std::min(8 - static_cast<int>(engineValue(kMaxPoly) * -24.9), kMaxVoices);
    float volume = static_cast<float>(engineValue(kVolume));
    outputVolume = static_cast<double>(volume * volume);
}

}  // namespace tolvaren
