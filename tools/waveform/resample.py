"""Sample-rate conversion through libsoxr at its highest quality, single-threaded so that
every run gives the same result."""

import ctypes
import ctypes.util

import numpy as np

_SOXR_FLOAT64_I = 1
_SOXR_32_BITQ = 7
_SOXR_LINEAR_PHASE = 0x00


class _IoSpec(ctypes.Structure):
    _fields_ = [("itype", ctypes.c_int), ("otype", ctypes.c_int), ("scale", ctypes.c_double),
                ("e", ctypes.c_void_p), ("flags", ctypes.c_ulong)]


class _QualitySpec(ctypes.Structure):
    _fields_ = [("precision", ctypes.c_double), ("phase_response", ctypes.c_double),
                ("passband_end", ctypes.c_double), ("stopband_begin", ctypes.c_double),
                ("e", ctypes.c_void_p), ("flags", ctypes.c_ulong)]


class _RuntimeSpec(ctypes.Structure):
    _fields_ = [("log2_min_dft_size", ctypes.c_uint), ("log2_large_dft_size", ctypes.c_uint),
                ("coef_size_kbytes", ctypes.c_uint), ("num_threads", ctypes.c_uint),
                ("e", ctypes.c_void_p), ("flags", ctypes.c_ulong)]


def _load():
    name = ctypes.util.find_library("soxr") or "libsoxr.so.0"
    lib = ctypes.CDLL(name)
    lib.soxr_io_spec.restype = _IoSpec
    lib.soxr_io_spec.argtypes = [ctypes.c_int, ctypes.c_int]
    lib.soxr_quality_spec.restype = _QualitySpec
    lib.soxr_quality_spec.argtypes = [ctypes.c_ulong, ctypes.c_ulong]
    lib.soxr_runtime_spec.restype = _RuntimeSpec
    lib.soxr_runtime_spec.argtypes = [ctypes.c_uint]
    lib.soxr_oneshot.restype = ctypes.c_char_p
    lib.soxr_oneshot.argtypes = [
        ctypes.c_double, ctypes.c_double, ctypes.c_uint,
        ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t),
        ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t),
        ctypes.POINTER(_IoSpec), ctypes.POINTER(_QualitySpec), ctypes.POINTER(_RuntimeSpec)]
    return lib


_lib = _load()


def resample(signal, input_rate, output_rate):
    """Converts a mono float64 signal from input_rate to output_rate (both in Hz, any ratio)."""
    source = np.ascontiguousarray(signal, dtype=np.float64)
    capacity = int(np.ceil(len(source) * output_rate / input_rate)) + 16
    out = np.zeros(capacity, dtype=np.float64)
    done = ctypes.c_size_t(0)
    io = _lib.soxr_io_spec(_SOXR_FLOAT64_I, _SOXR_FLOAT64_I)
    quality = _lib.soxr_quality_spec(_SOXR_32_BITQ, _SOXR_LINEAR_PHASE)
    runtime = _lib.soxr_runtime_spec(1)
    error = _lib.soxr_oneshot(input_rate, output_rate, 1,
                              source.ctypes.data, len(source), None,
                              out.ctypes.data, capacity, ctypes.byref(done),
                              ctypes.byref(io), ctypes.byref(quality), ctypes.byref(runtime))
    if error:
        raise RuntimeError("resampling failed: " + error.decode())
    return out[:done.value]
