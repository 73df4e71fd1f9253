"""The quality gates, measured on the finished table. Each gate yields report lines and
whether it holds."""

import numpy as np

import analysis
import layout

PITCH_LIMIT_CENTS = 3.0
LOOP_LEVEL_LIMIT_DB = 1.5
SEAM_SPECTRUM_LIMIT_DB = 1.0
NEIGHBOUR_LIMIT_DB = 2.0
SEAM_WINDOW = 2048
# Bands for the seam spectrum: third octaves from 50 Hz up to just below Nyquist.
BAND_EDGES = 50.0 * 2.0 ** (np.arange(0, 28) / 3.0)
# Bands this far below the loudest take no part: their level is noise.
BAND_FLOOR_DB = 50.0


class Result:
    def __init__(self, title):
        self.title = title
        self.lines = []
        self.held = True

    def add(self, text, ok=True):
        self.lines.append(text + ("" if ok else "   <-- FAILS"))
        self.held = self.held and ok


def _region(table, g):
    return table[g.start:g.end + 2].astype(np.float64)


def _loop_twice(table, g):
    """The loop as the renderer plays it across one wrap: loop, then loop again."""
    loop = table[g.end + 1 - g.loop_length:g.end + 1].astype(np.float64)
    return np.concatenate([loop, loop])


def check_layout(table):
    result = Result("Layout")
    result.add(f"length {len(table)} samples (expected {layout.TABLE_LENGTH})",
               len(table) == layout.TABLE_LENGTH)
    steps = np.abs(np.diff(table.astype(np.int32)))
    result.add(f"largest step between adjacent samples {steps.max()} (limit 32767)", steps.max() < 32768)
    for g in layout.KEY_GROUPS:
        guard, resume = int(table[g.end + 1]), int(table[g.end + 1 - g.loop_length])
        result.add(f"group root {g.root_key}: guard {guard}, loop start {resume}", guard == resume)
    return result


def check_pitch(table):
    result = Result(f"Pitch of the first partial (limit +-{PITCH_LIMIT_CENTS} cents)")
    for g in layout.KEY_GROUPS:
        region = _region(table, g)[int(0.1 * layout.RATE):g.length]
        target = layout.frequency(g.root_key)
        c = analysis.cents(analysis.first_partial(region, layout.RATE, target), target)
        result.add(f"root {g.root_key}: {c:+.2f} cents", abs(c) <= PITCH_LIMIT_CENTS)
    return result


def _spectral_change(a, b):
    la = analysis.band_levels(a, layout.RATE, BAND_EDGES)
    lb = analysis.band_levels(b, layout.RATE, BAND_EDGES)
    used = np.maximum(la, lb) > max(la.max(), lb.max()) - BAND_FLOOR_DB
    return float(np.sqrt(np.mean((la[used] - lb[used]) ** 2)))


def check_loops(table):
    result = Result("Loop seams: level spread over the loop across one wrap (RMS, 50 ms windows), "
                    "seam step against the loop's 95th-percentile step, spectral change across "
                    "the seam against the median change inside the loop")
    for g in layout.KEY_GROUPS:
        twice = _loop_twice(table, g)
        levels = analysis.db(analysis.window_rms(twice, layout.RATE, int(0.01 * layout.RATE))[0])
        spread = float(levels.max() - levels.min())
        loop = twice[:g.loop_length]
        typical = float(np.percentile(np.abs(np.diff(loop)), 95))
        seam = abs(float(twice[g.loop_length] - twice[g.loop_length - 1]))
        w = SEAM_WINDOW
        at_seam = _spectral_change(twice[g.loop_length - w:g.loop_length],
                                   twice[g.loop_length:g.loop_length + w])
        inside = np.median([_spectral_change(loop[s - w:s], loop[s:s + w])
                            for s in range(w, g.loop_length - w + 1, w // 2)] or [0.0])
        ok_level = spread <= LOOP_LEVEL_LIMIT_DB
        ok_step = seam <= typical
        ok_spectrum = at_seam <= inside + SEAM_SPECTRUM_LIMIT_DB
        result.add(f"root {g.root_key}: level spread {spread:.2f} dB; seam step {seam:.0f} "
                   f"(typical {typical:.0f}); spectral change at seam {at_seam:.2f} dB "
                   f"(inside {inside:.2f} dB)", ok_level and ok_step and ok_spectrum)
    return result


def check_neighbours(table):
    result = Result(f"Neighbouring groups: attack loudness (first 300 ms, limit {NEIGHBOUR_LIMIT_DB} dB) "
                    "and brightness (spectral centroid of the attack)")
    attack = int(0.3 * layout.RATE)
    loud, bright = [], []
    for g in layout.KEY_GROUPS:
        head = _region(table, g)[:attack]
        loud.append(float(analysis.db(np.sqrt(np.mean(head ** 2)))))
        bright.append(analysis.brightness(head, layout.RATE, layout.frequency(g.root_key))
                      * layout.frequency(g.root_key))
    for i, g in enumerate(layout.KEY_GROUPS):
        step = "" if i == 0 else f", step {loud[i] - loud[i - 1]:+.2f} dB"
        ok = i == 0 or abs(loud[i] - loud[i - 1]) <= NEIGHBOUR_LIMIT_DB
        result.add(f"root {g.root_key}: attack {loud[i]:.2f} dBFS{step}; centroid {bright[i]:.0f} Hz", ok)
    return result


ALL = (check_layout, check_pitch, check_loops, check_neighbours)
