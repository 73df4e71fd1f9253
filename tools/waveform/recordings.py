"""Picks, for each root key, the recording of the piano preset that serves it best, and mixes
its two channels to mono."""

from dataclasses import dataclass

import numpy as np

import sf2

# The brighter layer first: the engine can only darken a sound, never brighten it.
LAYER_PREFERENCE = ("FF", "MF")
# Farther than this from the root key, a recording would sound shifted.
MAX_SHIFT_SEMITONES = 1
# Largest delay between the two microphones that the mono mix compensates, in seconds.
MAX_CHANNEL_DELAY = 0.0015


@dataclass
class Recording:
    name: str
    layer: str
    key: int                 # the MIDI note the recording was made at
    nominal_cents: float     # tuning the SoundFont states for it, relative to equal temperament
    rate: int
    left: np.ndarray
    right: np.ndarray


def _layer_of(name):
    for layer in LAYER_PREFERENCE:
        if f" {layer} " in f" {name} ":
            return layer
    return None


def _stereo_pairs(font):
    """Every left/right sample pair reachable from bank 0, program 0, with the tuning that
    the preset and instrument zones give it."""
    preset = font.preset(0, 0)
    pairs = {}
    for pz in preset.zones:
        instrument = font.instruments[pz.generators[sf2.GEN_INSTRUMENT]]
        preset_cents = 100 * pz.signed(sf2.GEN_COARSE_TUNE) + pz.signed(sf2.GEN_FINE_TUNE)
        for iz in instrument.zones:
            header = font.samples[iz.generators[sf2.GEN_SAMPLE_ID]]
            if header.sample_type != sf2.SAMPLE_TYPE_LEFT:
                continue
            partner = font.samples[header.sample_link]
            if partner.sample_type != sf2.SAMPLE_TYPE_RIGHT or partner.sample_rate != header.sample_rate:
                continue
            layer = _layer_of(header.name)
            if layer is None:
                continue
            key = iz.signed(sf2.GEN_OVERRIDING_ROOT_KEY, -1)
            if key < 0:
                key = header.original_pitch
            cents = (preset_cents + 100 * iz.signed(sf2.GEN_COARSE_TUNE)
                     + iz.signed(sf2.GEN_FINE_TUNE) + header.pitch_correction)
            pairs.setdefault((layer, key), (header, partner, cents))
    return pairs


def pick(font, root_key):
    """The recording for root_key: the brightest layer that has one within the allowed shift,
    the nearest key in that layer, the lower of two equally near ones."""
    pairs = _stereo_pairs(font)
    for layer in LAYER_PREFERENCE:
        for shift in sorted(range(-MAX_SHIFT_SEMITONES, MAX_SHIFT_SEMITONES + 1), key=lambda s: (abs(s), s)):
            found = pairs.get((layer, root_key + shift))
            if found:
                left, right, cents = found
                return Recording(left.name.replace("(L)", ""), layer, root_key + shift, cents,
                                 left.sample_rate, font.sample_data(left), font.sample_data(right))
    raise sf2.FormatError(f"no recording within {MAX_SHIFT_SEMITONES} semitone of key {root_key}")


def channel_delay(left, right, rate, span):
    """The delay of right against left (in samples) that correlates them best over the first
    span samples, within the largest plausible microphone spacing."""
    a = left[:span] - left[:span].mean()
    b = right[:span] - right[:span].mean()
    size = 1 << int(np.ceil(np.log2(2 * span)))
    corr = np.fft.irfft(np.fft.rfft(a, size) * np.conj(np.fft.rfft(b, size)), size)
    reach = int(MAX_CHANNEL_DELAY * rate)
    lags = np.arange(-reach, reach + 1)
    return int(lags[np.argmax(corr[lags % size])])


def to_mono(recording, span):
    """Averages the channels after lining them up, so that partials which arrive at the two
    microphones out of phase do not cancel."""
    lag = channel_delay(recording.left, recording.right, recording.rate, span)
    right = np.roll(recording.right, lag)
    if lag > 0:
        right[:lag] = 0.0
    elif lag < 0:
        right[lag:] = 0.0
    return 0.5 * (recording.left + right), lag
