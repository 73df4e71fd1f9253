"""From a recording to a finished region: tuned, resampled, levelled and looped."""

from dataclasses import dataclass

import numpy as np

import analysis
import brightness
import layout
import loops
import recordings
from resample import resample

# Where the pitch is measured: after the hammer's noise, over the steady part of the tone.
PITCH_SKIP_SECONDS = 0.1
PITCH_SPAN_SECONDS = 2.0
ATTACK_SECONDS = 0.3
TUNING_ROUNDS = 4
TUNING_SETTLED_CENTS = 0.3


@dataclass
class Region:
    group: layout.KeyGroup
    recording: recordings.Recording
    channel_delay: int
    source_cents: float      # measured tuning of the recording, against equal temperament
    loop_cut: int            # offset in the region where the looped material begins
    slope: float             # spectral tilt towards the neighbours' brightness, dB per octave
    samples: np.ndarray      # length + guard, not yet scaled to the table


def _measured_cents(mono, rate, key, nominal_cents):
    first = int(PITCH_SKIP_SECONDS * rate)
    span = mono[first:first + int(PITCH_SPAN_SECONDS * rate)]
    expected = layout.frequency(key) * 2 ** (nominal_cents / 1200)
    return analysis.cents(analysis.first_partial(span, rate, expected), layout.frequency(key))


def region_cents(samples, group, cut):
    """Tuning of a finished region's first partial against its root key, measured on the
    recording as it sounds before the loop material takes over. (A loop of L samples can
    only hold frequencies at multiples of 22050 / L; see loop_cents.)"""
    target = layout.frequency(group.root_key)
    span = samples[int(PITCH_SKIP_SECONDS * layout.RATE):cut]
    return analysis.cents(analysis.first_partial(span, layout.RATE, target), target)


def loop_cents(samples, group):
    """Tuning of the repeating loop's first partial against the root key."""
    target = layout.frequency(group.root_key)
    loop = np.tile(samples[group.loop_start:group.length], 4)
    return analysis.cents(analysis.first_partial(loop, layout.RATE, target), target)


def _voice(mono, rate, group, recording_key, tuning_cents, slope):
    # Playing the recording faster by this ratio puts its first partial on the root key.
    ratio = 2 ** ((group.root_key - recording_key - tuning_cents / 100) / 12)
    resampled = brightness.tilt(resample(mono, rate * ratio, layout.RATE), layout.RATE, group.root_key, slope)
    if len(resampled) < group.length + 1:
        raise ValueError(f"recording for key {group.root_key} is shorter than its region")
    return loops.build(resampled, group, layout.RATE)


def build_region(font, group, slope=0.0):
    recording = recordings.pick(font, group.root_key)
    span = int(PITCH_SPAN_SECONDS * recording.rate)
    mono, delay = recordings.to_mono(recording, span)
    tuning = _measured_cents(mono, recording.rate, recording.key, recording.nominal_cents)
    # The strings of one note beat against each other, so the pitch measured on the source
    # and on the finished region differ a little: retune until the region's settles.
    for _ in range(TUNING_ROUNDS):
        samples, cut = _voice(mono, recording.rate, group, recording.key, tuning, slope)
        error = region_cents(samples, group, cut)
        if abs(error) < TUNING_SETTLED_CENTS:
            break
        tuning += error
    return Region(group, recording, delay, tuning, cut, slope, samples)


def attack_rms(samples):
    return float(np.sqrt(np.mean(samples[:int(ATTACK_SECONDS * layout.RATE)] ** 2)))
