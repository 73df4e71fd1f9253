"""The quality gates, measured on the finished table. Each gate yields report lines and
whether it holds."""

import numpy as np
from scipy import fft as sfft
from scipy import linalg
from scipy import signal as dsp

import analysis
import brightness
import chords
import layout
import loops
import playback
import programs
import voicing

PITCH_LIMIT_CENTS = 3.0
# Where a loop's harmonics lie farther apart, its pitch may miss by what its spacing forces,
# plus this much.
PITCH_SPACING_MARGIN_CENTS = 0.5
FLUTTER_LIMIT_DB = 1.5
# The flutter a held note may not have: the level's changes up to this rate, below the
# partials' own beating.
FLUTTER_BAND_HZ = 60.0
FLUTTER_SECONDS = 5.0
# The seams are judged on the residual of a linear predictor fitted to the looping part,
# where a break in the waveform stands out as a spike; the window around each wrap must
# stay within the residual's usual peaks.
PREDICTOR_ORDER = 32
PREDICTOR_FIT_SAMPLES = 10000
SEAM_HALF_WIDTH = 3
SEAM_PERCENTILE = 99.0
CHORD_LIMIT_DBFS = -1.0
CHORD_VELOCITY = 127
CHORD_SECONDS = 0.3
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


def _loop_offsets(table, regions):
    """Per group: heard pitch of the recorded part and of the loop, and what the loop's
    harmonic spacing forces."""
    found = {}
    for region in regions:
        g = region.group
        samples = _region(table, g)
        found[g] = (voicing.attack_cents(samples, g, region.loop_cut), voicing.loop_cents(samples, g))
    return found


def _allowance(loop_cents):
    return max(PITCH_LIMIT_CENTS, abs(loop_cents) + PITCH_SPACING_MARGIN_CENTS)


def check_pitch(table, regions):
    result = Result(f"Heard pitch (least-squares fit of f0 and B to the partials, read at the partial a "
                    f"tuner listens to) against equal temperament, limit +-{PITCH_LIMIT_CENTS} cents or "
                    f"what a loop's harmonic spacing forces plus {PITCH_SPACING_MARGIN_CENTS}; per group "
                    "its recorded part and its loop, then every key 21 to 108 played through the read "
                    f"loop over {voicing.PITCH_FROM_SECONDS} to {voicing.PITCH_TO_SECONDS} s at each "
                    "keygroup offset, neighbours within the same limit of the equal step")
    offsets = _loop_offsets(table, regions)
    for g, (attack, loop) in offsets.items():
        step = 1200 * np.log2(1 + layout.RATE / g.loop_length / layout.frequency(g.root_key))
        result.add(f"root {g.root_key}: recorded part {attack:+.2f} cents, loop {loop:+.2f} cents (loop "
                   f"harmonics {step:.1f} cents apart at the first partial), remaining offset "
                   f"{loop - attack:+.2f}", abs(attack) <= PITCH_LIMIT_CENTS and abs(loop) <= _allowance(loop))
    notes = range(LOWEST_NOTE, HIGHEST_NOTE + 1)
    for velocity in SCALE_VELOCITIES:
        offset = playback.hardness_offset(velocity)
        groups = {n: playback.group_for(n, offset) for n in notes}
        cents = {n: voicing.played_cents(table, groups[n], n) for n in notes}
        worst = max(notes, key=lambda n: abs(cents[n]) - _allowance(offsets[groups[n]][1]))
        steps = {n: cents[n] - cents[n - 1] for n in notes[1:]}
        jump = max(notes[1:], key=lambda n: abs(steps[n]))
        forced = abs(offsets[groups[jump]][1] - offsets[groups[jump - 1]][1]) + PITCH_SPACING_MARGIN_CENTS
        result.add(f"velocity {velocity} (offset {offset}): keys {min(cents.values()):+.2f} to "
                   f"{max(cents.values()):+.2f} cents, farthest {worst} {cents[worst]:+.2f}; largest step "
                   f"{jump - 1}/{jump} {steps[jump]:+.2f}",
                   abs(cents[worst]) <= _allowance(offsets[groups[worst]][1])
                   and abs(steps[jump]) <= max(PITCH_LIMIT_CENTS, forced))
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


def flutter_db(out, rate, first, f0):
    """Peak-to-peak change in dB of a held note's level from sample `first` on, the level
    smoothed to FLUTTER_BAND_HZ (and to half the fundamental in the bass, whose partials beat
    against each other more slowly than that)."""
    envelope = np.abs(dsp.hilbert(out, sfft.next_fast_len(len(out))))[:len(out)]
    band = min(FLUTTER_BAND_HZ, 0.5 * f0)
    smoothed = dsp.sosfiltfilt(dsp.butter(4, band, fs=rate, output="sos"), envelope)
    edge = rate // 10
    held = smoothed[first + edge:len(out) - edge]
    return float(analysis.db(held.max() / held.min()))


