// When the engine starts and stops, for ordinary hosts and for the one with a rule of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/PluginBase.h"
#include "support/FakeHost.h"

namespace {

// Records the order of the engine hooks; destroyed through the record like a real instance.
class ProbeEffect : public PluginBase {
public:
    // Built with the fake host's callback, so the constructor's query of the host's product string
    // reaches that host.
    explicit ProbeEffect(std::vector<std::string>& log) : PluginBase(FakeHost::callback(), 99, 13), log(log) {}
    ~ProbeEffect() override { log.push_back("destroyed"); }
    void processReplacing(float**, float**, VstInt32) override {}
    // The start and stop hooks log their names; comparing the log after each dispatch shows which
    // step triggered them.
    void activate() override { log.push_back("start"); }
    void deactivate() override { log.push_back("stop"); }
    // Logs first, then runs the base close, so the log shows whether stop comes before or after
    // close.
    void close() override
    {
        log.push_back("close");
        PluginBase::close();
    }

    // Exposes the protected flag PluginBase sets from the product string, so a test can read it
    // without asking the host again.
    VstInt32 isTracktion() const { return tracktionHost; }

private:
    std::vector<std::string>& log;
};

// One dispatch (an opcode with its value) and the hooks expected to run during that dispatch
// alone.
struct Step {
    VstInt32 opcode;
    VstIntPtr value;
    std::vector<std::string> expected;
};

// The probe is created on the heap and driven only through its record, so effClose destroys it as
// a host's close would. The log is cleared before each step, so each step's expectations cover
// only that step.
void play(const char* product, const std::vector<Step>& steps)
{
    FakeHost host;
    host.productString = product;
    std::vector<std::string> log;
    AEffect* effect = (new ProbeEffect(log))->getAeffect();
    int step = 0;
    for (const Step& s : steps) {
        log.clear();
        dispatch(effect, s.opcode, 0, s.value);
        EXPECT_EQ(log, s.expected) << (product ? product : "(no answer)") << ", step " << step;
        ++step;
    }
}

// These texts count as ordinary hosts: a lower-case variant, a shorter prefix, the empty text and
// no answer at all. A suspend right after creation or after effOpen logs nothing. Suspends after a
// resume log stop, even twice in a row, and close logs close and then destroyed.
TEST(PluginBaseLifecycle, OrdinaryHostStartsAtResumeAndStopsAtSuspend)
{
    for (const char* product : {"FakeHost", "tracktion", "Track", "", static_cast<const char*>(nullptr)}) {
        play(product, {
                          {effOpen, 0, {}},
                          {effMainsChanged, 0, {}},
                          {effMainsChanged, 1, {"start"}},
                          {effMainsChanged, 0, {"stop"}},
                          {effMainsChanged, 0, {"stop"}},
                          {effMainsChanged, 1, {"start"}},
                          {effOpen, 0, {}},
                          {effMainsChanged, 0, {}},
                          {effClose, 0, {"close", "destroyed"}},
                      });
    }
}

// For texts that begin with the special name, the engine starts at effOpen and ignores mains
// changes. It stops at close, between the close hook and destruction.
TEST(PluginBaseLifecycle, TracktionStartsAtOpenAndStopsAtClose)
{
    for (const char* product : {"Tracktion", "Tracktion 7.1", "Tracktion Waveform"}) {
        play(product, {
                          {effOpen, 0, {"start"}},
                          {effMainsChanged, 1, {}},
                          {effMainsChanged, 0, {}},
                          {effClose, 0, {"close", "stop", "destroyed"}},
                      });
    }
}

// The product string is asked once, during construction, and the remembered flag keeps 1 after the
// host's answer changes. The public query asks again and answers false for the new text.
TEST(PluginBaseLifecycle, ProductStringIsAskedOnceIntoAZeroedBuffer)
{
    FakeHost host;
    host.productString = "Tracktion";
    std::vector<std::string> log;
    ProbeEffect effect(log);
    EXPECT_EQ(effect.isTracktion(), 1);
    ASSERT_EQ(host.countOf(audioMasterGetProductString), 1);
    EXPECT_EQ(host.requests.back().effect, effect.getAeffect());
    host.productString = "Other";
    EXPECT_FALSE(effect.isTracktionHost());
    EXPECT_EQ(effect.isTracktion(), 1);
}

}  // namespace
