"""The editor's committed images: that the generator makes exactly them, and that they hold what
the editor relies on (sizes, stated colours, captions on their knobs, free space under every
control, knob frames in order, button and icon colours, the same drawing at twice the size).

usage: editor_images.py GENERATOR IMAGES_FOLDER"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import cairo

GENERATOR = IMAGES = None

SIZES = {
    "background.png": (856, 328),
    "splashscreen.png": (856, 328),
    "knob.png": (64, 6464),
    "next.png": (16, 32),
    "prev.png": (16, 32),
    "menuinactive.png": (16, 16),
    "menuactive.png": (16, 16),
}
LARGER = {name.replace(".png", "_2x.png"): (2 * w, 2 * h) for name, (w, h) in SIZES.items()}
SIZES.update(LARGER)
# The larger knob strip is stored with its 101 frames side by side.
SIZES["knob_2x.png"] = (128 * 101, 128)

FIELD = (32, 32, 32)
PANEL = (128, 175, 229)

# (caption top, knob left edges) per row; knobs are 64 square with their top 16 rows below the
# caption row of their group.
KNOB_ROWS = [(144, [64, 136, 208, 584, 656, 728]), (264, [64, 136, 208, 280, 584, 656, 728])]
GROUPS = [  # caption top, left end of the first knob, right end of the last
    (64, 64, 272), (64, 584, 792), (184, 64, 344), (184, 584, 792)]
PROGRAM_WIDGETS = [(332, 90, 350, 106), (352, 90, 524, 106), (333, 112, 349, 128), (356, 112, 372, 128),
                   (372, 112, 388, 128), (460, 112, 524, 128)]


class Image:
    def __init__(self, name):
        self.surface = cairo.ImageSurface.create_from_png(os.path.join(IMAGES, name))
        self.width, self.height = self.surface.get_width(), self.surface.get_height()
        self.stride = self.surface.get_stride()
        self.data = bytes(self.surface.get_data())

    def pixel(self, x, y):
        """(red, green, blue, alpha), colour divided back out of cairo's premultiplied form."""
        word = struct.unpack_from("=I", self.data, y * self.stride + 4 * x)[0]
        a = word >> 24
        rgb = [(word >> shift) & 0xFF for shift in (16, 8, 0)]
        return tuple(round(c * 255 / a) if a else 0 for c in rgb) + (a,)

    def rgb(self, x, y):
        return self.pixel(x, y)[:3]

    def area(self, left, top, right, bottom):
        return [(x, y) for y in range(top, bottom) for x in range(left, right)]


def bright_box(image, left, top, right, bottom, threshold):
    """Bounding box (left, top, right, bottom) of the pixels brighter than threshold in an area."""
    points = [(x, y) for x, y in image.area(left, top, right, bottom) if min(image.rgb(x, y)) > threshold]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class Files(unittest.TestCase):
    def test_generator_makes_exactly_the_committed_files(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["/usr/bin/python3", GENERATOR, out], check=True)
            self.assertEqual(sorted(os.listdir(out)), sorted(SIZES))
            committed = sorted(n for n in os.listdir(IMAGES) if n.endswith(".png"))
            self.assertEqual(committed, sorted(SIZES))
            for name in SIZES:
                with open(os.path.join(out, name), "rb") as fresh, open(os.path.join(IMAGES, name), "rb") as kept:
                    self.assertTrue(fresh.read() == kept.read(), f"{name} differs from the generator's output")

    def test_sizes_and_rgba_8_bits(self):
        for name, (width, height) in SIZES.items():
            with self.subTest(name), open(os.path.join(IMAGES, name), "rb") as f:
                head = f.read(29)
            self.assertEqual(head[:16], b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR")
            self.assertEqual(struct.unpack(">IIBB", head[16:26]), (width, height, 8, 6))


def stacked(side_by_side, pieces):
    """A strip stored as pieces side by side, stacked again as the editor stacks it."""
    width = side_by_side.get_width() // pieces
    height = side_by_side.get_height()
    strip = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height * pieces)
    ctx = cairo.Context(strip)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    for piece in range(pieces):
        ctx.set_source_surface(side_by_side, -piece * width, piece * height)
        ctx.rectangle(0, piece * height, width, height)
        ctx.fill()
    return strip


class TwiceTheSize(unittest.TestCase):
    def test_same_drawing_as_the_image_at_its_size(self):
        """Halved, each larger image must look like its smaller one: a part drawn in pixels
        rather than units would stand out at twice the distance."""
        for name in LARGER:
            small = Image(name.replace("_2x", ""))
            large = Image(name).surface
            if name == "knob_2x.png":
                large = stacked(large, 101)
            halved = cairo.ImageSurface(cairo.FORMAT_ARGB32, small.width, small.height)
            ctx = cairo.Context(halved)
            ctx.scale(0.5, 0.5)
            ctx.set_source_surface(large)
            ctx.get_source().set_filter(cairo.FILTER_GOOD)
            ctx.paint()
            halved.flush()
            differences = [abs(a - b) for a, b in zip(bytes(halved.get_data()), small.data)]
            with self.subTest(name):
                self.assertLess(sum(differences) / len(differences), 2.0)
                # Edges are drawn anew at each size, never far from where the other size has them.
                self.assertLess(sum(d > 64 for d in differences) / len(differences), 0.01)