def seam_peaks(out, wraps):
    """The residual's peak around the median wrap, and its usual peak (SEAM_PERCENTILE) over
    windows of the same width anywhere in the looping part."""
    first = wraps[0] - SEAM_HALF_WIDTH - PREDICTOR_ORDER
    x = out[first:]
    fit = x[:PREDICTOR_FIT_SAMPLES]
    size = sfft.next_fast_len(2 * len(fit))
    r = sfft.irfft(np.abs(sfft.rfft(fit, size)) ** 2, size)[:PREDICTOR_ORDER + 1]
    a = linalg.solve_toeplitz(r[:PREDICTOR_ORDER], r[1:])
    residual = np.abs(dsp.lfilter(np.concatenate([[1.0], -a]), [1.0], x)[PREDICTOR_ORDER:])
    width = 2 * SEAM_HALF_WIDTH + 1
    windows = np.lib.stride_tricks.sliding_window_view(residual, width).max(axis=1)
    at = [windows[w - first - PREDICTOR_ORDER - SEAM_HALF_WIDTH] for w in wraps
          if w - first - PREDICTOR_ORDER - SEAM_HALF_WIDTH < len(windows)]
    return float(np.median(at)), float(np.percentile(windows, SEAM_PERCENTILE))


def check_flutter(table, regions):
    result = Result(f"Played: every key {LOWEST_NOTE} to {HIGHEST_NOTE} held through the read loop at keygroup "
                    f"offsets 0 and 5, {FLUTTER_SECONDS:.0f} s: level flutter once looping (Hilbert envelope "
                    f"below {FLUTTER_BAND_HZ:.0f} Hz, limit {FLUTTER_LIMIT_DB} dB peak to peak); the residual of "
                    f"an order-{PREDICTOR_ORDER} linear predictor at the wraps against its "
                    f"{SEAM_PERCENTILE:.0f}th-percentile peak elsewhere. Worst key per group")
    rate = playback.OUTPUT_RATE
    flutters, seams = {}, {}
    for offset in (0, 5):
        for note in range(LOWEST_NOTE, HIGHEST_NOTE + 1):
            g = playback.group_for(note, offset)
            out, wraps = playback.play_group(table, g, note, int(FLUTTER_SECONDS * rate))
            flutter = flutter_db(out - out.mean(), rate, wraps[0], layout.frequency(note))
            # At the table's own rate: at twice that, the interpolation's corners would make
            # the residual spiky everywhere.
            step = int(playback.phase_step(note, g.root_key) * playback.OUTPUT_RATE / layout.RATE)
            out, wraps = playback.play_with_step(table, g, step, int(FLUTTER_SECONDS * layout.RATE))
            seam, usual = seam_peaks(out - out.mean(), wraps)
            flutters[g] = max(flutters.get(g, (-np.inf,)), (flutter, note, offset))
            seams[g] = max(seams.get(g, (-np.inf,)), (seam / usual, note, offset))
    for g in layout.KEY_GROUPS:
        flutter, seam = flutters[g], seams[g]
        result.add(f"root {g.root_key}: flutter {flutter[0]:.2f} dB (key {flutter[1]}, offset {flutter[2]}); "
                   f"seam residual {seam[0]:.2f} of the usual peak (key {seam[1]}, offset {seam[2]})",
                   flutter[0] <= FLUTTER_LIMIT_DB and seam[0] <= 1.0)
    return result


def check_chords(table, regions):
    result = Result(f"Played: ten-note chords at velocity {CHORD_VELOCITY} in every factory program, the engine's "
                    f"voice path modelled whole ({chords.describe()}); peak of the first "
                    f"{CHORD_SECONDS} s, limit {CHORD_LIMIT_DBFS} dBFS")
    count = int(CHORD_SECONDS * playback.OUTPUT_RATE)
    for program in programs.factory():
        peaks = [(float(analysis.db(max(np.abs(side).max() for side in
                                         programs.chord(table, program, notes, CHORD_VELOCITY, count)))), notes)
                 for notes in chords.TEN_NOTE]
        peak, notes = max(peaks)
        result.add(f"{program.name}: loudest {peak:+.2f} dBFS ({' '.join(map(str, notes))})",
                   peak <= CHORD_LIMIT_DBFS)
    return result


ALL = (check_layout, check_pitch, check_loops, check_neighbours, check_chromatic, check_held, check_flutter,
       check_chords)
