"""Ten-note chords that two hands play at full stretch, wherever they lie on the keyboard. How
far the peaks of a chord's notes add up depends on the notes: notes from one recording start
in phase, so the loudest chords are those packed into the upper keygroups."""

LOWEST_KEY, HIGHEST_KEY = 21, 108

VOICINGS = {
    "C": (36, 43, 48, 52, 55, 60, 64, 67, 72, 76),
    "C open": (36, 48, 55, 60, 64, 67, 72, 76, 79, 84),
    "Am": (33, 45, 52, 57, 60, 64, 69, 72, 76, 81),
    "F": (29, 41, 48, 53, 57, 60, 65, 69, 72, 77),
    "G7": (31, 43, 50, 53, 59, 62, 65, 67, 71, 74),
    "Dm": (38, 45, 50, 53, 57, 62, 65, 69, 74, 77),
    "Eb": (39, 46, 51, 55, 58, 63, 67, 70, 75, 79),
    "C wide": (60, 64, 67, 72, 76, 79, 84, 88, 91, 96),
}
CLUSTER = tuple(range(10))


def _everywhere(shape):
    low, high = min(shape), max(shape)
    return [tuple(n + s for n in shape) for s in range(LOWEST_KEY - low, HIGHEST_KEY - high + 1)]


# Every voicing at every transposition that fits the keyboard, and ten neighbouring keys
# pressed at once at every place.
TEN_NOTE = sorted({c for shape in (*VOICINGS.values(), CLUSTER) for c in _everywhere(shape)})


def describe():
    return (f"{len(VOICINGS)} voicings at every transposition and ten neighbouring keys at every place "
            f"from {LOWEST_KEY} to {HIGHEST_KEY}, {len(TEN_NOTE)} chords")
