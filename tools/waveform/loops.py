"""Turns a resampled recording into a region whose loop, of a given length, repeats without
a seam and holds a steady level."""

import numpy as np
from scipy import signal as dsp

import analysis
import heard_pitch

# The crossfade into the loop seam: long enough that the partials blend without a click,
# never more than half the loop so that most of the loop stays untouched recording.
CROSSFADE_SECONDS = 0.25
CROSSFADE_MAX_SHARE = 0.5
# The loop is cut where the recording has fallen this far below its attack, or at the
# region's own loop start if that comes first: the natural first fall of a piano tone stays,
# and the loop keeps a strong, clean tone to carry the engine's envelope.
LOOP_DROP_DB = 12.0
ATTACK_SECONDS = 0.3
# The hammer's own impact stays untouched in any case.
IMPACT_SECONDS = 0.05
# Of the tone's fall from the impact to the loop material, in decibels, the region keeps this
# share: the engine's envelope does the decaying, and on top of the whole natural fall the
# upper notes would die away in a fraction of a second.
KEPT_FALL_SHARE = 0.25
# Level smoothing for the decay compensation: slow enough to follow the decay and the
# slow beating, fast enough to leave the level flat over the gate's 50 ms windows.
LEVEL_HOP_SECONDS = 0.025
# The decay is held in octave bands, because a piano's upper partials die sooner than its
# lower ones: held as a whole, the loop would still darken as it runs and brighten at its seam.
BAND_SPLITS_HZ = (250.0, 500.0, 1000.0, 2000.0, 4000.0)
# A loop shorter than this holds less than one beat of the strings' unisons, so whatever the
# beating does inside the material would repeat at the loop's rate as a flutter: its partials
# are held steady instead, each at its mean level over STEADY_SPAN_SECONDS of material.
STEADY_LOOP_SECONDS = 0.3
STEADY_SPAN_SECONDS = 0.3
# Partials are followed up to here; above, the table's band ends.
STEADY_HIGHEST_HZ = 10000.0
# A partial's own slow changes (the beating of its strings) lie below this share of f0.
PARTIAL_BAND_SHARE = 0.3
# The recording runs into the steady loop over this long, before the loop material begins.
STEADY_JOINT_SECONDS = 0.02
# The start of a note: the recording's first sound, faded in over a few samples so that a new
# voice neither starts on a large sample nor waits through silence.
ONSET_THRESHOLD_DB = -40.0
ONSET_FADE_SECONDS = 0.0005
# The start may move later by up to this much, so that the gentlest step nearby falls where
# the table wraps: far less than the hammer takes to reach its peak.
ONSET_SLACK_SECONDS = 0.0005


def onset(signal):
    peak = np.max(np.abs(signal))
    return int(np.argmax(np.abs(signal) > peak * 10 ** (ONSET_THRESHOLD_DB / 20)))


def trim_onset(signal, rate, skip=0):
    """The signal from `skip` samples after its first sound, with the fade-in."""
    trimmed = signal[onset(signal) + skip:].copy()
    fade = int(ONSET_FADE_SECONDS * rate)
    trimmed[:fade] *= np.arange(1, fade + 1) / (fade + 1)
    return trimmed


def quiet_wrap_skip(held, rate, wrap):
    """The skip, at most ONSET_SLACK_SECONDS, that puts the gentlest step of the levelled
    recording nearby onto `wrap`, the place in it where the table wraps."""
    skips = np.arange(int(ONSET_SLACK_SECONDS * rate) + 1)
    return int(skips[np.argmin(np.abs(held[wrap + skips] - held[wrap + skips - 1]))])


def envelope(signal, rate):
    rms, centres = analysis.window_rms(signal, rate, int(LEVEL_HOP_SECONDS * rate))
    return np.interp(np.arange(len(signal)), centres, rms)


def crossfade_length(group, rate):
    return int(min(CROSSFADE_SECONDS * rate, CROSSFADE_MAX_SHARE * group.loop_length))


