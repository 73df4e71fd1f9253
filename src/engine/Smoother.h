// A one-pole glide towards a target, so depth and volume changes do not click.
#pragma once

#include <cmath>

namespace tolvaren {

struct Smoother {
    double coefficient;
    double gain;
    double value;
    bool firstRun;

    // 40 ms time constant at the rate the smoother is made for.
    static Smoother forSampleRate(double sampleRate)
    {
        double coefficient = std::exp(-6.283185307179586 / (sampleRate * 40 * 0.001));
        return {coefficient, 1 - coefficient, 0, true};
    }

    double update(double target)
    {
        if (firstRun) {
            value = target;
            firstRun = false;
        } else {
            value = target * gain + value * coefficient;
        }
        return value;
    }
};

}  // namespace tolvaren
