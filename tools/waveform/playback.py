"""The engine's read loop, for the gates that judge the table as it is played: 16.16 fixed-
point phase, linear interpolation between neighbouring samples, one jump back by the loop
length whenever the position passes the region's end. Notes can be played as the default
program plays them: its velocity decides which recording serves a key, and its treble filter
and key-down decay shape the result."""

import math

import numpy as np
from scipy import signal as dsp

import layout

OUTPUT_RATE = 44100

# The default program ("Ovo Piano") at the engine's reset controller values: every velocity
# step of 1 / VELOCITY_HARDNESS above 40 moves the keygroup boundaries one key up, so a
# recording is played up to five semitones above its root key.
VELOCITY_HARDNESS = 0.06
VELOCITY_TREBLE = 0.251 ** 2 * 5
TREBLE_CUTOFF = 50 + 0.803 ** 2 * 160
DECAY = 0.5
# Up to this velocity the default program moves no keygroup.
SOFT_VELOCITY = 40


def phase_step(note, root_key):
    return int(np.exp((note - root_key) * 0.05776226505) / OUTPUT_RATE * layout.RATE * 65536)


def hardness_offset(velocity):
    return int((velocity - SOFT_VELOCITY) * VELOCITY_HARDNESS) if velocity > SOFT_VELOCITY else 0


def group_for(note, offset=0):
    """The first keygroup whose highKey, moved by the hardness offset, reaches the note."""
    return next(g for g in layout.KEY_GROUPS if note <= g.high_key + offset)


def play(table, note, count, offset=0):
    """count output samples of a note held without envelope or filter, and the indices of
    the output samples at which the position wrapped."""
    return play_group(table, group_for(note, offset), note, count)


def play_group(table, g, note, count):
    """As play, from the given keygroup."""
    return play_with_step(table, g, phase_step(note, g.root_key), count)


def play_with_step(table, g, step, count):
    """As play, from the given keygroup at the given 16.16 phase step."""
    # Positions advance before each read; the wrap is one subtraction, as in the engine.
    phase = np.arange(1, count + 1, dtype=np.int64) * step
    position = g.start + (phase >> 16)
    fraction = phase & 0xFFFF
    over = position > g.end
    wraps_done = np.where(over, (position - g.end - 1) // g.loop_length + 1, 0)
    position = position - wraps_done * g.loop_length
    s0 = table[position].astype(np.int64)
    s1 = table[position + 1].astype(np.int64)
    out = s0 + (((s1 - s0) * fraction) >> 16)
    wraps = np.nonzero(np.diff(wraps_done) > 0)[0] + 1
    return out.astype(np.float64), wraps


def play_default(table, note, velocity, count):
    """count output samples of a held note as the default program voices it, before the
    level that velocity and volume give it, which is the same for every key."""
    raw, _ = play(table, note, count, hardness_offset(velocity))
    rate = math.exp(0.033 * max(min(max(note, 12), 108), 44) - 0.6 - 2 * DECAY)
    cutoff = min(max(TREBLE_CUTOFF + (velocity - 64) * VELOCITY_TREBLE, 55 + 0.25 * note), 210)
    c = cutoff * cutoff / OUTPUT_RATE
    return dsp.lfilter([c, c], [1.0, c - 1.0], raw * np.exp(-rate * np.arange(count) / OUTPUT_RATE))
