// Hosts that scan plug-ins load and unload the library over and over, on threads that outlive it;
// that must not cost the host kernel handles, thread-local slots or memory each time.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "gui/Win32TestHost.h"
#include "support/FakeHost.h"
#include "support/PluginLibrary.h"

namespace tolvaren::testing {
namespace {

constexpr int kWarmUpCycles = 5;
constexpr int kCycles = 100;

// One entry of the system's table of every process's handles, as Wine lays it out.
struct SystemHandle {
    ULONG process;
    UCHAR type;
    UCHAR flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};

DWORD handlesInSystemTable()
{
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kBufferTooSmall = static_cast<LONG>(0xC0000004);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    std::vector<char> table(1 << 16);
    ULONG length = 0;
    LONG status;
    while ((status = query(kSystemHandleInformation, table.data(), static_cast<ULONG>(table.size()), &length)) ==
           kBufferTooSmall)
        table.resize(table.size() * 2);
    if (status != 0)
        return 0;
    ULONG count;
    std::memcpy(&count, table.data(), sizeof count);
    const auto* entries = reinterpret_cast<const SystemHandle*>(table.data() + sizeof(void*));
    DWORD ours = 0;
    for (ULONG index = 0; index < count; ++index)
        ours += entries[index].process == GetCurrentProcessId();
    return ours;
}

// Wine before 9 answers 0 to the handle count of a process; its table of all handles is right.
DWORD openHandles()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
        return count;
    return handlesInSystemTable();
}

// A process has some thousand thread-local slots, shared by everything loaded in it.
long freeThreadSlots()
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (DWORD slot : taken)
        TlsFree(slot);
    return static_cast<long>(taken.size());
}

// Bytes handed out by every heap of the process: GetProcessMemoryInfo's private bytes read 0
// under Wine.
size_t heapBytesInUse()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    size_t inUse = 0;
    for (HANDLE heap : heaps) {
        HeapLock(heap);
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                inUse += entry.cbData;
        HeapUnlock(heap);
    }
    return inUse;
}

struct Usage {
    long handles;
    long freeSlots;
    size_t heapBytes;
};

Usage usage() { return {static_cast<long>(openHandles()), freeThreadSlots(), heapBytesInUse()}; }

// Runs the cycle a few times for what stays for good (the system's own libraries, the test's
// bookkeeping), then a hundred times, and checks what those left behind.
template <typename Cycle>
void expectCyclesLeaveNothing(Cycle cycle)
{
    for (int i = 0; i < kWarmUpCycles; ++i) {
        cycle();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    const Usage before = usage();
    ASSERT_GT(before.handles, 0) << "no way to count the handles";
    for (int i = 0; i < kCycles; ++i) {
        cycle();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    const Usage after = usage();
    EXPECT_LE(after.handles - before.handles, 2) << "handles left by " << kCycles << " cycles";
    EXPECT_LE(before.freeSlots - after.freeSlots, 1) << "thread-local slots left by " << kCycles << " cycles";
    const double heapGrowthPerCycle =
        (static_cast<double>(after.heapBytes) - static_cast<double>(before.heapBytes)) / kCycles;
    EXPECT_LT(heapGrowthPerCycle, 4096) << "bytes a cycle";
}

TEST(LoadCycles, LoadingWithAnInstanceAHundredTimesLeavesNothingBehind)
{
    expectCyclesLeaveNothing([] {
        FakeHost host;
        PluginLibrary library;
        ASSERT_TRUE(library.loaded());
        AEffect* effect = library.create(FakeHost::callback());
        ASSERT_NE(effect, nullptr);
        dispatch(effect, effClose);
    });
}

using LoadCyclesWithWindow = Win32HostTest;

TEST_F(LoadCyclesWithWindow, LoadingAndOpeningTheWindowAHundredTimesLeavesNothingBehind)
{
    expectCyclesLeaveNothing([this] {
        FakeHost host;
        PluginLibrary library;
        ASSERT_TRUE(library.loaded());
        AEffect* effect = library.create(FakeHost::callback());
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(dispatch(effect, effEditOpen, 0, 0, parent), 1);
        pump();
        dispatch(effect, effEditIdle);
        EXPECT_NE(GetWindow(parent, GW_CHILD), nullptr);
        dispatch(effect, effEditClose);
        pump();
        dispatch(effect, effClose);
    });
}

}  // namespace
}  // namespace tolvaren::testing
