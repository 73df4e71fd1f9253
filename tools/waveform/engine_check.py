#!/usr/bin/python3
"""Plays the built table through the real instrument with the command-line host and prints
the figures the table's level and sustain are judged by: the peak of a single note, of a
ten-note chord and of the built-in demo in every factory program, how long held notes stay
audible, and the steps of a chromatic scale.

usage: engine_check.py PATH/TO/tolvaren-render
"""

import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

import analysis
import chords

FACTORY_PROGRAMS = range(1, 9)
DEFAULT_PROGRAM = 1
HELD_NOTES = (36, 60, 93)
HELD_SECONDS = 12.0
AUDIBLE_DB = -60.0
SCALE_VELOCITY = 100
SCALE_NOTE_SECONDS = 0.3
SCALE_SPACING_SECONDS = 2.0


def midi_file(notes):
    """A one-track file at one tick per millisecond from (seconds, key, velocity, length)."""
    events = []
    for at, key, velocity, length in notes:
        events.append((round(at * 1000), bytes([0x90, key, velocity])))
        events.append((round((at + length) * 1000), bytes([0x90, key, 0])))
    events.sort(key=lambda e: e[0])
    track, now = bytearray(b"\x00\xff\x51\x03\x0f\x42\x40"), 0
    for tick, message in events:
        delta, now = tick - now, tick
        encoded = [delta & 0x7F]
        while delta > 0x7F:
            delta >>= 7
            encoded.insert(0, 0x80 | (delta & 0x7F))
        track += bytes(encoded) + message
    track += b"\x00\xff\x2f\x00"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 1000) + b"MTrk" + struct.pack(">I", len(track)) + track


def render(tool, program, notes=None):
    """The stereo float output of the notes (or of the built-in demo when notes is None)."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.wav")
        command = [tool, "--program", str(program), "--bits", "32", "--tail", "4", "-o", out]
        if notes is not None:
            source = os.path.join(scratch, "in.mid")
            with open(source, "wb") as f:
                f.write(midi_file(notes))
            command.append(source)
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        rate, data = wavfile.read(out)
    return rate, data.astype(np.float64)


def peak_db(data):
    return float(analysis.db(np.max(np.abs(data))))


def audible_seconds(rate, data):
    """Time until the level (RMS over 50 ms) of the louder channel falls below AUDIBLE_DB for good."""
    level = np.maximum(analysis.window_rms(data[:, 0], rate)[0], analysis.window_rms(data[:, 1], rate)[0])
    loud = np.nonzero(analysis.db(level) >= AUDIBLE_DB)[0]
    width = int(round(analysis.WINDOW_SECONDS * rate))
    return (loud[-1] + 1) * width / rate if len(loud) else 0.0


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    tool = argv[1]
    print(f"Program {DEFAULT_PROGRAM} unless stated, 44100 Hz, peaks in dBFS")
    _, single = render(tool, DEFAULT_PROGRAM, [(0.0, 60, 100, 2.0)])
    print(f"  note 60 at velocity 100: peak {peak_db(single):.1f}")
    for velocity in (100, 127):
        for program in FACTORY_PROGRAMS:
            peaks = [peak_db(render(tool, program, [(0.0, k, velocity, 2.0) for k in keys])[1])
                     for keys in chords.VOICINGS.values()]
            print(f"  ten-note chords at velocity {velocity}, program {program}: "
                  + " ".join(f"{name} {p:.1f}" for name, p in zip(chords.VOICINGS, peaks))
                  + f"; loudest {max(peaks):.1f}")
    line = []
    for program in FACTORY_PROGRAMS:
        _, demo = render(tool, program)
        line.append(f"{peak_db(demo):.1f} ({int(np.sum(np.abs(demo) >= 1.0))} clipped)")
    print("  built-in demo, programs 1 to 8: " + "; ".join(line))
    for key in HELD_NOTES:
        rate, held = render(tool, DEFAULT_PROGRAM, [(0.0, key, 100, HELD_SECONDS)])
        print(f"  note {key} held at velocity 100: above {AUDIBLE_DB:.0f} dBFS for "
              f"{audible_seconds(rate, held):.1f} s")
    legato = [(0.25 * i, key, SCALE_VELOCITY, 0.5) for i, key in enumerate(range(21, 109))]
    _, run = render(tool, DEFAULT_PROGRAM, legato)
    print(f"  legato chromatic scale 21 to 108 at velocity {SCALE_VELOCITY}: peak {peak_db(run):.1f}, "
          f"{int(np.sum(np.abs(run) >= 1.0))} samples at or beyond full scale")
    keys = list(range(21, 109))
    spaced = [(SCALE_SPACING_SECONDS * i, k, SCALE_VELOCITY, SCALE_NOTE_SECONDS) for i, k in enumerate(keys)]
    rate, run = render(tool, DEFAULT_PROGRAM, spaced)
    # The sum of the channels: the stereo delay line makes each channel's level swing from
    # note to note in the treble, which is the image, not the recordings.
    run = run.mean(axis=1)
    count = int(SCALE_NOTE_SECONDS * rate)
    levels = []
    for i in range(len(keys)):
        first = int(round(SCALE_SPACING_SECONDS * i * rate))
        levels.append(float(analysis.db(np.sqrt(np.mean(run[first:first + count] ** 2)))))
    steps = np.diff(levels)
    worst = int(np.argmax(np.abs(steps)))
    print(f"  chromatic scale at velocity {SCALE_VELOCITY}, channel sum, first {SCALE_NOTE_SECONDS * 1000:.0f} ms of each "
          f"note: largest step {keys[worst]}/{keys[worst + 1]} {steps[worst]:+.2f} dB; steps over 1 dB: "
          + (", ".join(f"{keys[i]}/{keys[i + 1]} {steps[i]:+.2f}" for i in np.nonzero(np.abs(steps) > 1)[0])
             or "none"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
