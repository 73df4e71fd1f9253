"""Countersunk screws that hold the panel in its corners."""

import math

import cairo

import shapes

RADIUS = 4.5
INSET_SIDE, INSET_TOP, INSET_BOTTOM = 20.5, 40.5, 27.5
# Screws are never all turned the same way on a real panel.
SLOTS = (35, 110, 160, 65)


def _screw(ctx, x, y, slot_degrees):
    ctx.arc(x, y, RADIUS + 1, 0, 2 * math.pi)
    hole = cairo.LinearGradient(x - RADIUS, y - RADIUS, x + RADIUS, y + RADIUS)
    hole.add_color_stop_rgb(0, 0.04, 0.04, 0.04)
    hole.add_color_stop_rgb(1, 0.22, 0.22, 0.22)
    ctx.set_source(hole)
    ctx.fill()

    ctx.arc(x, y, RADIUS, 0, 2 * math.pi)
    head = cairo.RadialGradient(x - 1.5, y - 1.8, 0.5, x, y, RADIUS)
    head.add_color_stop_rgb(0, 0.54, 0.54, 0.55)
    head.add_color_stop_rgb(1, 0.20, 0.20, 0.21)
    ctx.set_source(head)
    ctx.fill()

    a = math.radians(slot_degrees)
    dx, dy = math.cos(a) * (RADIUS - 1), math.sin(a) * (RADIUS - 1)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_line_width(1.3)
    for offset, colour, alpha in ((0.6, (255, 255, 255), 0.25), (0.0, (10, 10, 10), 0.9)):
        ctx.move_to(x - dx + offset, y - dy + offset)
        ctx.line_to(x + dx + offset, y + dy + offset)
        shapes.rgb(ctx, colour, alpha)
        ctx.stroke()


def draw(ctx, width, height):
    places = [(x, y) for y in (INSET_TOP, height - INSET_BOTTOM) for x in (INSET_SIDE, width - INSET_SIDE)]
    for (x, y), slot in zip(places, SLOTS):
        _screw(ctx, x, y, slot)
