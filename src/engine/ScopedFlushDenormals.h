// Denormal numbers cost a hundred times a normal multiply on x86 and are inaudible, so the audio
// path flushes them for the length of a processing call and leaves the host's mode as it was.
#pragma once

#include <xmmintrin.h>

namespace tolvaren {

class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
};

}  // namespace tolvaren
