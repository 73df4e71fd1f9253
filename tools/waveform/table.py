"""Assembles the finished regions into the waveform table and writes it."""

import numpy as np

import analysis
import layout
import playback
import voicing

FULL_SCALE = 32768
# The level of every root key's first 300 ms as the default program plays it through its
# treble filter and key-down decay (dB against full scale, before the engine's velocity and
# volume gains). Set for the loudest ten-note chord at full velocity in any factory program to
# peak at -1.5 dBFS: ten neighbouring keys of the top recording, which start in phase and add up
# almost in full, in "Concert Piano". Spread chords in the middle of the keyboard stay about
# 6 dB below that, and a single middle C at velocity 100 peaks near -28 dBFS.
PLAYED_LEVEL_DB = -31.2
PLAYED_SECONDS = 0.5
# The engine pans notes away from the middle with more gain on the near channel than it takes
# from the far one, so a note's power grows towards both ends of the keyboard; each group is
# eased by what the pan adds at its root key, so that pan changes where a note sounds and
# not how loud, and full chords at both ends keep their channels below full scale.
PAN_WIDTH = 0.02
PAN_CENTRE = 60


def _place(regions, gains):
    table = np.zeros(layout.TABLE_LENGTH, dtype=np.int16)
    for region, gain in zip(regions, gains):
        scaled = np.clip(np.rint(region.samples * gain), -FULL_SCALE, FULL_SCALE - 1)
        g = region.group
        table[g.start:g.end + 2] = scaled.astype(np.int16)
    return table


def target_level(root_key):
    right = 1 + PAN_WIDTH * (root_key - PAN_CENTRE)
    return PLAYED_LEVEL_DB - 10 * np.log10((right ** 2 + (2 - right) ** 2) / 2)


def played_level(table, group):
    """dB level of the root key's first PLAYED_SECONDS as the default program plays it from
    its own group (the softest velocities, which move no keygroup)."""
    count = int(PLAYED_SECONDS * playback.OUTPUT_RATE)
    out = playback.play_default(table, group.root_key, playback.SOFT_VELOCITY, count)
    return float(analysis.db(np.sqrt(np.mean(out ** 2)) / FULL_SCALE))


def balance(regions):
    """One gain per region, so that every root key sounds at PLAYED_LEVEL_DB as played. The
    regions' own attack levels are a first guess: as played, the engine's decay weighs the
    first moments more, so recordings that fall quickly would otherwise stand out."""
    guess = np.array([10 ** (PLAYED_LEVEL_DB / 20) * FULL_SCALE / voicing.attack_rms(r.samples)
                      for r in regions])
    placed = _place(regions, guess)
    played = np.array([played_level(placed, r.group) for r in regions])
    targets = np.array([target_level(r.group.root_key) for r in regions])
    return guess * 10 ** ((targets - played) / 20)


def assemble(regions):
    return _place(regions, balance(regions))


def write(table, path):
    with open(path, "wb") as f:
        f.write(table.astype("<i2").tobytes())
