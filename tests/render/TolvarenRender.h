// Renders through the real instrument, set up the way the command line sets it up.
#pragma once

#include <vector>

#include "BlockRenderer.h"
#include "VstHost.h"
#include "ProgramSetup.h"

struct StereoTake {
    std::vector<float> left;
    std::vector<float> right;
};

// Loads a new instance for each take. The rate and block size are set before programs are set up
// and before `BlockRenderer` is built, as its constructor requires. The instance is resumed for
// the render only. The sink splits frames as left-right pairs, so this assumes two output
// channels.
inline StereoTake renderTolvaren(const render::MidiSequence& sequence,
                                 const render::RenderOptions& options)
{
    render::VstHost host(TOLVAREN_PLUGIN);
    host.configure(static_cast<float>(options.sampleRate), options.blockSize);
    render::setUpPrograms(host, options);
    render::BlockRenderer renderer(host, {options.doublePrecision, options.tailSeconds});
    StereoTake take;
    host.resume();
    renderer.render(sequence, [&](const float* samples, int frames) {
        for (int i = 0; i < frames; ++i) {
            take.left.push_back(samples[2 * i]);
            take.right.push_back(samples[2 * i + 1]);
        }
    });
    host.suspend();
    return take;
}
