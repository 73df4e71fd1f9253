"""Measurements on mono signals: short-time level and spectra."""

import numpy as np

WINDOW_SECONDS = 0.05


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
