"""The factory programs as the engine plays a chord: every voice read through the engine's
read loop, with the program's velocity curve, keygroup offset, tuning, treble filter, key-down
decay, pan, voice limit, stereo delay line and volume, as it sets them up from a reset. The
programs' parameter values are read from the engine's own bank."""

import math
import os
import re
from dataclasses import dataclass

import numpy as np
from scipy import signal as dsp

import layout
import playback

BANK_SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "src", "engine", "Bank.cpp")
SEMITONE = 0.05776226505
LARGEST_STEP = 2398.0 * 65536
CHANNEL_VOLUME = 0.2
TREBLE_CONTROL = 160
DELAY = 128


def f32(x):
    return float(np.float32(x))


@dataclass(frozen=True)
class Program:
    name: str
    params: tuple

    def value(self, name):
        return self.params[PARAMETERS.index(name)]


PARAMETERS = ("Hardness", "Treble", "Decay", "Release", "VelCurve", "VelHard", "VelTrbl", "Tuning",
              "Random", "Stretch", "MaxPoly", "Stereo", "Volume")


def factory():
    """The factory programs, in bank order."""
    with open(BANK_SOURCE) as f:
        text = f.read()
    body = text[text.index("kFactoryPrograms"):]
    found = re.findall(r"\{\{([^}]*)\},\s*\"([^\"]*)\"\}", body)
    if not found or any(len(values.split(",")) != len(PARAMETERS) for values, _ in found):
        raise ValueError(f"the factory programs in {BANK_SOURCE} are not in the form expected")
    return [Program(name, tuple(float(v.rstrip("f")) for v in values.split(","))) for values, name in found]


def _voice(table, program, note, velocity, count):
    """Left and right output of one voice, from its note-on."""
    offset = int(program.value("Hardness") * 12 - 6)
    if velocity > 40:
        offset += int((velocity - 40) * program.value("VelHard") * 0.12)
    g = playback.group_for(note, offset)
    k = (note - 60) ** 2
    detune = (program.value("Tuning") - 0.5 + 0.077 * program.value("Random") ** 2 * (k % 13 - 6.5)
              + ((program.value("Stretch") - 0.5) * 0.000434 * k if note > 60 else 0.0))
    step = math.exp((note - g.root_key + detune) * SEMITONE) / playback.OUTPUT_RATE * layout.RATE * 65536
    raw, _ = playback.play_with_step(table, g, int(min(step, LARGEST_STEP)), count)

    curve = program.value("VelCurve")
    sensitivity = 1 + 2 * curve - (0.75 - 3 * curve if curve < 0.25 else 0.0)
    envelope = (velocity * 0.0078) ** sensitivity * (sensitivity + 0.5)
    decay = program.value("Decay")
    d = 2 * decay + (0.25 - 0.5 * decay if 2 * decay < 1 else 0.0)
    pan_note = min(max(note, 12), 108)
    per_sample = math.exp(-math.exp(0.033 * max(pan_note, 44) - 0.6 - d) / playback.OUTPUT_RATE)
    x = raw * envelope * per_sample ** np.arange(count) / 32768

    treble = f32(program.value("Treble"))
    cutoff = 50 + treble * treble * TREBLE_CONTROL + (velocity - 64) * f32(program.value("VelTrbl")) ** 2 * 5
    cutoff = min(max(cutoff, 55 + 0.25 * note), 210)
    c = cutoff * cutoff / playback.OUTPUT_RATE
    filtered = dsp.lfilter([c, c], [1.0, c - 1.0], x)

    stereo = f32(program.value("Stereo"))
    level = CHANNEL_VOLUME * (1.5 - 0.79 * stereo * stereo)
    right = level * (1 + min(stereo * 0.04, 0.03) * (pan_note - 60))
    return filtered * (2 * level - right), filtered * right, envelope


def chord(table, program, notes, velocity, count):
    """count stereo output samples of the notes struck together at one velocity."""
    limit = min(8 - int(program.value("MaxPoly") * -24.9), 32)
    voices = []
    for note in notes:
        voice = _voice(table, program, note, velocity, count)
        if len(voices) < limit:
            voices.append(voice)
        else:
            # The quietest voice goes, the lowest index on a tie.
            voices[min(range(limit), key=lambda i: voices[i][2])] = voice
    left = sum(v[0] for v in voices)
    right = sum(v[1] for v in voices)
    stereo = f32(program.value("Stereo"))
    delayed = np.concatenate([np.zeros(DELAY), (left + right)[:-DELAY]]) * stereo * stereo
    volume = f32(program.value("Volume")) ** 2
    return (left + delayed) * volume, (right - delayed) * volume
