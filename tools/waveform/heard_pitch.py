"""The pitch a listener hears in a piano tone. Piano partials are sharp of harmonic,
f_n = n f0 sqrt(1 + B n^2), and the first one is weak in the bass, so neither it alone nor f0
is what the ear follows. The partials are found one after another, each where the series fitted
so far predicts it, and f0 and B are fitted to all of them by least squares; the heard pitch is
the fitted series at the partial a tuner listens to, the one nearest the ear's most sensitive
region for pitch."""

import numpy as np

# A tuner's device measures the bass on a high partial and the treble on the first: the
# partial nearest this frequency, at most the sixth.
DOMINANT_HZ = 600.0
HIGHEST_TUNING_PARTIAL = 5
# Partials up to here take part in the fit, if they stand out from the spectrum's floor.
HIGHEST_PARTIAL = 24
HIGHEST_HZ = 8000.0
FLOOR_DB = 50.0
# Around its predicted place a partial is looked for within this share of f0.
SEARCH_SHARE = 0.25
LARGEST_B = 0.02


def tuning_partial(nominal):
    """The partial a tuner listens to on a note of nominal frequency (Hz), fractional so that
    the choice glides from key to key."""
    return float(np.clip(DOMINANT_HZ / nominal, 1.0, HIGHEST_TUNING_PARTIAL))


def fit(numbers, freqs, weights):
    """f0 and B of the series through the partials, weighted by their strength: (f_n / n)^2 is
    linear in n^2, with f0^2 as intercept and f0^2 B as slope."""
    n = np.asarray(numbers, dtype=np.float64)
    y = (np.asarray(freqs) / n) ** 2
    w = np.asarray(weights, dtype=np.float64)
    if len(n) < 3:
        # Too few partials to tell stretch from pitch: the series through the lowest one.
        return float(np.sqrt(y[0])), 0.0
    design = np.vstack([np.ones_like(n), n * n]).T
    (a, b), *_ = np.linalg.lstsq(design * w[:, None], y * w, rcond=None)
    f0 = float(np.sqrt(a))
    return f0, float(np.clip(b / a, 0.0, LARGEST_B))


def partials(signal, rate, nominal, highest_hz=HIGHEST_HZ):
    """(number, frequency, amplitude) of every partial found, from a zero-padded Hann-windowed
    spectrum with quadratic interpolation of the log magnitude."""
    count = len(signal)
    size = 1 << int(np.ceil(np.log2(count * 4)))
    spectrum = np.abs(np.fft.rfft((signal - signal.mean()) * np.hanning(count), size))
    logs = np.log(spectrum + 1e-30)
    bin_hz = rate / size
    floor = spectrum.max() * 10 ** (-FLOOR_DB / 20)
    f0, b = nominal, 0.0
    found = []
    for n in range(1, HIGHEST_PARTIAL + 1):
        predicted = n * f0 * np.sqrt(1 + b * n * n)
        if predicted > min(highest_hz, 0.45 * rate):
            break
        lo = max(int((predicted - SEARCH_SHARE * f0) / bin_hz), 2)
        hi = int((predicted + SEARCH_SHARE * f0) / bin_hz)
        k = lo + int(np.argmax(spectrum[lo:hi + 1]))
        if spectrum[k] < floor or k in (lo, hi):
            continue
        a, m, c = logs[k - 1:k + 2]
        found.append((n, (k + 0.5 * (a - c) / (a - 2 * m + c)) * bin_hz, float(spectrum[k])))
        f0, b = fit(*zip(*found))
    return found


def heard(signal, rate, nominal):
    """The heard pitch in Hz of a tone meant to sound at `nominal` Hz."""
    found = partials(signal, rate, nominal)
    if not found:
        raise ValueError(f"no partials of a {nominal:.1f} Hz tone")
    f0, b = fit(*zip(*found))
    n = tuning_partial(nominal)
    return f0 * np.sqrt(1 + b * n * n)
