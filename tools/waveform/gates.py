"""The quality gates, measured on the finished table. Each gate yields report lines and
whether it holds."""

import numpy as np

import analysis
import brightness
import layout
import playback
import voicing

PITCH_LIMIT_CENTS = 3.0
LOOP_LEVEL_LIMIT_DB = 1.5
SEAM_SPECTRUM_LIMIT_DB = 1.0
NEIGHBOUR_LIMIT_DB = 2.0
SEAM_WINDOW = 2048
LOWEST_NOTE, HIGHEST_NOTE = 21, 108
NOTE_SECONDS = 0.3
# One velocity for each keygroup offset the default program gives, from 0 to 5.
SCALE_VELOCITIES = (40, 64, 80, 100, 110, 127)
HELD_SECONDS = 10.0
# A wrap is a click when the signal's curvature there stands out from the loop's own.
CLICK_FRAME_SECONDS = 0.004
# Bands for the seam spectrum: third octaves from 50 Hz up to just below Nyquist.
BAND_EDGES = 50.0 * 2.0 ** (np.arange(0, 28) / 3.0)
# Bands this far below the loudest take no part: their level is leakage and noise, and
# the loud partials beside them mask whatever they do at the seam.
BAND_FLOOR_DB = 30.0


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


def _loop(table, g):
    return table[g.end + 1 - g.loop_length:g.end + 1].astype(np.float64)


def _circular(loop, first, count):
    """count samples of the endlessly repeated loop, from index first (may be negative)."""
    return np.take(loop, np.arange(first, first + count), mode="wrap")


def check_layout(table, regions):
    result = Result("Layout")
    result.add(f"length {len(table)} samples (expected {layout.TABLE_LENGTH})",
               len(table) == layout.TABLE_LENGTH)
    steps = np.abs(np.diff(table.astype(np.int32)))
    result.add(f"largest step between adjacent samples {steps.max()} (limit 32767)", steps.max() < 32768)
    for g in layout.KEY_GROUPS:
        guard, resume = int(table[g.end + 1]), int(table[g.end + 1 - g.loop_length])
        result.add(f"group root {g.root_key}: guard {guard}, loop start {resume}", guard == resume)
    return result


def check_pitch(table, regions):
    result = Result(f"Pitch of the first partial before the loop material (limit +-{PITCH_LIMIT_CENTS} "
                    "cents); the loop's own, which its length quantises, for information")
    for region in regions:
        g = region.group
        c = voicing.region_cents(_region(table, g), g, region.loop_cut)
        loop = voicing.loop_cents(_region(table, g), g)
        step = 1200 * np.log2(1 + layout.RATE / g.loop_length / layout.frequency(g.root_key))
        result.add(f"root {g.root_key}: {c:+.2f} cents; loop {loop:+.2f} cents "
                   f"(its multiples of 22050/{g.loop_length} Hz lie {step:.1f} cents apart there)",
                   abs(c) <= PITCH_LIMIT_CENTS)
    return result


def _spectral_change(a, b):
    la = analysis.band_levels(a, layout.RATE, BAND_EDGES)
    lb = analysis.band_levels(b, layout.RATE, BAND_EDGES)
    used = np.maximum(la, lb) > max(la.max(), lb.max()) - BAND_FLOOR_DB
    return float(np.sqrt(np.mean((la[used] - lb[used]) ** 2)))


