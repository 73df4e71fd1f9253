// A one-pole glide towards a target, so depth and volume changes do not click.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvaren {

struct Smoother {
    double coefficient;
    double gain;
    double value;
    bool firstRun;

    // A 40 ms period at the rate the smoother is made for: a time constant of 40 ms / 2 pi,
    // about 6.4 ms, so a cut-off of 25 Hz.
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

    // True when an update towards target would leave the value as it is, so every later one
    // would too.
    bool isSteadyAt(double target) const
    {
        const double next = target * gain + value * coefficient;
        return !firstRun && std::memcmp(&next, &value, sizeof value) == 0;
    }

    // count updates towards one target. Once an update leaves the value as it was, every later
    // one does too, so the rest is that value without the arithmetic.
    void run(double target, double* values, int count)
    {
        for (int i = 0; i < count; ++i) {
            const double before = value;
            const bool jumped = firstRun;
            values[i] = update(target);
            if (!jumped && std::memcmp(&before, &value, sizeof value) == 0) {
                std::fill(values + i + 1, values + count, value);
                return;
            }
        }
    }
};

}  // namespace tolvaren
