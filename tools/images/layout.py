"""Where things sit in the 856 x 328 editor window. Rectangles are (left, top, right, bottom)
in window pixels; the knob, display and widget rectangles are the editor's own."""

WIDTH, HEIGHT = 856, 328
KNOB_SIZE = 64

# Caption text is this many pixels high: capitals fill the caption's rows exactly.
CAPTION_HEIGHT = 8


def knob_rect(left, top):
    return (left, top, left + KNOB_SIZE, top + KNOB_SIZE)


def value_display_rect(knob):
    """80 x 24, centred under its knob, 12 pixels below it."""
    centre = (knob[0] + knob[2]) // 2
    return (centre - 40, knob[3] + 12, centre + 40, knob[3] + 36)


class Group:
    def __init__(self, caption, caption_top, knobs):
        self.caption = caption
        self.caption_top = caption_top
        self.knobs = knobs  # (caption, rect) pairs, left to right

    @property
    def left(self):
        return value_display_rect(self.knobs[0][1])[0]

    @property
    def right(self):
        return value_display_rect(self.knobs[-1][1])[2]

    @property
    def centre(self):
        return (self.knobs[0][1][0] + self.knobs[-1][1][2]) / 2


TOP_ROW, BOTTOM_ROW = 80, 200
GROUPS = [
    Group("TUNING", 64, [("FINE", knob_rect(64, TOP_ROW)), ("RANDOM", knob_rect(136, TOP_ROW)),
                         ("STRETCH", knob_rect(208, TOP_ROW))]),
    Group("VELOCITY CONTROL", 64, [("CURVE", knob_rect(584, TOP_ROW)), ("HARDNESS", knob_rect(656, TOP_ROW)),
                                   ("TREBLE", knob_rect(728, TOP_ROW))]),
    Group("SOUND", 184, [("HARDNESS", knob_rect(64, BOTTOM_ROW)), ("TREBLE", knob_rect(136, BOTTOM_ROW)),
                         ("DECAY", knob_rect(208, BOTTOM_ROW)), ("RELEASE", knob_rect(280, BOTTOM_ROW))]),
    Group("MASTER", 184, [("POLY", knob_rect(584, BOTTOM_ROW)), ("STEREO", knob_rect(656, BOTTOM_ROW)),
                          ("VOLUME", knob_rect(728, BOTTOM_ROW))]),
]

# The display panel and what the editor places on it.
PANEL = (332, 90, 524, 130)
PANEL_RGB = (128, 175, 229)
TITLE = (385, 64, 469, 72)
PROGRAM_NUMBER = (332, 90, 350, 106)
PROGRAM_NAME = (352, 90, 524, 106)
MENU = (333, 112, 349, 128)
PREVIOUS = (356, 112, 372, 128)
NEXT = (372, 112, 388, 128)
VOICE_COUNTER = (460, 112, 524, 128)
