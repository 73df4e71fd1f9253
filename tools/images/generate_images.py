#!/usr/bin/python3
"""Draws the editor's seven images into a folder, each at its own size and at twice that size
(NAME_2x.png) for the larger window sizes.

usage: /usr/bin/python3 tools/images/generate_images.py FOLDER

The committed images in src/editor/images are this program's output: to change them, edit the
drawing here and run it with src/editor/images as FOLDER. Two runs give identical bytes."""

import os
import sys

import background
import buttons
import knob
import pngfile
import splash


SCALES = {"": 1, "_2x": 2}


def images():
    drawings = {
        "background": background.render,
        "splashscreen": splash.render,
        "knob": knob.render,
        "next": lambda scale: buttons.render_arrow(True, scale),
        "prev": lambda scale: buttons.render_arrow(False, scale),
        "menuinactive": lambda scale: buttons.render_menu(buttons.RELEASED, scale),
        "menuactive": lambda scale: buttons.render_menu(buttons.PRESSED, scale),
    }
    return {f"{name}{suffix}.png": (lambda draw=draw, scale=scale: draw(scale))
            for name, draw in drawings.items() for suffix, scale in SCALES.items()}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, render in images().items():
        pngfile.write(render(), os.path.join(argv[1], name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
