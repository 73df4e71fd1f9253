"""Assembles the finished regions into the waveform table and writes it."""

import numpy as np

import layout
import voicing

FULL_SCALE = 32768
# Peak of the loudest region, as a share of full scale: room for the rounding and for
# the interpolation, which never exceeds its two neighbours.
PEAK_SHARE = 0.97


def balance(regions):
    """One gain per region so that every attack has the same loudness, and one for the table
    so that the loudest peak sits just below full scale."""
    gains = np.array([1.0 / voicing.attack_rms(r.samples) for r in regions])
    peak = max(np.max(np.abs(r.samples)) * g for r, g in zip(regions, gains))
    return gains * PEAK_SHARE * FULL_SCALE / peak


def assemble(regions):
    table = np.zeros(layout.TABLE_LENGTH, dtype=np.int16)
    for region, gain in zip(regions, balance(regions)):
        scaled = np.clip(np.rint(region.samples * gain), -FULL_SCALE, FULL_SCALE - 1)
        g = region.group
        table[g.start:g.end + 2] = scaled.astype(np.int16)
    return table


def write(table, path):
    with open(path, "wb") as f:
        f.write(table.astype("<i2").tobytes())
