#!/usr/bin/python3
"""Draws the editor's seven images into a folder, each at its own size and at twice that size
(NAME_2x.png) for the larger window sizes. The knob strip at twice the size is stored cut into its
frames, laid side by side: a frame of it (64 KiB) is longer than the compressor's window (32 KiB),
so stacked, no frame would be packed against the one before; side by side the file is a tenth of
the size and decodes in half the time. The editor stacks them again when it loads the image.

usage: /usr/bin/python3 tools/images/generate_images.py FOLDER

The committed images in src/editor/images are this program's output: to change them, edit the
drawing here and run it with src/editor/images as FOLDER. Two runs give identical bytes."""

import os
import sys

import cairo

import background
import buttons
import knob
import pngfile
import splash


SCALES = {"": 1, "_2x": 2}


def side_by_side(strip, piece_height):
    """The strip cut into pieces of piece_height rows, laid left to right."""
    width, height = strip.get_width(), strip.get_height()
    pieces = height // piece_height
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * pieces, piece_height)
    ctx = cairo.Context(out)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    for piece in range(pieces):
        ctx.set_source_surface(strip, piece * width, -piece * piece_height)
        ctx.rectangle(piece * width, 0, width, piece_height)
        ctx.fill()
    return out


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
    made = {f"{name}{suffix}.png": (lambda draw=draw, scale=scale: draw(scale))
            for name, draw in drawings.items() for suffix, scale in SCALES.items()}
    made["knob_2x.png"] = lambda: side_by_side(knob.render(2), 2 * knob.SIZE)
    return made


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
