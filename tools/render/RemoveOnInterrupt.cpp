#include "RemoveOnInterrupt.h"

#include <signal.h>
#include <unistd.h>

#include <iterator>
#include <string>

namespace render {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only read what was fully written before it was installed: the name is kept
// here and published through one pointer.
std::string doomedFile;
const char* volatile doomedName = nullptr;
struct sigaction previous[std::size(kSignals)];

extern "C" void removeAndDie(int signal)
{
    if (const char* name = doomedName)
        unlink(name);
    // SA_RESETHAND has restored the default action; the signal is blocked until we return,
    // and then it ends the program as if it had never been caught.
    raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::filesystem::path& file)
{
    doomedFile = file.string();
    doomedName = doomedFile.c_str();
    struct sigaction action {};
    action.sa_handler = removeAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    doomedName = nullptr;
}

}  // namespace render
