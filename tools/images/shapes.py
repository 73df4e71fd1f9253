"""Small drawing helpers shared by the images."""

import math


def rgb(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(*(c / 255 for c in colour), alpha)


def rounded_rect(ctx, left, top, right, bottom, radius):
    ctx.new_sub_path()
    ctx.arc(right - radius, top + radius, radius, -math.pi / 2, 0)
    ctx.arc(right - radius, bottom - radius, radius, 0, math.pi / 2)
    ctx.arc(left + radius, bottom - radius, radius, math.pi / 2, math.pi)
    ctx.arc(left + radius, top + radius, radius, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def fill_rect(ctx, left, top, right, bottom, colour, alpha=1.0):
    ctx.rectangle(left, top, right - left, bottom - top)
    rgb(ctx, colour, alpha)
    ctx.fill()


def groove(ctx, left, top, right, bottom):
    """A fine engraved line one pixel wide along a pixel row or column: its shadowed edge up
    and left, its lit edge down and right, as light from the top left falls into a groove."""
    horizontal = bottom - top == 1
    fill_rect(ctx, left, top, right, bottom, (0, 0, 0), 0.55)
    if horizontal:
        fill_rect(ctx, left, bottom, right, bottom + 1, (255, 255, 255), 0.07)
    else:
        fill_rect(ctx, right, top, right + 1, bottom, (255, 255, 255), 0.07)