def check_loops(table, regions):
    result = Result("Loop seams, on the loop as it repeats: level spread over the loop (RMS, 50 ms "
                    "windows), the seam's step against the loop's 95th-percentile step, the spectral "
                    "change across the seam against the median change between neighbouring windows "
                    "elsewhere in the loop")
    for g in layout.KEY_GROUPS:
        loop = _loop(table, g)
        width = int(analysis.WINDOW_SECONDS * layout.RATE)
        hop = width // 5
        levels = analysis.db([np.sqrt(np.mean(_circular(loop, s, width) ** 2))
                              for s in range(0, g.loop_length, hop)])
        spread = float(levels.max() - levels.min())
        typical = float(np.percentile(np.abs(np.diff(loop)), 95))
        seam = abs(float(loop[0] - loop[-1]))
        w = min(SEAM_WINDOW, 1 << int(np.log2(g.loop_length // 3)))

        def change(at):
            return _spectral_change(_circular(loop, at - w, w), _circular(loop, at, w))

        at_seam = change(0)
        inside = float(np.median([change(s) for s in range(w, g.loop_length - w + 1, w // 4)]))
        ok = (spread <= LOOP_LEVEL_LIMIT_DB and seam <= typical
              and at_seam <= inside + SEAM_SPECTRUM_LIMIT_DB)
        result.add(f"root {g.root_key}: level spread {spread:.2f} dB; seam step {seam:.0f} "
                   f"(typical {typical:.0f}); spectral change at seam {at_seam:.2f} dB "
                   f"(inside {inside:.2f} dB)", ok)
    return result


def check_neighbours(table, regions):
    result = Result(f"Neighbouring groups: attack loudness (first 300 ms, limit {NEIGHBOUR_LIMIT_DB} dB)"
                    "; brightness (spectral centroid of the attack) for information, not gated")
    attack = int(0.3 * layout.RATE)
    loud, bright = [], []
    for g in layout.KEY_GROUPS:
        head = _region(table, g)[:attack]
        loud.append(float(analysis.db(np.sqrt(np.mean(head ** 2)) / 32768.0)))
        bright.append(brightness.centroid(head, g.root_key))
    for i, g in enumerate(layout.KEY_GROUPS):
        step = "" if i == 0 else f", step {loud[i] - loud[i - 1]:+.2f} dB"
        ok = i == 0 or abs(loud[i] - loud[i - 1]) <= NEIGHBOUR_LIMIT_DB
        result.add(f"root {g.root_key}: attack {loud[i]:.2f} dBFS{step}; centroid {bright[i]:.0f} Hz", ok)
    return result


def check_chromatic(table, regions):
    result = Result(f"Played: chromatic scale {LOWEST_NOTE} to {HIGHEST_NOTE} as the default program plays it "
                    f"at {playback.OUTPUT_RATE} Hz (keygroups moved by velocity, treble filter, key-down decay), "
                    f"at one velocity for each keygroup offset; level of each note's first "
                    f"{NOTE_SECONDS * 1000:.0f} ms, neighbours within {NEIGHBOUR_LIMIT_DB} dB")
    count = int(NOTE_SECONDS * playback.OUTPUT_RATE)
    notes = range(LOWEST_NOTE, HIGHEST_NOTE + 1)
    for velocity in SCALE_VELOCITIES:
        levels = _played_levels(table, velocity, count)
        steps = {n: levels[n] - levels[n - 1] for n in notes[1:]}
        offset = playback.hardness_offset(velocity)
        boundaries = [n for n in notes[1:] if playback.group_for(n, offset) is not playback.group_for(n - 1, offset)]
        at_boundary = max(boundaries, key=lambda n: abs(steps[n]))
        anywhere = max(notes[1:], key=lambda n: abs(steps[n]))
        result.add(f"velocity {velocity} (offset {offset}): largest step at a group boundary "
                   f"{at_boundary - 1}/{at_boundary} {steps[at_boundary]:+.2f} dB, anywhere "
                   f"{anywhere - 1}/{anywhere} {steps[anywhere]:+.2f} dB",
                   abs(steps[anywhere]) <= NEIGHBOUR_LIMIT_DB)
    return result


def _played_levels(table, velocity, count):
    """Level in dB of the first count output samples of every key of the scale."""
    return {n: float(analysis.db(np.sqrt(np.mean(playback.play_default(table, n, velocity, count) ** 2))))
            for n in range(LOWEST_NOTE, HIGHEST_NOTE + 1)}


def _curvature_peaks(signal, frame):
    curvature = np.abs(np.diff(signal, 2))
    usable = len(curvature) // frame * frame
    return curvature[:usable].reshape(-1, frame).max(axis=1)


def check_held(table, regions):
    result = Result(f"Played: the root note of every group held {HELD_SECONDS:.0f} s through the read loop; "
                    f"curvature peak of the {CLICK_FRAME_SECONDS * 1000:.0f} ms frames that hold a wrap against "
                    "the 99th percentile of all frames of the looping part (a click would be the largest), "
                    f"level spread of the looping part (50 ms windows, limit {LOOP_LEVEL_LIMIT_DB} dB)")
    frame = int(CLICK_FRAME_SECONDS * playback.OUTPUT_RATE)
    for g in layout.KEY_GROUPS:
        out, wraps = playback.play(table, g.root_key, int(HELD_SECONDS * playback.OUTPUT_RATE))
        first = wraps[0] // frame * frame
        peaks = _curvature_peaks(out[first:], frame)
        typical = float(np.percentile(peaks, 99))
        at_wraps = float(max(peaks[(w - first) // frame] for w in wraps if (w - first) // frame < len(peaks)))
        levels = analysis.db(analysis.window_rms(out[first:], playback.OUTPUT_RATE)[0])
        spread = float(levels.max() - levels.min())
        result.add(f"root {g.root_key}: {len(wraps)} wraps, curvature at wraps {at_wraps:.0f} "
                   f"(99th percentile {typical:.0f}); level spread {spread:.2f} dB",
                   at_wraps <= typical and spread <= LOOP_LEVEL_LIMIT_DB)
    return result


ALL = (check_layout, check_pitch, check_loops, check_neighbours, check_chromatic, check_held)
