"""The knob strip: 101 frames of 64 x 64, the pointer turning from seven o'clock in the first
frame, through twelve in the middle one, to five o'clock in the last."""

import math

import cairo

import backdrop
import shapes

SIZE = 64
FRAMES = 101
SWEEP = 300  # degrees from the first frame's pointer to the last's
CENTRE = SIZE / 2
BODY_RADIUS = 21.5
CAP_RADIUS = 17.5


def pointer_angle(frame):
    """Degrees clockwise from twelve o'clock."""
    return -SWEEP / 2 + SWEEP * frame / (FRAMES - 1)


def _direction(degrees):
    a = math.radians(degrees)
    return math.sin(a), -math.cos(a)


def _ticks(ctx):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for step in range(21):
        dx, dy = _direction(-SWEEP / 2 + step * SWEEP / 20)
        major = step % 2 == 0
        inner, width, alpha = (26.5, 1.7, 0.95) if major else (28.0, 1.1, 0.5)
        ctx.move_to(CENTRE + dx * inner, CENTRE + dy * inner)
        ctx.line_to(CENTRE + dx * 30.5, CENTRE + dy * 30.5)
        ctx.set_line_width(width)
        shapes.rgb(ctx, (255, 255, 255), alpha)
        ctx.stroke()


def _linear(x0, y0, x1, y1, top, bottom):
    gradient = cairo.LinearGradient(x0, y0, x1, y1)
    gradient.add_color_stop_rgb(0, *(c / 255 for c in top))
    gradient.add_color_stop_rgb(1, *(c / 255 for c in bottom))
    return gradient


def _grip(ctx, degrees):
    """Fine ridges around the skirt that turn with the knob, so that a movement reads at a glance
    even where the pointer hardly moves."""
    for ridge in range(30):
        dx, dy = _direction(degrees + ridge * 12)
        ctx.move_to(CENTRE + dx * (CAP_RADIUS + 1.2), CENTRE + dy * (CAP_RADIUS + 1.2))
        ctx.line_to(CENTRE + dx * (BODY_RADIUS - 0.6), CENTRE + dy * (BODY_RADIUS - 0.6))
    ctx.set_line_width(0.9)
    shapes.rgb(ctx, (0, 0, 0), 0.45)
    ctx.stroke()


def _body(ctx):
    # Soft shadow thrown down and to the right.
    shadow = cairo.RadialGradient(CENTRE + 1.5, CENTRE + 2.5, BODY_RADIUS - 3, CENTRE + 1.5, CENTRE + 2.5,
                                  BODY_RADIUS + 3.5)
    shadow.add_color_stop_rgba(0, 0, 0, 0, 0.7)
    shadow.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.arc(CENTRE + 1.5, CENTRE + 2.5, BODY_RADIUS + 3.5, 0, 2 * math.pi)
    ctx.set_source(shadow)
    ctx.fill()

    # The skirt: a bevelled rim, lit on its upper left.
    ctx.arc(CENTRE, CENTRE, BODY_RADIUS, 0, 2 * math.pi)
    ctx.set_source(_linear(CENTRE - 15, CENTRE - 15, CENTRE + 15, CENTRE + 15, (92, 92, 94), (10, 10, 11)))
    ctx.fill()
    ctx.arc(CENTRE, CENTRE, BODY_RADIUS - 1.2, 0, 2 * math.pi)
    ctx.set_source(_linear(CENTRE - 15, CENTRE - 15, CENTRE + 15, CENTRE + 15, (50, 50, 52), (18, 18, 19)))
    ctx.fill()

    # The cap, slightly domed: its rim dark on the lit side, catching light on the far side.
    ctx.arc(CENTRE, CENTRE, CAP_RADIUS + 0.8, 0, 2 * math.pi)
    ctx.set_source(_linear(CENTRE - 12, CENTRE - 12, CENTRE + 12, CENTRE + 12, (12, 12, 13), (70, 70, 72)))
    ctx.fill()
    ctx.arc(CENTRE, CENTRE, CAP_RADIUS, 0, 2 * math.pi)
    ctx.set_source(_linear(CENTRE, CENTRE - CAP_RADIUS, CENTRE, CENTRE + CAP_RADIUS, (54, 54, 56), (26, 26, 27)))
    ctx.fill()
    sheen = cairo.RadialGradient(CENTRE - 6, CENTRE - 8, 0, CENTRE - 6, CENTRE - 8, CAP_RADIUS)
    sheen.add_color_stop_rgba(0, 1, 1, 1, 0.10)
    sheen.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.arc(CENTRE, CENTRE, CAP_RADIUS, 0, 2 * math.pi)
    ctx.set_source(sheen)
    ctx.fill()


def _pointer(ctx, degrees):
    dx, dy = _direction(degrees)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(2.6)
    for offset, colour, alpha in ((0.7, (0, 0, 0), 0.55), (0.0, (255, 255, 255), 1.0)):
        ctx.move_to(CENTRE + dx * 6.5 + offset, CENTRE + dy * 6.5 + offset)
        ctx.line_to(CENTRE + dx * (CAP_RADIUS - 2.5) + offset, CENTRE + dy * (CAP_RADIUS - 2.5) + offset)
        shapes.rgb(ctx, colour, alpha)
        ctx.stroke()


def render(scale=1):
    surface, ctx = backdrop.new_image(SIZE, SIZE * FRAMES, scale)
    for frame in range(FRAMES):
        ctx.save()
        ctx.rectangle(0, frame * SIZE, SIZE, SIZE)
        ctx.clip()
        ctx.translate(0, frame * SIZE)
        _ticks(ctx)
        _body(ctx)
        _grip(ctx, pointer_angle(frame))
        _pointer(ctx, pointer_angle(frame))
        ctx.restore()
    return surface
