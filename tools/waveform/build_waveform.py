#!/usr/bin/python3
"""Builds the instrument's waveform table from the grand piano of a General MIDI SoundFont
and prints the quality-gate report.

usage: build_waveform.py SOUNDFONT OUTPUT.s16le REPORT.txt
"""

import sys

import brightness
import gates
import layout
import sf2
import table
import voicing


def describe(region):
    r = region.recording
    shift = region.group.root_key - r.key
    return (f"root {region.group.root_key}: {r.name} ({r.layer}, key {r.key}, shifted {shift:+d} "
            f"semitones), tuning {region.source_cents:+.2f} cents corrected, channel delay "
            f"{region.channel_delay} samples, loop material from {region.loop_cut / layout.RATE:.2f} s, "
            f"tilt {region.slope:+.2f} dB per octave")


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    font = sf2.SoundFont(argv[1])
    untilted = [voicing.build_region(font, g) for g in layout.KEY_GROUPS]
    regions = [voicing.build_region(font, r.group, s, r.source_cents)
               for r, s in zip(untilted, brightness.slopes(untilted))]
    data = table.assemble(regions)
    table.write(data, argv[2])

    lines = ["Waveform table: 22050 Hz, 16-bit mono, 15 keygroups", "", "Sources"]
    lines += ["  " + describe(r) for r in regions]
    held = True
    for check in gates.ALL:
        result = check(data, regions)
        held = held and result.held
        lines += ["", result.title + (": holds" if result.held else ": FAILS")]
        lines += ["  " + line for line in result.lines]
    lines += ["", "All gates hold" if held else "Some gates fail"]
    report = "\n".join(lines) + "\n"
    sys.stdout.write(report)
    with open(argv[3], "w") as f:
        f.write(report)
    return 0 if held else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
