#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: MIDI files and command streams for the plug-in from here,
preset and bank files by our own writers (the build's write-program-seeds).

usage: fuzz/make-seeds.py BUILD_FOLDER   (a build configured with TOLVAREN_FUZZ=ON)
"""
import pathlib
import struct
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body


def midi(fmt, division, *tracks):
    head = chunk(b"MThd", struct.pack(">HHH", fmt, len(tracks), division))
    return head + b"".join(chunk(b"MTrk", t + b"\x00\xff\x2f\x00") for t in tracks)


def midi_seeds():
    tempo = b"\x00\xff\x51\x03\x07\xa1\x20"
    notes = b"\x00\x90\x3c\x64" + vlq(480) + b"\x80\x3c\x00" + b"\x00\x90\x40\x50" + vlq(240) + b"\x40\x00"
    controls = (b"\x00\xb0\x40\x7f\x00\xc0\x02\x00\xe0\x00\x40" + vlq(960) + b"\xb0\x40\x00"
                + b"\x00\xf0\x03\x7e\x7f\xf7" + b"\x00\xff\x01\x04text" + b"\x00\x45\x20")
    return {
        "format0.mid": midi(0, 480, tempo + notes),
        "format1.mid": midi(1, 96, tempo, notes, controls),
        "smpte.mid": midi(0, 0xE728, notes),
        "unknown-chunk.mid": midi(0, 480, notes)[:14] + chunk(b"XTRA", b"\x01\x02") + midi(0, 480, notes)[14:],
    }


NAN, INF, NEG_INF, MAX, HALF, ONE = 0, 2, 3, 4, 11, 12  # indices into the fuzzer's value table


def events(*triples, delta=0):
    out = bytes([1, len(triples)])
    for status, a, b in triples:
        out += bytes([0, delta // 4, status, a, b])
    return out


def process(frames, kind=4):
    return bytes([kind]) + struct.pack("<h", frames)


def raw_value(x):
    return bytes([255]) + struct.pack("<f", x)


def common(which, small, value=bytes([HALF])):
    return bytes([7, which, small & 0xFF]) + value + bytes(64)


def plugin_seeds():
    chord = events((0x90, 60, 100), (0x90, 64, 90), (0x90, 67, 80))
    return {
        "chord.bin": chord + process(512) + process(512, 5) + events((0x80, 60, 0)) + process(256),
        "nasty-parameters.bin": b"".join(bytes([2, i, v]) for i in range(13) for v in (NAN, INF, MAX))
        + chord + process(1024) + bytes([2, 12]) + raw_value(-3.0) + process(64),
        "suspended-rate.bin": common(1, 0) + common(2, 0, raw_value(8.0)) + common(3, 1) + common(1, 1)
        + chord + process(2048, 5),
        "programs.bin": events((0xC0, 5, 0), (0x90, 40, 127), (0xB0, 64, 127)) + common(0, 98) + common(0, -1)
        + common(4, 3) + common(7, 0) + process(300) + process(-5) + process(0, 6),
        "crowded.bin": events(*[(0x90, 20 + i, 100) for i in range(60)], delta=40) + process(4096),
    }


# The editor fuzzer's commands; places are given in window pixels.
def mouse(kind, x, y, buttons=0):
    return bytes([0, kind, (x + 64) // 4, (y + 64) // 2, buttons])


def click(x, y, buttons=0x02):
    return mouse(0, x, y, buttons) + mouse(2, x, y, 0)


def drag(x, y, to_x, to_y, buttons=0x02):
    return mouse(0, x, y, buttons) + mouse(1, to_x, to_y, buttons) + mouse(2, to_x, to_y, 0)


def key(virt, modifier=0):
    return bytes([2, virt, modifier]) + bytes(4) + bytes([1])


IDLE = bytes([10])
DECAY = (240, 232)
MENU = (340, 120)
NAME = (420, 98)
TITLE = (428, 68)
RETURN, ESCAPE, UP = 4, 6, 12


def editor_seeds():
    return {
        "knob-drags.bin": drag(*DECAY, DECAY[0], DECAY[1] - 60) + IDLE
        + drag(*DECAY, DECAY[0] + 30, DECAY[1], 0x02 | 0x10) + click(*DECAY, 0x02 | 0x20)
        + bytes([1, (DECAY[0] + 64) // 4, (DECAY[1] + 64) // 2, ONE, 0x10]) + key(UP) + IDLE,
        "menu-file-command.bin": bytes([4, 1]) + click(*MENU) + IDLE
        + b"".join(click(x, y) for x in range(300, 860, 80) for y in range(40, 330, 60)) + IDLE,
        "menu-program.bin": bytes([4, 9]) + click(*MENU) + bytes([4, 4]) + click(*MENU) + IDLE,
        "rename.bin": click(*NAME) + bytes([3]) + b"Bright\xc3\xa4" + key(RETURN) + IDLE
        + click(*NAME) + bytes([3]) + b"\xff\xfeabc\x00\x00" + key(ESCAPE) + click(10, 10) + IDLE,
        "splash.bin": click(*TITLE) + IDLE + click(*DECAY) + click(*TITLE) + IDLE,
        "host.bin": bytes([5, 2, 0, NAN, 5, 5, 1, ONE, 5, 3, 1, HALF]) + bytes([6]) + b"Host name".ljust(30, b"\0")
        + bytes([3, 0, 7, 60, 100, 7, 64, 90, 8, 2, 8, 3, 8, 0, 8, 1]) + IDLE,
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, seeds in (("midi_file", midi_seeds()), ("plugin", plugin_seeds()), ("editor", editor_seeds())):
        folder = HERE / "corpus" / name
        folder.mkdir(parents=True, exist_ok=True)
        for file, data in seeds.items():
            (folder / file).write_bytes(data)
    programs = HERE / "corpus" / "program_files"
    programs.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(pathlib.Path(sys.argv[1]) / "write-program-seeds"), str(programs)], check=True)


if __name__ == "__main__":
    main()
