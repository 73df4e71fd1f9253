#!/usr/bin/python3
"""Composes the editor window as it looks in use from the generated images: knobs at assorted
values, a value display shown, the program widgets with their texts. For judging the artwork.

usage: /usr/bin/python3 tools/images/preview.py IMAGES_FOLDER OUTPUT.png [ZOOM]"""

import os
import sys

import cairo

import layout
import shapes
from typeface import REGULAR

TEXT_SIZE = 12.0


def _image(folder, name):
    return cairo.ImageSurface.create_from_png(os.path.join(folder, name))


def _sprite(ctx, image, rect, frame):
    left, top, right, bottom = rect
    ctx.save()
    ctx.rectangle(left, top, right - left, bottom - top)
    ctx.clip()
    ctx.set_source_surface(image, left, top - frame * (bottom - top))
    ctx.paint()
    ctx.restore()


def _label(ctx, text, rect):
    baseline = rect[1] + 12
    REGULAR.fill(ctx, text, rect[0] + 1, baseline, TEXT_SIZE, (0, 0, 0))


def compose(folder):
    surface = _image(folder, "background.png")
    ctx = cairo.Context(surface)
    knob = _image(folder, "knob.png")
    values = [0.5, 0.0, 0.5, 0.5, 0.23, 0.71, 0.35, 0.5, 0.62, 0.5, 1.0, 0.5, 0.85]
    knobs = [rect for group in layout.GROUPS for _, rect in group.knobs]
    for rect, value in zip(knobs, values):
        _sprite(ctx, knob, rect, int(value * 100))

    shown = layout.value_display_rect(knobs[4])
    shapes.fill_rect(ctx, *shown, (0, 0, 0))
    shapes.fill_rect(ctx, shown[0] + 1, shown[1] + 1, shown[2] - 1, shown[3] - 1, (64, 64, 64))
    REGULAR.fill(ctx, "23.0 %", (shown[0] + shown[2]) / 2, shown[1] + 16, TEXT_SIZE, (255, 255, 255),
                 anchor="centre")

    shapes.fill_rect(ctx, *layout.PROGRAM_NAME, layout.PANEL_RGB)
    _label(ctx, "01", layout.PROGRAM_NUMBER)
    _label(ctx, "Concert Grand", (layout.PROGRAM_NAME[0] + 2,) + layout.PROGRAM_NAME[1:])
    _label(ctx, "Voices 04", layout.VOICE_COUNTER)
    _sprite(ctx, _image(folder, "menuinactive.png"), layout.MENU, 0)
    _sprite(ctx, _image(folder, "prev.png"), layout.PREVIOUS, 0)
    _sprite(ctx, _image(folder, "next.png"), layout.NEXT, 1)
    return surface


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    window = compose(argv[1])
    zoom = int(argv[3]) if len(argv) == 4 else 1
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, window.get_width() * zoom, window.get_height() * zoom)
    ctx = cairo.Context(out)
    ctx.scale(zoom, zoom)
    ctx.set_source_surface(window)
    ctx.get_source().set_filter(cairo.FILTER_NEAREST)
    ctx.paint()
    out.write_to_png(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