def loop_cut(env, group, rate):
    """Where the loop's material begins: where the tone has fallen by LOOP_DROP_DB or at the
    region's own loop start, whichever comes first, but not before the impact and the
    crossfade that leads into the loop. Where it can, it moves earlier by less than a loop
    length, to a whole number of loop lengths before the region's loop start: the table's
    wrap then falls on the material's own joint."""
    attack = int(ATTACK_SECONDS * rate)
    floor = np.sqrt(np.mean(env[:attack] ** 2)) * 10 ** (-LOOP_DROP_DB / 20)
    earliest = int(IMPACT_SECONDS * rate) + crossfade_length(group, rate)
    below = np.nonzero(env[earliest:group.loop_start + 1] < floor)[0]
    wanted = earliest + int(below[0]) if len(below) else group.loop_start
    aligned = group.loop_start - -(-(group.loop_start - wanted) // group.loop_length) * group.loop_length
    return aligned if aligned >= earliest else wanted


def bands(signal, rate):
    """Zero-phase octave bands that add up to the signal exactly: each band is the difference
    of two neighbouring low-passes."""
    lows = [dsp.sosfiltfilt(dsp.butter(4, f, fs=rate, output="sos"), signal) for f in BAND_SPLITS_HZ]
    edges = [np.zeros_like(signal)] + lows + [signal]
    return [hi - lo for lo, hi in zip(edges[:-1], edges[1:])]


def hold_level(signal, rate, first):
    """Divides out the decay of every band from sample `first` on, so that level and tone
    colour stay as they were there."""
    held = np.zeros_like(signal)
    for band in bands(signal, rate):
        env = envelope(band, rate)
        band = band.copy()
        band[first:] *= env[first] / np.maximum(env[first:], env[first] * 1e-3)
        held += band
    return held


def seamless_period(signal, cut, length, fade):
    """One period of the loop: `length` samples from `cut`, whose last `fade` samples blend
    into those just before `cut`, so that the period's end runs on into its beginning. The
    gains keep the power constant for the correlation the two blended stretches have."""
    period = signal[cut:cut + length].copy()
    tail = period[length - fade:]
    lead = signal[cut - fade:cut]
    r = float(np.dot(tail, lead) / np.sqrt(np.dot(tail, tail) * np.dot(lead, lead) + 1e-30))
    b = 0.5 - 0.5 * np.cos(np.pi * np.arange(1, fade + 1) / fade)
    a = 1.0 - b
    period[length - fade:] = (a * tail + b * lead) / np.sqrt(a * a + b * b + 2 * r * a * b)
    return period


def flatten_period(period, rate):
    """Evens out what the crossfade leaves of the level: where partials met out of phase the
    blend dips, and repeated at the loop's rate such a dip would be heard as a tremolo."""
    width = int(analysis.WINDOW_SECONDS * rate)
    padded = np.concatenate([period[-width:], period, period[:width]])
    env = envelope(padded, rate)[width:width + len(period)]
    return period * (np.sqrt(np.mean(period ** 2)) / env)


def partial_envelopes(signal, rate, freqs, f0):
    """The complex envelope of each partial: the signal shifted down by the partial's frequency
    and low-passed to the partial's own band, zero-phase."""
    t = np.arange(len(signal)) / rate
    sos = dsp.butter(4, PARTIAL_BAND_SHARE * f0, fs=rate, output="sos")
    return [2 * dsp.sosfiltfilt(sos, signal * np.exp(-2j * np.pi * f * t)) for f in freqs]


def steady_period(signal, cut, length, fade, rate, nominal):
    """One period of `length` samples from `cut` whose partials do not beat: each is a sine on a
    loop harmonic (a multiple of rate / length), at its mean level over
    the material and in the phase it has at `cut`, so the period is continuous in value and
    slope across its seam. What lies between the partials (soundboard, noise) stays as recorded,
    looped like any other material."""
    span = int(STEADY_SPAN_SECONDS * rate)
    first = cut - fade
    material = signal[first:cut + span]
    found = heard_pitch.partials(signal[cut:cut + span], rate, nominal, STEADY_HIGHEST_HZ)
    freqs = np.array([f for _, f, _ in found])
    f0, _ = heard_pitch.fit(*zip(*found))
    envelopes = partial_envelopes(material, rate, freqs, f0)
    t = np.arange(len(material)) / rate
    rest = material - sum(np.real(z * np.exp(2j * np.pi * f * t)) for z, f in zip(envelopes, freqs))
    # Each partial goes to the harmonic nearest where it would lie if the material were exactly
    # in tune, so the loop sounds as near the root key as its spacing allows.
    in_tune = nominal / heard_pitch.heard(signal[cut:cut + span], rate, nominal)
    spacing = rate / length
    phase = 2 * np.pi * np.arange(length) / length
    period = seamless_period(np.concatenate([np.zeros(first), rest]), cut, length, fade)
    for z, f in zip(envelopes, freqs):
        level = np.mean(np.abs(z[fade:]))
        at_cut = np.angle(z[fade] * np.exp(2j * np.pi * f * t[fade]))
        period += level * np.cos(np.rint(f * in_tune / spacing) * phase + at_cut)
    return period


def join(region, period, cut, rate):
    """Crossfades the recording just before `cut` into the loop's periodic continuation, so
    that the partials move from their recorded levels to their steady ones without a step."""
    width = int(STEADY_JOINT_SECONDS * rate)
    continuation = period[np.arange(-width, 0) % len(period)]
    b = 0.5 - 0.5 * np.cos(np.pi * np.arange(1, width + 1) / (width + 1))
    region[cut - width:cut] = (1 - b) * region[cut - width:cut] + b * continuation


def is_steady(group, rate):
    return group.loop_length < STEADY_LOOP_SECONDS * rate


def build(signal, group, rate, nominal):
    """The region with its guard sample, and the offset where its looped material begins.
    From that offset on the region repeats one seamless period up to its end, so the table's
    loop (the last period) wraps exactly onto its own continuation."""
    untouched = trim_onset(signal, rate)
    cut = loop_cut(envelope(untouched, rate), group, rate)
    fade = crossfade_length(group, rate)
    # The table wraps on the material's joint where the cut is aligned, elsewhere inside a period.
    wrap = cut + (group.loop_start - cut) % group.loop_length
    skip = quiet_wrap_skip(hold_level(untouched, rate, cut - fade), rate, wrap)
    held = hold_level(trim_onset(signal, rate, skip), rate, cut - fade)
    steady = is_steady(group, rate)
    if steady:
        period = steady_period(held, cut, group.loop_length, fade, rate, nominal)
    else:
        period = flatten_period(seamless_period(held, cut, group.loop_length, fade), rate)
    region = held[:group.length + 1].copy()
    offsets = np.arange(cut, group.length + 1)
    region[cut:] = period[(offsets - cut) % group.loop_length]
    if steady:
        join(region, period, cut, rate)
    return region * eased_fall(region, rate, int(IMPACT_SECONDS * rate), cut - fade), cut


def eased_fall(region, rate, first, last):
    """Gain that keeps KEPT_FALL_SHARE of the level's fall (in decibels) from `first` to
    `last`, and holds its last value from there on, where the level is held already. It
    only ever raises, and the level still falls wherever it fell before."""
    env = envelope(region, rate)
    gain = np.ones_like(region)
    span = slice(first, last)
    gain[span] = np.maximum(env[first] / env[span], 1.0) ** (1.0 - KEPT_FALL_SHARE)
    gain[last:] = gain[last - 1]
    return gain
