"""The keygroup table that the engine is built with, and where each region lies in the
waveform table."""

from dataclasses import dataclass

RATE = 22050
TABLE_LENGTH = 586349


@dataclass(frozen=True)
class KeyGroup:
    root_key: int
    high_key: int
    start: int
    end: int
    loop_length: int

    @property
    def length(self):
        """Samples from start to end, both included; the guard sample follows."""
        return self.end - self.start + 1

    @property
    def loop_start(self):
        """Offset of the loop's first sample from start."""
        return self.length - self.loop_length


KEY_GROUPS = (
    KeyGroup(36, 37, 0, 36275, 14774),
    KeyGroup(40, 41, 36278, 83135, 16268),
    KeyGroup(43, 45, 83137, 146756, 33541),
    KeyGroup(48, 49, 146758, 204997, 21156),
    KeyGroup(52, 53, 204999, 244908, 17191),
    KeyGroup(55, 57, 244910, 290978, 23286),
    KeyGroup(60, 61, 290980, 342948, 18002),
    KeyGroup(64, 65, 342950, 391750, 19746),
    KeyGroup(67, 69, 391752, 436915, 22253),
    KeyGroup(72, 73, 436917, 468807, 8852),
    KeyGroup(76, 77, 468809, 492772, 9693),
    KeyGroup(79, 81, 492774, 532293, 10596),
    KeyGroup(84, 85, 532295, 560192, 6011),
    KeyGroup(88, 89, 560194, 574121, 3414),
    KeyGroup(93, 999, 574123, 586343, 2399),
)


def frequency(key):
    """Equal temperament, A4 = 440 Hz."""
    return 440.0 * 2.0 ** ((key - 69) / 12.0)
