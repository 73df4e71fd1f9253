"""The program buttons and the menu icons, 16 pixels square, drawn on the transparent."""

import cairo

import backdrop
import shapes

ICON = 16
RELEASED = (0, 0, 0)
PRESSED = (64, 64, 64)


def _triangle(ctx, top, colour, pointing_right):
    """A triangle with softly rounded corners, optically centred: its centre of mass, not its
    bounding box, sits on the icon's centre."""
    tip, back = (13.0, 5.5) if pointing_right else (3.0, 10.5)
    ctx.move_to(back, top + 3.5)
    ctx.line_to(tip, top + 8)
    ctx.line_to(back, top + 12.5)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(1.2)
    shapes.rgb(ctx, colour)
    ctx.fill_preserve()
    ctx.stroke()


def render_arrow(pointing_right, scale=1):
    surface, ctx = backdrop.new_image(ICON, 2 * ICON, scale)
    _triangle(ctx, 0, RELEASED, pointing_right)
    _triangle(ctx, ICON, PRESSED, pointing_right)
    return surface


def render_menu(colour, scale=1):
    """A rounded square outline holding three bars, on whole pixels so that it stays crisp."""
    surface, ctx = backdrop.new_image(ICON, ICON, scale)
    shapes.rounded_rect(ctx, 1.5, 1.5, 14.5, 14.5, 2.5)
    ctx.set_line_width(1.0)
    shapes.rgb(ctx, colour)
    ctx.stroke()
    for top in (4, 7, 10):
        shapes.fill_rect(ctx, 4, top, 12, top + 2, colour)
    return surface
