#!/usr/bin/env python3
"""Writes a dense one-minute piano piece as a Standard MIDI File: broken chords that climb and
fall over the whole keyboard in sixteenths at 132 beats a minute, with the sustain pedal down
and changed once a bar, so an instrument limited to 32 voices keeps all of them sounding."""
import struct
import sys

TICKS = 480
TEMPO_BPM = 132
SIXTEENTH = TICKS // 4
PEDAL = 64
# Minor and major triads with an added seventh, so every bar spans more than an octave.
CHORDS = [(0, 3, 7, 10), (0, 4, 7, 11), (0, 3, 7, 10), (0, 4, 7, 10)]
ROOTS = [45, 41, 36, 43]


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def events():
    # (tick, order, bytes): note-offs and pedal-ups sort before what starts at the same tick.
    yield 0, 1, bytes([0xB0, PEDAL, 127])
    bars = round(60 * TEMPO_BPM / 60 / 4)
    for bar in range(bars):
        start = bar * 16 * SIXTEENTH
        if bar:
            yield start, 0, bytes([0xB0, PEDAL, 0])
            yield start + 10, 1, bytes([0xB0, PEDAL, 127])
        root = ROOTS[bar % len(ROOTS)]
        chord = CHORDS[bar % len(CHORDS)]
        # Each bar sweeps a different span, so the whole keyboard is played every few bars.
        lowest = 21 + (bar * 7) % 30
        notes = [n for n in range(lowest, 109) if (n - root) % 12 in chord]
        for step in range(16):
            note = notes[(step * 3 + bar) % len(notes)] if step % 2 else notes[step % len(notes)]
            tick = start + step * SIXTEENTH
            velocity = 60 + (step * 5 + bar * 11) % 60
            yield tick, 1, bytes([0x90, note, velocity])
            # A second voice an octave and a fifth above on the strong sixteenths.
            if step % 4 == 0 and note + 19 <= 108:
                yield tick, 1, bytes([0x90, note + 19, velocity - 10])
                yield tick + SIXTEENTH * 3, 0, bytes([0x80, note + 19, 0])
            yield tick + SIXTEENTH * 2, 0, bytes([0x80, note, 0])
    yield bars * 16 * SIXTEENTH, 0, bytes([0xB0, PEDAL, 0])


def track():
    data = bytearray()
    tempo = round(60_000_000 / TEMPO_BPM)
    data += b"\x00\xFF\x51\x03" + tempo.to_bytes(3, "big")
    now = 0
    for tick, _, message in sorted(events(), key=lambda e: (e[0], e[1])):
        data += variable_length(tick - now) + message
        now = tick
    data += b"\x00\xFF\x2F\x00"
    return bytes(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: dense_piece.py OUTPUT.mid")
    body = track()
    with open(sys.argv[1], "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        out.write(b"MTrk" + struct.pack(">I", len(body)) + body)


if __name__ == "__main__":
    main()
