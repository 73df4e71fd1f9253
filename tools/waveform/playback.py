"""The engine's read loop, for the gates that judge the table as it is played: 16.16 fixed-
point phase, linear interpolation between neighbouring samples, one jump back by the loop
length whenever the position passes the region's end."""

import numpy as np

import layout

OUTPUT_RATE = 44100


def phase_step(note, root_key):
    return int(np.exp((note - root_key) * 0.05776226505) / OUTPUT_RATE * layout.RATE * 65536)


def group_for(note):
    """The keygroup with a hardness offset of 0: the first whose highKey reaches the note."""
    return next(g for g in layout.KEY_GROUPS if note <= g.high_key)


def play(table, note, count):
    """count output samples of a note held without envelope or filter, and the indices of
    the output samples at which the position wrapped."""
    g = group_for(note)
    step = phase_step(note, g.root_key)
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