class Background(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.image = Image("background.png")

    def test_stated_colours(self):
        image = self.image
        for x, y in [(20, 250), (450, 240), (840, 100), (300, 300)]:
            self.assertEqual(image.rgb(x, y), FIELD)
        band = [image.rgb(400, y) for y in range(24)]
        self.assertEqual(max(band), (119, 119, 119))
        self.assertIn(band.index(max(band)), range(6, 11))
        self.assertTrue(all(image.rgb(20, y) == FIELD for y in range(60, 80)), "band wider than about 16 rows")
        stripe = [image.rgb(400, y) for y in range(310, 328)]
        self.assertEqual(max(stripe), (172, 11, 11))
        red_rows = [y for y in range(310, 328) if image.rgb(400, y)[0] > 3 * image.rgb(400, y)[1] + 40]
        self.assertEqual(len(red_rows), 6)
        self.assertLess(max(red_rows), 327, "stripe must sit above the bottom edge")

    def test_nothing_under_knobs_and_value_displays(self):
        for caption_top, lefts in KNOB_ROWS:
            for left in lefts:
                knob = (left, caption_top - 64, left + 64, caption_top)
                display = (left - 8, caption_top + 12, left + 72, caption_top + 36)
                for area in (knob, display):
                    with self.subTest(area=area):
                        self.assertEqual({self.image.rgb(x, y) for x, y in self.image.area(*area)}, {FIELD})

    def test_panel_plain_under_program_widgets(self):
        for area in PROGRAM_WIDGETS:
            with self.subTest(area=area):
                self.assertEqual({self.image.rgb(x, y) for x, y in self.image.area(*area)}, {PANEL})
        self.assertNotEqual(self.image.rgb(331, 110), PANEL)
        self.assertNotEqual(self.image.rgb(524, 110), PANEL)

    def test_captions_centred_in_their_rows(self):
        for caption_top, lefts in KNOB_ROWS:
            for left in lefts:
                with self.subTest(knob=(left, caption_top)):
                    box = bright_box(self.image, left - 4, caption_top - 2, left + 68, caption_top + 11, 100)
                    self.assertIsNotNone(box)
                    self.assertAlmostEqual((box[0] + box[2]) / 2, left + 32, delta=1.0)
                    self.assertEqual((box[1], box[3]), (caption_top, caption_top + 8))
        for caption_top, left, right in GROUPS:
            with self.subTest(group=(left, caption_top)):
                box = bright_box(self.image, left - 8, caption_top - 2, right + 8, caption_top + 11, 100)
                self.assertAlmostEqual((box[0] + box[2]) / 2, (left + right) / 2, delta=1.0)
                self.assertEqual((box[1], box[3]), (caption_top, caption_top + 8))
        title = bright_box(self.image, 340, 56, 516, 80, 100)
        self.assertTrue(385 <= title[0] and title[2] <= 469 and (title[1], title[3]) == (64, 72), title)


class Splash(unittest.TestCase):
    def test_same_backdrop_as_background(self):
        splash, background = Image("splashscreen.png"), Image("background.png")
        for y in list(range(0, 20)) + list(range(310, 328)):
            for x in (0, 428, 855):
                self.assertEqual(splash.rgb(x, y), background.rgb(x, y), (x, y))


class Knob(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.image = Image("knob.png")

    def pointer_angle(self, frame):
        """Degrees clockwise from twelve o'clock of the white pointer on the knob's cap."""
        sx = sy = 0.0
        for x, y in self.image.area(16, frame * 64 + 16, 48, frame * 64 + 48):
            dx, dy = x + 0.5 - 32, y + 0.5 - frame * 64 - 32
            r, g, b, a = self.image.pixel(x, y)
            if 6 <= math.hypot(dx, dy) <= 14 and min(r, g, b) > 200 and a == 255:
                sx, sy = sx + dx, sy + dy
        return math.degrees(math.atan2(sx, -sy))

    def test_pointer_turns_from_seven_to_five_o_clock(self):
        for frame, degrees in [(0, -150), (25, -75), (50, 0), (75, 75), (100, 150)]:
            with self.subTest(frame=frame):
                self.assertAlmostEqual(self.pointer_angle(frame), degrees, delta=6)

    def test_every_frame_moves_and_keeps_transparent_corners(self):
        frame_bytes = 64 * self.image.stride
        frames = [self.image.data[i * frame_bytes:(i + 1) * frame_bytes] for i in range(101)]
        for i in range(101):
            for x, y in [(0, 0), (63, 0), (0, 63), (63, 63)]:
                self.assertEqual(self.image.pixel(x, i * 64 + y)[3], 0, (i, x, y))
            if i:
                self.assertNotEqual(frames[i], frames[i - 1], i)


class Icons(unittest.TestCase):
    def opaque_colours(self, image, top):
        return {image.rgb(x, y) for x, y in image.area(0, top, 16, top + 16) if image.pixel(x, y)[3] == 255}

    def test_colours_and_transparent_corners(self):
        for name, colours in [("next.png", [(0, 0, 0), (64, 64, 64)]), ("prev.png", [(0, 0, 0), (64, 64, 64)]),
                              ("menuinactive.png", [(0, 0, 0)]), ("menuactive.png", [(64, 64, 64)])]:
            image = Image(name)
            for i, colour in enumerate(colours):
                with self.subTest(name=name, state=i):
                    self.assertEqual(self.opaque_colours(image, 16 * i), {colour})
                    self.assertEqual(image.pixel(0, 16 * i)[3], 0)
                    self.assertEqual(image.pixel(15, 16 * i + 15)[3], 0)

    def test_arrows_point_their_way(self):
        for name, rightwards in [("next.png", True), ("prev.png", False)]:
            image = Image(name)
            for top in (0, 16):
                columns = [sum(image.pixel(x, y)[3] for y in range(top, top + 16)) for x in range(16)]
                inked = [x for x in range(16) if columns[x] > 0]
                with self.subTest(name=name, top=top):
                    self.assertEqual(columns[inked[0]] > columns[inked[-1]], rightwards)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    GENERATOR, IMAGES = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
