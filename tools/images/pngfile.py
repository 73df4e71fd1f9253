"""Writes cairo surfaces as 8-bit RGBA PNG files.

cairo's own writer drops the alpha channel of an opaque image, and the editor's images are
RGBA whatever they hold, so the file is assembled here: straight (not premultiplied) colour,
no ancillary chunks, fixed compression, and therefore the same bytes on every run."""

import struct
import sys
import zlib

# cairo keeps each pixel as one native-endian 32-bit ARGB word; these are the byte offsets of
# red, green, blue and alpha within it.
_OFFSETS = (2, 1, 0, 3) if sys.byteorder == "little" else (1, 2, 3, 0)


def _chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def rgba_rows(surface):
    """The surface's pixels as straight RGBA rows, each preceded by PNG filter type 0."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    out = bytearray()
    for y in range(height):
        words = data[y * stride:y * stride + width * 4]
        row = bytearray(len(words))
        for channel, offset in enumerate(_OFFSETS):
            row[channel::4] = words[offset::4]
        for i in range(3, len(row), 4):
            alpha = row[i]
            if 0 < alpha < 255:
                for c in range(i - 3, i):
                    row[c] = min(255, (row[c] * 255 + alpha // 2) // alpha)
        out += b"\0" + row
    return bytes(out)


def write(surface, path):
    header = struct.pack(">IIBBBBB", surface.get_width(), surface.get_height(), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"IDAT", zlib.compress(rgba_rows(surface), 9)))
        f.write(_chunk(b"IEND", b""))
