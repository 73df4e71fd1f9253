"""Text set from a TrueType file's own outlines, so the images never depend on which fonts or
font settings the machine that regenerates them happens to have."""

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

FONT_FOLDER = "/usr/share/fonts/truetype/liberation2"


class _CairoPen(BasePen):
    """Feeds glyph outlines into a cairo path, font units scaled and flipped to pixels."""

    def __init__(self, glyph_set, ctx, x, y, scale):
        super().__init__(glyph_set)
        self.ctx, self.x, self.y, self.scale = ctx, x, y, scale

    def _point(self, p):
        return self.x + p[0] * self.scale, self.y - p[1] * self.scale

    def _moveTo(self, p):
        self.ctx.move_to(*self._point(p))

    def _lineTo(self, p):
        self.ctx.line_to(*self._point(p))

    def _curveToOne(self, p1, p2, p3):
        self.ctx.curve_to(*self._point(p1), *self._point(p2), *self._point(p3))

    def _closePath(self):
        self.ctx.close_path()


class Typeface:
    def __init__(self, file_name):
        self.font = TTFont(f"{FONT_FOLDER}/{file_name}")
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.units = self.font["head"].unitsPerEm
        self.cap_height = self.font["OS/2"].sCapHeight / self.units
        self.kerning = {}
        if "kern" in self.font:
            for table in self.font["kern"].kernTables:
                self.kerning.update(table.kernTable)

    def size_for_cap_height(self, pixels):
        """The font size whose capitals are exactly this many pixels high, so that a caption
        placed on whole pixels has crisp top and bottom edges."""
        return pixels / self.cap_height

    def _placements(self, text, size, tracking):
        scale = size / self.units
        x = 0.0
        previous = None
        for ch in text:
            name = self.cmap.get(ord(ch), ".notdef")
            if previous is not None:
                x += self.kerning.get((previous, name), 0) * scale + tracking
            yield name, x
            x += self.glyphs[name].width * scale
            previous = name

    def width(self, text, size, tracking=0.0):
        scale = size / self.units
        return max((x + self.glyphs[name].width * scale for name, x in self._placements(text, size, tracking)),
                   default=0.0)

    def add_path(self, ctx, text, x, baseline, size, tracking=0.0):
        """Appends the outlines of text, its origin at (x, baseline), to the current path."""
        scale = size / self.units
        for name, offset in self._placements(text, size, tracking):
            self.glyphs[name].draw(_CairoPen(self.glyphs, ctx, x + offset, baseline, scale))

    def wrap(self, text, size, max_width, tracking=0.0):
        """Breaks text into lines no wider than max_width at spaces."""
        lines, line = [], ""
        for word in text.split(" "):
            candidate = f"{line} {word}" if line else word
            if line and self.width(candidate, size, tracking) > max_width:
                lines.append(line)
                line = word
            else:
                line = candidate
        return lines + [line]


    def fill(self, ctx, text, x, baseline, size, rgb, tracking=0.0, anchor="left", alpha=1.0):
        """Draws text in one colour; anchor says whether x is its left end, centre or right end."""
        shift = {"left": 0.0, "centre": 0.5, "right": 1.0}[anchor] * self.width(text, size, tracking)
        ctx.new_path()
        self.add_path(ctx, text, x - shift, baseline, size, tracking)
        ctx.set_source_rgba(*(c / 255 for c in rgb), alpha)
        ctx.fill()


REGULAR = Typeface("LiberationSans-Regular.ttf")
BOLD = Typeface("LiberationSans-Bold.ttf")
