// The bank as the audio thread changes it (names, stored programs) and as the host's save reads
// it from another thread at the same time: a sequence count around every change, and a reader
// that copies again until no change overlapped its copy. Each field moves as a relaxed atomic,
// so a copy never reads a torn value, and a copy that a change overlapped is thrown away.
#pragma once

#include <atomic>

#include "engine/Program.h"
#include "host/RelaxedAtomic.h"

namespace tolvaren::lv2 {

class BankSnapshot {
public:
    // Around each change of the bank on the audio thread.
    void beginChange()
    {
        sequence.store(sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    void endChange() { sequence.fetch_add(1, std::memory_order_release); }

    // Any thread: a copy of the bank that no change overlapped.
    void copy(const Program* bank, Program* copy) const
    {
        for (;;) {
            const unsigned before = sequence.load(std::memory_order_acquire);
            if (before & 1)
                continue;
            for (int p = 0; p < kNumPrograms; ++p)
                copyProgram(bank[p], copy[p]);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before)
                return;
        }
    }

    static void copyProgram(const Program& from, Program& to)
    {
        for (int i = 0; i < kNumParams; ++i)
            relaxedStore(to.params[i], relaxedLoad(from.params[i]));
        for (int i = 0; i <= kProgramNameLength; ++i)
            relaxedStore(to.name[i], relaxedLoad(from.name[i]));
    }

private:
    std::atomic<unsigned> sequence{0};
};

}  // namespace tolvaren::lv2
