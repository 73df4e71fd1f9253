"""From a recording to a finished region: tuned, resampled, levelled and looped."""

from dataclasses import dataclass

import numpy as np

import analysis
import brightness
import heard_pitch
import layout
import loops
import playback
import recordings
from resample import resample

# Where the pitch is measured, as a listener judges it: after the hammer's noise, over the
# first half second of the tone.
PITCH_FROM_SECONDS = 0.1
PITCH_TO_SECONDS = 0.6
ATTACK_SECONDS = 0.3
TUNING_ROUNDS = 5
TUNING_SETTLED_CENTS = 0.2
# The largest keygroup offset the factory programs' velocities give: the highest key a group
# serves then plays its recording fastest and reaches the loop soonest.
LARGEST_OFFSET = 5
HIGHEST_KEY = 108
# The two microphones are lined up over this much of the recording.
CHANNEL_SPAN_SECONDS = 2.0


@dataclass
class Region:
    group: layout.KeyGroup
    recording: recordings.Recording
    channel_delay: int
    source_cents: float      # measured tuning of the recording, against equal temperament
    loop_cut: int            # offset in the region where the looped material begins
    slope: float             # spectral tilt towards the neighbours' brightness, dB per octave
    samples: np.ndarray      # length + guard, not yet scaled to the table


def heard_cents(signal, rate, nominal, target):
    """Heard pitch of a tone meant to sound at `nominal` Hz, in cents against `target` Hz,
    measured over the stretch of the tone a listener judges it by."""
    span = signal[int(PITCH_FROM_SECONDS * rate):int(PITCH_TO_SECONDS * rate)]
    return analysis.cents(heard_pitch.heard(span, rate, nominal), target)


def played_cents(table, group, note):
    """Heard pitch of `note` played from `group` of the table through the engine's read loop,
    in cents against equal temperament."""
    rate = playback.OUTPUT_RATE
    out, _ = playback.play_group(table, group, note, int(PITCH_TO_SECONDS * rate))
    target = layout.frequency(note)
    return heard_cents(out, rate, target, target)


def probe_keys(group):
    """The root key, which starts in the recording, and the key that reaches the loop soonest."""
    return group.root_key, min(group.high_key + LARGEST_OFFSET, HIGHEST_KEY)


def attack_cents(samples, group, cut):
    """Heard pitch of a finished region's recorded part, before the loop material begins."""
    target = layout.frequency(group.root_key)
    span = samples[int(PITCH_FROM_SECONDS * layout.RATE):cut]
    return analysis.cents(heard_pitch.heard(span, layout.RATE, target), target)


def loop_cents(samples, group):
    """Heard pitch of the repeating loop. A loop of L samples can only hold frequencies at
    multiples of 22050 / L, so it may differ from the recorded part."""
    target = layout.frequency(group.root_key)
    loop = np.tile(samples[group.loop_start:group.length], 4)
    return analysis.cents(heard_pitch.heard(loop, layout.RATE, target), target)


def _on_table(samples, group):
    """The region alone at its place in a table, as whole numbers like the engine reads, at
    half of full scale."""
    table = np.zeros(group.end + 2, dtype=np.int64)
    table[group.start:] = np.rint(samples * (16384 / np.max(np.abs(samples))))
    return table


def _voice(mono, rate, group, recording_key, tuning_cents, slope):
    # Playing the recording faster by this ratio puts its first partial on the root key.
    ratio = 2 ** ((group.root_key - recording_key - tuning_cents / 100) / 12)
    resampled = brightness.tilt(resample(mono, rate * ratio, layout.RATE), layout.RATE, group.root_key, slope)
    if len(resampled) < group.length + 1:
        raise ValueError(f"recording for key {group.root_key} is shorter than its region")
    return loops.build(resampled, group, layout.RATE, layout.frequency(group.root_key))


def _errors(samples, cut, group):
    """How far the finished region sounds from its root key. A steady loop puts each partial on
    the loop harmonic nearest its in-tune place whatever the tuning, so the recorded part alone
    counts. Elsewhere the crossfade leaves each partial to whichever harmonic lies nearer, and
    the region is played at its probe keys, to be corrected until the two err equally in
    opposite directions, neither carrying all of what the loop's spacing forces."""
    if loops.is_steady(group, layout.RATE):
        return [attack_cents(samples, group, cut)]
    return [played_cents(_on_table(samples, group), group, key) for key in probe_keys(group)]


def tune(mono, recording, group, slope):
    """The correction in cents that makes the group sound in tune as played, starting from the
    recording's own heard pitch."""
    nominal = layout.frequency(recording.key) * 2 ** (recording.nominal_cents / 1200)
    tuning = heard_cents(mono, recording.rate, nominal, layout.frequency(recording.key))
    for _ in range(TUNING_ROUNDS):
        errors = _errors(*_voice(mono, recording.rate, group, recording.key, tuning, slope), group)
        centre = 0.5 * (max(errors) + min(errors))
        if abs(centre) < TUNING_SETTLED_CENTS:
            break
        tuning += centre
    return tuning


def build_region(font, group, slope=0.0, tuning=None):
    """The finished region for a keygroup. A tuning found before (for the same recording at
    another slope) is used as it is: the tilt changes the tone's colour, not its pitch."""
    recording = recordings.pick(font, group.root_key)
    span = int(CHANNEL_SPAN_SECONDS * recording.rate)
    mono, delay = recordings.to_mono(recording, span)
    if tuning is None:
        tuning = tune(mono, recording, group, slope)
    samples, cut = _voice(mono, recording.rate, group, recording.key, tuning, slope)
    return Region(group, recording, delay, tuning, cut, slope, samples)


def attack_rms(samples):
    return float(np.sqrt(np.mean(samples[:int(ATTACK_SECONDS * layout.RATE)] ** 2)))
