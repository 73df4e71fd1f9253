"""Reads the parts of a SoundFont 2 file that the builder needs: presets, instruments,
their zones with generators, and the sample headers with the 16-bit sample data."""

import struct
from dataclasses import dataclass, field

import numpy as np

# Generator numbers used here, as the SoundFont 2.01 format numbers them.
GEN_PAN = 17
GEN_INSTRUMENT = 41
GEN_KEY_RANGE = 43
GEN_VEL_RANGE = 44
GEN_START_LOOP_ADDRS_OFFSET = 2
GEN_COARSE_TUNE = 51
GEN_FINE_TUNE = 52
GEN_SAMPLE_ID = 53
GEN_SAMPLE_MODES = 54
GEN_OVERRIDING_ROOT_KEY = 58

SAMPLE_TYPE_RIGHT = 2
SAMPLE_TYPE_LEFT = 4


class FormatError(Exception):
    pass


@dataclass
class SampleHeader:
    name: str
    start: int
    end: int
    loop_start: int
    loop_end: int
    sample_rate: int
    original_pitch: int
    pitch_correction: int
    sample_link: int
    sample_type: int


@dataclass
class Zone:
    generators: dict = field(default_factory=dict)

    def key_range(self):
        return self._range(GEN_KEY_RANGE)

    def vel_range(self):
        return self._range(GEN_VEL_RANGE)

    def _range(self, gen):
        value = self.generators.get(gen)
        if value is None:
            return (0, 127)
        return (value & 0xFF, value >> 8)

    def signed(self, gen, default=0):
        value = self.generators.get(gen)
        if value is None:
            return default
        return value - 0x10000 if value >= 0x8000 else value


@dataclass
class Instrument:
    name: str
    zones: list


@dataclass
class Preset:
    name: str
    program: int
    bank: int
    zones: list


def _chunks(data, offset, end):
    while offset + 8 <= end:
        ident, size = struct.unpack_from("<4sI", data, offset)
        body = offset + 8
        if body + size > end:
            raise FormatError(f"chunk {ident!r} runs past its container")
        yield ident, body, size
        offset = body + size + (size & 1)


def _records(data, body, size, fmt):
    step = struct.calcsize(fmt)
    if size % step:
        raise FormatError(f"record list of {size} bytes is not a multiple of {step}")
    return [struct.unpack_from(fmt, data, body + i * step) for i in range(size // step)]


def _name(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def _zones(bags, gens, first, last):
    """Zones for bag indices first..last-1; a leading zone without the terminal generator
    is the global zone and is merged into the others as their default."""
    zones = []
    for b in range(first, last):
        zone = Zone()
        for g in range(bags[b][0], bags[b + 1][0]):
            oper, amount = gens[g]
            zone.generators[oper] = amount
        zones.append(zone)
    return zones


def _apply_global(zones, terminal):
    if zones and terminal not in zones[0].generators:
        global_zone, zones = zones[0], zones[1:]
        for zone in zones:
            merged = dict(global_zone.generators)
            merged.update(zone.generators)
            zone.generators = merged
    return zones


class SoundFont:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            header = f.read(12)
            riff, size, form = struct.unpack("<4sI4s", header)
            if riff != b"RIFF" or form != b"sfbk":
                raise FormatError("not a SoundFont 2 file")
            f.seek(0, 2)
            file_size = f.tell()
        self._map = np.memmap(path, dtype=np.uint8, mode="r")
        data = self._map
        end = min(8 + size, file_size)
        smpl = None
        pdta = None
        for ident, body, length in _chunks(memoryview(data), 12, end):
            if ident != b"LIST":
                continue
            kind = bytes(data[body:body + 4])
            if kind == b"sdta":
                for sub, sbody, slen in _chunks(memoryview(data), body + 4, body + length):
                    if sub == b"smpl":
                        smpl = (sbody, slen)
            elif kind == b"pdta":
                pdta = (body + 4, body + length)
        if smpl is None or pdta is None:
            raise FormatError("sample data or preset data missing")
        self._samples = np.frombuffer(data, dtype="<i2", count=smpl[1] // 2, offset=smpl[0])
        self._read_pdta(bytes(data[pdta[0]:pdta[1]]))

    def _read_pdta(self, blob):
        lists = {}
        for ident, body, size in _chunks(blob, 0, len(blob)):
            lists[ident] = (body, size)
        formats = {b"phdr": "<20sHHHIII", b"pbag": "<HH", b"pgen": "<HH",
                   b"inst": "<20sH", b"ibag": "<HH", b"igen": "<HH",
                   b"shdr": "<20sIIIIIBbHH"}
        rec = {}
        for ident, fmt in formats.items():
            if ident not in lists:
                raise FormatError(f"{ident.decode()} chunk missing")
            rec[ident] = _records(blob, *lists[ident], fmt)

        self.samples = [SampleHeader(_name(r[0]), *r[1:]) for r in rec[b"shdr"][:-1]]
        for s in self.samples:
            if not (s.start <= s.loop_start <= s.loop_end <= s.end <= len(self._samples)):
                raise FormatError(f"sample {s.name} has points outside the data")

        ibag, igen = rec[b"ibag"], rec[b"igen"]
        self.instruments = []
        inst = rec[b"inst"]
        for i in range(len(inst) - 1):
            zones = _zones(ibag, igen, inst[i][1], inst[i + 1][1])
            self.instruments.append(Instrument(_name(inst[i][0]), _apply_global(zones, GEN_SAMPLE_ID)))

        pbag, pgen = rec[b"pbag"], rec[b"pgen"]
        phdr = rec[b"phdr"]
        self.presets = []
        for i in range(len(phdr) - 1):
            name, program, bank, first = phdr[i][0], phdr[i][1], phdr[i][2], phdr[i][3]
            zones = _zones(pbag, pgen, first, phdr[i + 1][3])
            self.presets.append(Preset(_name(name), program, bank, _apply_global(zones, GEN_INSTRUMENT)))

    def preset(self, bank, program):
        for p in self.presets:
            if p.bank == bank and p.program == program:
                return p
        raise FormatError(f"no preset {bank}:{program}")

    def sample_data(self, header):
        """The sample's frames from its start to its end, as float64 in -1..1."""
        return self._samples[header.start:header.end].astype(np.float64) / 32768.0
