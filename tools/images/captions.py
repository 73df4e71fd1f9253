"""Captions in capitals on the dark panel, exactly CAPTION_HEIGHT rows high."""

import layout


def caption(ctx, face, text, x, top, rgb, tracking, anchor="centre"):
    """Capitals from row top down, lifted off the panel by a faint shadow below right; returns
    the caption's width. The overshoot of round letters is cut at the top row: the row above
    may belong to a knob, whose transparent parts would show it."""
    size = face.size_for_cap_height(layout.CAPTION_HEIGHT)
    baseline = top + layout.CAPTION_HEIGHT
    ctx.save()
    ctx.rectangle(0, top, layout.WIDTH, layout.HEIGHT - top)
    ctx.clip()
    face.fill(ctx, text, x + 0.6, baseline + 0.8, size, (0, 0, 0), tracking, anchor, 0.6)
    face.fill(ctx, text, x, baseline, size, rgb, tracking, anchor)
    ctx.restore()
    return face.width(text, size, tracking)
