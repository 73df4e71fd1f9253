"""The editor's panel: backdrop, group and knob captions, separators, the display panel with its
bezel, the title caption above it and the logo line below it."""

import backdrop
import layout
import shapes
from captions import caption
from typeface import BOLD, REGULAR

CAPTION_GREY = (196, 196, 196)
KNOB_CAPTION_GREY = (168, 168, 168)
KNOB_TRACKING, GROUP_TRACKING, TITLE_TRACKING = 1.0, 1.6, 3.0
RULE_GAP = 8


def _group(ctx, group):
    width = caption(ctx, BOLD, group.caption, group.centre, group.caption_top, CAPTION_GREY, GROUP_TRACKING)
    rule = group.caption_top + layout.CAPTION_HEIGHT // 2
    text_left = round(group.centre - width / 2) - RULE_GAP
    text_right = round(group.centre + width / 2) + RULE_GAP
    shapes.groove(ctx, group.left, rule, text_left, rule + 1)
    shapes.groove(ctx, text_right, rule, group.right, rule + 1)
    for name, knob in group.knobs:
        caption(ctx, BOLD, name, (knob[0] + knob[2]) / 2, knob[3], KNOB_CAPTION_GREY, KNOB_TRACKING)


def _separators(ctx):
    """Grooves that frame the display section between the two upper groups and, carrying on
    the rules of the lower groups' captions, divide the upper deck from the lower."""
    tuning, velocity, sound, master = layout.GROUPS
    gap_left = (tuning.right + layout.PANEL[0]) // 2
    gap_right = (layout.PANEL[2] + velocity.left) // 2
    rule = sound.caption_top + layout.CAPTION_HEIGHT // 2
    for x in (gap_left, gap_right):
        shapes.groove(ctx, x, 62, x + 1, rule)
    shapes.groove(ctx, sound.right, rule, master.left, rule + 1)


def _panel(ctx):
    left, top, right, bottom = layout.PANEL
    # A recess around the display: shadow cast onto its upper and left walls, a lit lower lip.
    shapes.rounded_rect(ctx, left - 4, top - 4, right + 4, bottom + 4, 4)
    shapes.rgb(ctx, (255, 255, 255), 0.10)
    ctx.fill()
    shapes.rounded_rect(ctx, left - 4, top - 4, right + 4, bottom + 3, 4)
    shapes.rgb(ctx, (8, 8, 8))
    ctx.fill()
    shapes.rounded_rect(ctx, left - 2, top - 2, right + 2, bottom + 2, 2)
    shapes.rgb(ctx, (20, 28, 38))
    ctx.fill()
    shapes.fill_rect(ctx, left, top, right, bottom, layout.PANEL_RGB)
    # A faint rule between the program line and the controls line of the display.
    rule = (layout.PROGRAM_NAME[3] + layout.MENU[1]) // 2 - 1
    shapes.fill_rect(ctx, left + 4, rule, right - 4, rule + 1, (0, 0, 0), 0.12)


def _title(ctx):
    left, top, right, _ = layout.TITLE
    caption(ctx, BOLD, "TOLVAREN", (left + right) / 2, top, (236, 236, 236), TITLE_TRACKING)


def _logo_line(ctx):
    centre = (layout.PANEL[0] + layout.PANEL[2]) / 2
    baseline = layout.PANEL[3] + 16
    size = 9.0
    left_text, right_text = "Tolvaren", "Quillon Software"
    gap = 7
    left_w = BOLD.width(left_text, size, 0.4)
    right_w = REGULAR.width(right_text, size, 0.4)
    start = round(centre - (left_w + 2 * gap + right_w) / 2)
    BOLD.fill(ctx, left_text, start, baseline, size, (150, 150, 150), 0.4)
    shapes.fill_rect(ctx, start + left_w + gap - 1, baseline - 6, start + left_w + gap + 1, baseline,
                     backdrop.STRIPE_PEAK)
    REGULAR.fill(ctx, right_text, start + left_w + 2 * gap, baseline, size, (120, 120, 120), 0.4)


def draw(ctx):
    backdrop.draw(ctx, layout.WIDTH, layout.HEIGHT)
    for group in layout.GROUPS:
        _group(ctx, group)
    _separators(ctx)
    _panel(ctx)
    _title(ctx)
    _logo_line(ctx)


def render(scale=1):
    surface, ctx = backdrop.new_image(layout.WIDTH, layout.HEIGHT, scale)
    draw(ctx)
    return surface
