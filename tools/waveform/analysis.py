"""Measurements on mono signals: first-partial pitch, short-time level and spectra."""

import numpy as np

WINDOW_SECONDS = 0.05


def first_partial(signal, rate, expected, search_cents=80.0):
    """Frequency of the strongest peak within search_cents of expected, from a zero-padded
    Hann-windowed spectrum with quadratic interpolation of the log magnitude."""
    n = len(signal)
    size = 1 << int(np.ceil(np.log2(n * 8)))
    spectrum = np.abs(np.fft.rfft((signal - signal.mean()) * np.hanning(n), size))
    lo = int(np.floor(expected * 2 ** (-search_cents / 1200) * size / rate))
    hi = int(np.ceil(expected * 2 ** (search_cents / 1200) * size / rate))
    k = lo + int(np.argmax(spectrum[lo:hi + 1]))
    a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    return (k + offset) * rate / size


def cents(measured, target):
    return 1200.0 * np.log2(measured / target)


def window_rms(signal, rate, hop=None):
    """RMS of consecutive 50 ms windows (overlapping when hop is given), and their centres."""
    width = int(round(WINDOW_SECONDS * rate))
    hop = hop or width
    starts = np.arange(0, len(signal) - width + 1, hop)
    power = np.array([np.mean(signal[s:s + width] ** 2) for s in starts])
    return np.sqrt(power), starts + width / 2


def db(x):
    return 20.0 * np.log10(np.maximum(x, 1e-12))


def band_levels(segment, rate, edges):
    """Energy in dB of a Hann-windowed segment in the bands between consecutive edges (Hz)."""
    spectrum = np.abs(np.fft.rfft(segment * np.hanning(len(segment)))) ** 2
    freqs = np.fft.rfftfreq(len(segment), 1.0 / rate)
    return np.array([10 * np.log10(spectrum[(freqs >= lo) & (freqs < hi)].sum() + 1e-20)
                     for lo, hi in zip(edges[:-1], edges[1:])])


def brightness(signal, rate, f0):
    """Spectral centroid in multiples of the fundamental: a pitch-independent measure of how
    much of the energy lies in the upper partials."""
    spectrum = np.abs(np.fft.rfft(signal * np.hanning(len(signal)))) ** 2
    freqs = np.fft.rfftfreq(len(signal), 1.0 / rate)
    band = freqs >= 0.5 * f0
    return float((freqs[band] * spectrum[band]).sum() / spectrum[band].sum() / f0)
