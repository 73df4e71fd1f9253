"""The dark field with the light band along the top, the red stripe along the bottom and a screw
in each corner, shared by the editor's background and its splash page."""

import math

import cairo

import screws

FIELD = 32
BAND_PEAK_ROW, BAND_PEAK = 8, 119
STRIPE_TOP, STRIPE_PEAK = 320, (172, 11, 11)


def new_image(width, height, scale=1):
    """An empty image of width x height window units at scale pixels per unit, with a context
    that draws in units: the same drawing gives the image at every scale, sharp at each."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * scale, height * scale)
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    return surface, ctx


def _row(ctx, y, width, rgb):
    ctx.rectangle(0, y, width, 1)
    ctx.set_source_rgb(*(c / 255 for c in rgb))
    ctx.fill()


def _band_rows():
    """A rounded metal rail lit from above: brightest 8 rows down, a little darker above than
    the light it reflects, falling off faster below, then the shadow it throws on the field."""
    rows = []
    for y in range(16):
        low = 74 if y < BAND_PEAK_ROW else 50
        lift = math.cos((y - BAND_PEAK_ROW) / 8 * math.pi / 2)
        rows.append(round(low + (BAND_PEAK - low) * lift))
    return rows + [16, 22, 26, 29, 31]


def _stripe_rows():
    """Six rows of red, lit like the rail, between a hairline of shadow and the window's edge."""
    levels = [0.70, 0.92, 1.0, 0.95, 0.82, 0.60]
    return [(round(STRIPE_PEAK[0] * l), round(STRIPE_PEAK[1] * l), round(STRIPE_PEAK[2] * l)) for l in levels]


def draw(ctx, width, height):
    ctx.set_source_rgb(FIELD / 255, FIELD / 255, FIELD / 255)
    ctx.paint()

    # Light from the top: the field brightens a little towards the rail.
    glow = cairo.LinearGradient(0, 21, 0, 60)
    glow.add_color_stop_rgba(0, 1, 1, 1, 0.035)
    glow.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.rectangle(0, 21, width, 39)
    ctx.set_source(glow)
    ctx.fill()

    for y, level in enumerate(_band_rows()):
        _row(ctx, y, width, (level, level, level))

    _row(ctx, STRIPE_TOP - 2, width, (27, 27, 27))
    _row(ctx, STRIPE_TOP - 1, width, (14, 14, 14))
    for i, rgb in enumerate(_stripe_rows()):
        _row(ctx, STRIPE_TOP + i, width, rgb)
    for y in range(STRIPE_TOP + 6, height):
        _row(ctx, y, width, (12, 12, 12))
    screws.draw(ctx, width, height)
