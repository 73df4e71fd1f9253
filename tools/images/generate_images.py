#!/usr/bin/python3
"""Draws the editor's seven images into a folder.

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


def images():
    return {
        "background.png": background.render,
        "splashscreen.png": splash.render,
        "knob.png": knob.render,
        "next.png": lambda: buttons.render_arrow(pointing_right=True),
        "prev.png": lambda: buttons.render_arrow(pointing_right=False),
        "menuinactive.png": lambda: buttons.render_menu(buttons.RELEASED),
        "menuactive.png": lambda: buttons.render_menu(buttons.PRESSED),
    }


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
