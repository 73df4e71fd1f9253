"""Evens out the brightness between neighbouring keygroups. Each recording has its own voicing
(hammer felt, microphone, the layer's velocity), so the groups' brightness zigzags where the
ear expects it to grow smoothly with pitch; a gentle spectral tilt moves each inner group
halfway towards its neighbours."""

import numpy as np

import analysis
import layout

ATTACK_SECONDS = 0.3
# The steepest tilt a group may get, in dB per octave: enough to smooth a zigzag, too little
# to change the instrument's character.
MAX_SLOPE_DB = 3.0
# Below half the fundamental there is only the hammer's thump and noise; the tilt leaves the
# gain there as it is at that point.
FLOOR_SHARE = 0.5
SEARCH_STEPS = 30
# A group this close to its target is left alone: it does not stand out from its neighbours,
# and in the treble, where the fundamental carries most of the energy, the centroid hardly
# follows a tilt at all.
TOLERANCE = 0.05


def centroid(samples, root_key):
    """Spectral centroid of a region's attack, in Hz."""
    f0 = layout.frequency(root_key)
    return analysis.brightness(samples[:int(ATTACK_SECONDS * layout.RATE)], layout.RATE, f0) * f0


def tilt(signal, rate, root_key, slope_db):
    """The signal with a zero-phase gain of slope_db per octave about the root's fundamental."""
    f0 = layout.frequency(root_key)
    freqs = np.maximum(np.fft.rfftfreq(len(signal), 1.0 / rate), FLOOR_SHARE * f0)
    gain = 10 ** (slope_db * np.log2(freqs / f0) / 20)
    return np.fft.irfft(np.fft.rfft(signal) * gain, len(signal))


def targets(centroids):
    """Each inner group halfway (on a log scale) to the mean of its two neighbours; the two
    outer groups keep theirs, as they have a neighbour on one side only."""
    logs = np.log(centroids)
    wanted = logs.copy()
    wanted[1:-1] = 0.5 * logs[1:-1] + 0.25 * (logs[:-2] + logs[2:])
    return np.exp(wanted)


def slope_towards(samples, root_key, target):
    """The tilt, within MAX_SLOPE_DB, that brings the attack's centroid nearest the target."""
    head = samples[:int(ATTACK_SECONDS * layout.RATE)]
    lo, hi = -MAX_SLOPE_DB, MAX_SLOPE_DB
    for _ in range(SEARCH_STEPS):
        mid = 0.5 * (lo + hi)
        if centroid(tilt(head, layout.RATE, root_key, mid), root_key) < target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def slopes(regions):
    """The tilt for every region, in dB per octave."""
    found = np.array([centroid(r.samples, r.group.root_key) for r in regions])
    return [slope_towards(r.samples, r.group.root_key, t) if abs(np.log(t / c)) > np.log1p(TOLERANCE) else 0.0
            for r, c, t in zip(regions, found, targets(found))]
