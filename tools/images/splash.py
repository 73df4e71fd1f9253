"""The about page shown over the whole editor: the instrument's name, version and maker on the
left, credits and licence notes on the right, and how to close it."""

import os
import re

import backdrop
import layout
import shapes
from background import GROUP_TRACKING
from captions import caption
from typeface import BOLD, REGULAR


def _project_version():
    """The version the build gives the instrument, so that the page never shows an old one."""
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(project) as f:
        return re.search(r"project\(Tolvaren VERSION ([0-9.]+)", f.read()).group(1)


VERSION = _project_version()
TEXT = (206, 206, 206)
QUIET = (150, 150, 150)
HEADING = (196, 196, 196)

COLUMN_LEFT, COLUMN_RIGHT = 392, 816
BODY_SIZE, BODY_LEADING = 12.0, 16

SECTIONS = [
    ("CREDITS", [
        "Instrument design, programming, sound and artwork by Quillon Software.",
        "With thanks to the makers of the MuseScore_General SoundFont and of the "
        "\u201cSplendid Grand\u201d piano recordings.",
    ]),
    ("LICENCES", [
        "The piano recordings are made from the \u201cGrand Piano\u201d of the MuseScore_General "
        "SoundFont, under the MIT licence; its piano samples are the public-domain "
        "\u201cSplendid Grand\u201d recordings.",
        "The lettering of this window is set in Liberation Sans, under the SIL Open Font Licence 1.1.",
        "The full notices come with the instrument in its NOTICE file.",
    ]),
]


def _name_block(ctx):
    centre, baseline, size = 196, 118, 46.0
    BOLD.fill(ctx, "Tolvaren", centre + 1, baseline + 2, size, (0, 0, 0), 0.5, "centre", 0.6)
    BOLD.fill(ctx, "Tolvaren", centre, baseline, size, (238, 238, 238), 0.5, "centre")
    REGULAR.fill(ctx, "Version " + VERSION, centre, 145, 13.0, QUIET, 0.6, "centre")
    shapes.fill_rect(ctx, centre - 24, 160, centre + 24, 162, backdrop.STRIPE_PEAK)
    REGULAR.fill(ctx, "Quillon Software", centre, 190, 15.0, TEXT, 0.3, "centre")
    REGULAR.fill(ctx, "Sampled acoustic piano", centre, 212, 12.0, QUIET, 0.2, "centre")
    REGULAR.fill(ctx, "VST 2.4 instrument", centre, 228, 12.0, QUIET, 0.2, "centre")


def _sections(ctx):
    top = 56
    for heading, paragraphs in SECTIONS:
        caption(ctx, BOLD, heading, COLUMN_LEFT, top, HEADING, GROUP_TRACKING, anchor="left")
        top += 20
        for paragraph in paragraphs:
            for line in REGULAR.wrap(paragraph, BODY_SIZE, COLUMN_RIGHT - COLUMN_LEFT):
                REGULAR.fill(ctx, line, COLUMN_LEFT, top + 9, BODY_SIZE, TEXT)
                top += BODY_LEADING
            top += 6
        top += 14


def draw(ctx):
    backdrop.draw(ctx, layout.WIDTH, layout.HEIGHT)
    shapes.groove(ctx, 360, 44, 361, 290)
    _name_block(ctx)
    _sections(ctx)
    caption(ctx, BOLD, "CLICK ANYWHERE TO CLOSE", layout.WIDTH / 2, 300, QUIET, 2.0)


def render(scale=1):
    surface, ctx = backdrop.new_image(layout.WIDTH, layout.HEIGHT, scale)
    draw(ctx)
    return surface
