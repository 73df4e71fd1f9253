/*
 * Renders one block sample by sample straight through the plug-in's own state, as a bit-exact
 * reference for the engine's block loop. renderReference first carries out any requested reset and
 * refreshes the engine values. It then walks the pending event list, rendering up to each event's
 * frame before starting that note. Afterwards it culls silent voices and empties the list.
 * renderSample advances each voice's 16.16 phase, interpolates the table, applies envelope, filter
 * and pan gains, then feeds the mix through a comb line added left and subtracted right.
 */
#include "engine/ReferenceRenderer.h"

#include <algorithm>
#include <cmath>

namespace tolvaren {

namespace {

using I = EngineInspector;

void renderSample(Plugin& plugin, double& left, double& right)
{
    const int16_t* waveform = I::waveform(plugin);
    Voice* voices = I::voices(plugin);
    double l = 0;
    double r = 0;
    for (int v = 0; v < I::activeVoices(plugin); ++v) {
        Voice& voice = voices[v];
        // Step 43663 added to fraction 30000 gives 73663: position moves on by 1 and the fraction
        // keeps 8127.
        voice.phaseFraction += voice.phaseStep;
        voice.position += voice.phaseFraction >> 16;
        voice.phaseFraction &= 0xFFFF;
        if (voice.position > voice.end)
            voice.position -= voice.loopLength;
        if (static_cast<uint32_t>(voice.position) >= kWaveformLength - 1)
            voice.position = 0;
        const int32_t s0 = waveform[voice.position];
        const int32_t s1 = waveform[voice.position + 1];
        // The 32-bit product wraps, as the processor's multiply does.
        const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(s1 - s0) *
                                                     static_cast<uint32_t>(voice.phaseFraction));
        const int32_t s = s0 + (product >> 16);
        const double x = s * voice.envelope * 0.000030517578125;
        voice.envelope *= voice.envelopeDecay;
        voice.filterState += voice.filterCoefficient * (x + voice.previousInput - voice.filterState);
        voice.previousInput = x;
        r += voice.filterState * voice.gainRight;
        l += voice.filterState * voice.gainLeft;
        // Checked after each voice: a sum outside (-2, 2), or NaN, is dropped and later voices add
        // to 0.
        if (!(l > -2 && l < 2))
            l = 0;
        if (!(r > -2 && r < 2))
            r = 0;
    }

    double* comb = I::combBuffer(plugin);
    int& combPos = I::combPos(plugin);
    comb[combPos] = l + r;
    // With mask 127, sample 127 reads back the sum that sample 0 wrote.
    combPos = (combPos + 1) & I::combMask(plugin);
    const double depth = I::depthSmoother(plugin).update(I::stereoDepth(plugin));
    const double delayed = comb[combPos] * depth;
    const double volume = I::volumeSmoother(plugin).update(I::outputVolume(plugin));
    left = (l + delayed) * volume;
    right = (r - delayed) * volume;
}

}  // namespace

void renderReference(Plugin& plugin, double* left, double* right, int frames)
{
    I::performRequestedReset(plugin);
    plugin.updateEngine();
    int32_t* events = I::pendingEvents(plugin);
    int position = 0;
    for (int slot = 0; frames > 0; slot += PendingEvent::size) {
        // An early or out-of-order event plays at the current position; a late one, or the end
        // marker, clamps to the block end and the loop stops without dispatching it.
        const int stop = std::clamp(events[slot + PendingEvent::frame], position, frames);
        for (; position < stop; ++position)
            renderSample(plugin, left[position], right[position]);
        if (position >= frames)
            break;
        plugin.noteOn(events[slot + PendingEvent::note], events[slot + PendingEvent::velocity]);
    }

    Voice* voices = I::voices(plugin);
    int& active = I::activeVoices(plugin);
    for (int i = 0; i < active; ++i) {
        // The negated test also counts a NaN envelope as silent.
        const bool silent = !(voices[i].envelope >= 0.0003) || !std::isfinite(voices[i].envelope) ||
                            !std::isfinite(voices[i].filterState);
        if (silent)
            voices[i] = voices[--active];
    }
    // The list is emptied even when frames is 0 and no event played.
    events[PendingEvent::frame] = kEndOfEvents;
}

}  // namespace tolvaren
