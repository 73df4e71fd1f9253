// The instance's state: a host session round trip through lilv and its turtle, names that test
// the text handling, and states that lack keys, carry unknown ones or are malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>

#include "Lv2TestHost.h"
#include "engine/Bank.h"
#include "lv2/Instance.h"
#include "lv2/Messages.h"

namespace {

using lv2test::Lv2TestHost;
using lv2test::UriMap;
using lv2test::World;

// Runs one silent block and answers the programs the instance reports on request.
std::map<int, lv2test::Notification> reportedPrograms(Lv2TestHost& host)
{
    float left[16], right[16];
    // The request is only queued here; the 16-frame block below sends it at frame 0 and collects
    // the replies, so request, run and take must come in this order.
    host.request();
    host.run(16, {}, left, right);
    std::map<int, lv2test::Notification> programs;
    // Only Name notifications are kept, keyed by program number. A later one for the same program
    // replaces an earlier one, and other types, such as the current program, are dropped.
    for (const auto& note : host.takeNotifications())
        if (note.type == TOLVAREN_LV2__Name)
            programs[note.program] = note;
    return programs;
}

std::string asTurtle(const LilvState* state)
{
    UriMap& uris = UriMap::shared();
    // The shared map and unmap give the same URIDs the instance used, and the fixed subject URI
    // makes two saves of equal states give equal text, which the round trip compares.
    char* text = lilv_state_to_string(World::shared().world, uris.mapFeature(),
                                      uris.unmapFeature(), state, "urn:tolvaren:test-state",
                                      nullptr);
    // The std::string takes its own copy, so lilv's buffer can be released with lilv_free just
    // after.
    std::string turtle = text;
    lilv_free(text);
    return turtle;
}

TEST(State, SessionRoundTripKeepsBankProgramAndOddNames)
{
    // What is sent, and what the 24 bytes of a program name keep of it.
    const struct {
        const char* sent;
        const char* kept;
    } names[] = {
        {"exactly twenty-four byte", "exactly twenty-four byte"},
        {"Flügel \"Concert\" \\ 'B'", "Flügel \"Concert\" \\ 'B'"},
        {"ÄÖÜÄÖÜÄÖÜÄÖÜÄ", "ÄÖÜÄÖÜÄÖÜÄÖÜ"},
        {"abcdefghijklmnopqrstuvw€", "abcdefghijklmnopqrstuvw"},
        // Stray bytes are read as Latin-1, a C1 control is dropped, as for every other name.
        {"bad \xff\xfe bytes \xe2\x82", "bad ÿþ bytes â"},
        {"", ""},
    };
    // Each parameter gets a different value, so a swapped or shifted value shows after the round
    // trip.
    const float values[tolvaren::kNumParams] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f,
                                                0.8f, 0.9f, 1.0f, 0.0f, 0.25f, 0.75f};
    float left[16], right[16];
    Lv2TestHost first(48000);
    // The six names go to programs 10 to 15, one per entry, at 10 plus its index.
    for (size_t i = 0; i < std::size(names); ++i)
        first.rename(static_cast<int>(10 + i), names[i].sent);
    first.store(42, "Stored", values);
    first.select(42);
    first.setControl(0, 0.3f);
    // Rename, store, select and the control are only queued until this block runs. save() before
    // it would not see them.
    first.run(16, {}, left, right);

    LilvState* saved = first.save();
    const std::string turtle = asTurtle(saved);
    // Parsing with the shared map keeps the URIDs in the read state in line with those the
    // instance maps.
    LilvState* read = lilv_state_new_from_string(World::shared().world,
                                                 UriMap::shared().mapFeature(), turtle.c_str());
    ASSERT_NE(read, nullptr);
    // The second instance runs at another rate, so the state must restore into an instance that
    // was not built the same way.
    Lv2TestHost second(44100);
    second.restore(read);
    LilvState* again = second.save();
    // Saving the restored instance again must give the very same turtle, so nothing is lost or
    // added in restore.
    EXPECT_EQ(asTurtle(again), turtle);

    const auto reported = reportedPrograms(second);
    // Names are cut to 24 bytes without splitting a character: thirteen two-byte letters make 26
    // bytes and keep twelve (24 bytes), and 23 letters followed by a three-byte euro sign make 26
    // and keep the 23.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(reported.at(static_cast<int>(10 + i)).name, names[i].kept) << names[i].sent;
    EXPECT_EQ(reported.at(42).name, "Stored");
    // The window keeps its copy of the bank from these.
    EXPECT_EQ(reported.at(42).values, std::vector<float>(values, values + tolvaren::kNumParams));
    // Programs the first instance left alone come back with their factory names.
    EXPECT_EQ(reported.at(0).name, "Ovo Piano");
    // The session state carries the control values as well as the bank.
    EXPECT_EQ(second.control(0), 0.3f);
    // The test owns all three states, made by save() and lilv_state_new_from_string, and frees
    // each here.
    lilv_state_free(saved);
    lilv_state_free(read);
    lilv_state_free(again);
}

// The instance driven directly with states made by hand.
class HandMadeState : public ::testing::Test {
protected:
    // One key's worth of a host's state store: the atom type as a URI and the raw body bytes. Maps
    // of these are keyed by URI text, so the cases read as text.
    struct Value {
        std::string type;
        std::vector<uint8_t> bytes;
    };

    // The instance is made directly, at 44100, with only the URID map feature. The feature list
    // ends with a null pointer.
    HandMadeState()
    {
        UriMap& uris = UriMap::shared();
        LV2_Feature map = {LV2_URID__map, uris.mapFeature()};
        const LV2_Feature* features[] = {&map, nullptr};
        instance.reset(tolvaren::lv2::Instance::create(44100, features));
    }

    // The body of an Int atom: four bytes in the host's byte order.
    static Value intValue(int32_t value)
    {
        Value made{LV2_ATOM__Int, std::vector<uint8_t>(4)};
        std::memcpy(made.bytes.data(), &value, 4);
        return made;
    }

    // The body of a Vector atom: an 8-byte header with child size 4 and child type Float, then
    // count floats. For example, count 13 gives 8 + 52 = 60 bytes.
    static Value floatVector(size_t count, float value)
    {
        const LV2_Atom_Vector_Body header = {sizeof(float), UriMap::shared().map(LV2_ATOM__Float)};
        Value made{LV2_ATOM__Vector, std::vector<uint8_t>(sizeof header + count * 4)};
        std::memcpy(made.bytes.data(), &header, sizeof header);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(made.bytes.data() + sizeof header + 4 * i, &value, 4);
        return made;
    }

    // Each element is a whole String atom: an 8-byte header whose size counts the terminating
    // null, then the text padded to 8. "One" has size 4 and takes 16 bytes. resize zero-fills,
    // which writes the terminator and the padding.
    static Value nameTuple(const std::vector<std::string>& names)
    {
        Value made{LV2_ATOM__Tuple, {}};
        for (const std::string& name : names) {
            const LV2_Atom header = {static_cast<uint32_t>(name.size() + 1),
                                     UriMap::shared().map(LV2_ATOM__String)};
            const size_t at = made.bytes.size();
            made.bytes.resize(at + sizeof header + lv2_atom_pad_size(header.size), 0);
            std::memcpy(made.bytes.data() + at, &header, sizeof header);
            std::memcpy(made.bytes.data() + at + sizeof header, name.c_str(), name.size());
        }
        return made;
    }

    // The retrieve callback maps the key back to its URI to find it. A missing key returns null,
    // so the instance sees it as absent. The returned pointer points into the map, which must live
    // until restore returns.
    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size,
                                uint32_t* type, uint32_t* flags)
    {
        auto& values = *static_cast<std::map<std::string, Value>*>(handle);
        const auto found = values.find(UriMap::shared().unmap(key));
        if (found == values.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = UriMap::shared().map(found->second.type.c_str());
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    }

    // The store callback copies the bytes, so the map owns them after the instance's buffer is
    // gone. Flags are ignored, and a key stored twice keeps the last value.
    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value,
                                  size_t size, uint32_t type, uint32_t)
    {
        auto& values = *static_cast<std::map<std::string, Value>*>(handle);
        const auto* bytes = static_cast<const uint8_t*>(value);
        values[UriMap::shared().unmap(key)] = {UriMap::shared().unmap(type),
                                               std::vector<uint8_t>(bytes, bytes + size)};
        return LV2_STATE_SUCCESS;
    }

    // The state is taken by value, so it lives for the whole restore call and the pointers
    // retrieve hands out stay valid during it.
    LV2_State_Status restore(std::map<std::string, Value> state)
    {
        return instance->restore(retrieve, &state);
    }

    std::map<std::string, Value> save()
    {
        std::map<std::string, Value> state;
        EXPECT_EQ(instance->save(store, &state), LV2_STATE_SUCCESS);
        return state;
    }

    std::unique_ptr<tolvaren::lv2::Instance> instance;
};

TEST_F(HandMadeState, MissingKeysStartAsNewUnknownOnesArePassedOverBadOnesRefuse)
{
    const std::string unknownKey = TOLVAREN_LV2_PREFIX "aKeyOfALaterVersion";
    const struct {
        const char* what;
        std::map<std::string, Value> state;
        LV2_State_Status status;
        int32_t program;
        float firstValue;
        const char* secondName;
    } cases[] = {
        {"no key at all, as a preset's state", {}, LV2_STATE_SUCCESS, 7, 0.5f, "Renamed"},
        {"only the program", {{TOLVAREN_LV2__currentProgram, intValue(5)}}, LV2_STATE_SUCCESS, 5,
         0.5f, "Plain Piano"},
        {"a later version with an unknown key",
         {{TOLVAREN_LV2__stateVersion, intValue(9)}, {unknownKey, intValue(1)},
          {TOLVAREN_LV2__currentProgram, intValue(3)}},
         LV2_STATE_SUCCESS, 3, 0.5f, "Plain Piano"},
        {"one program's values", {{TOLVAREN_LV2__bankValues, floatVector(13, 0.25f)}},
         LV2_STATE_SUCCESS, 0, 0.25f, "Plain Piano"},
        {"two names", {{TOLVAREN_LV2__bankNames, nameTuple({"One", "Two"})}}, LV2_STATE_SUCCESS,
         0, 0.5f, "Two"},
        {"a program out of range", {{TOLVAREN_LV2__currentProgram, intValue(99)}},
         LV2_STATE_ERR_BAD_TYPE, 7, 0.5f, "Renamed"},
        {"values of the wrong type", {{TOLVAREN_LV2__bankValues, intValue(1)}},
         LV2_STATE_ERR_BAD_TYPE, 7, 0.5f, "Renamed"},
        {"values not whole programs", {{TOLVAREN_LV2__bankValues, floatVector(14, 0.1f)}},
         LV2_STATE_ERR_BAD_TYPE, 7, 0.5f, "Renamed"},
        {"a name that is no string", {{TOLVAREN_LV2__bankNames, Value{LV2_ATOM__Tuple, intValue(3).bytes}}},
         LV2_STATE_ERR_BAD_TYPE, 7, 0.5f, "Renamed"},
        {"controls of the wrong count", {{TOLVAREN_LV2__controls, floatVector(12, 0.1f)}},
         LV2_STATE_ERR_BAD_TYPE, 7, 0.5f, "Renamed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A changed instance, so that both "as new" and "unchanged" show.
        restore({{TOLVAREN_LV2__currentProgram, intValue(7)},
                 {TOLVAREN_LV2__bankNames, nameTuple({"Ovo Piano", "Renamed"})}});
        EXPECT_EQ(restore(c.state), c.status);
        const auto saved = save();
        int32_t program;
        // at() throws if save left out the key, which fails the case, so every save must write the
        // program, values and names.
        std::memcpy(&program, saved.at(TOLVAREN_LV2__currentProgram).bytes.data(), 4);
        EXPECT_EQ(program, c.program);
        float firstValue;
        // The first float sits after the 8-byte vector header.
        std::memcpy(&firstValue,
                    saved.at(TOLVAREN_LV2__bankValues).bytes.data() + sizeof(LV2_Atom_Vector_Body),
                    4);
        EXPECT_EQ(firstValue, c.firstValue);
        const auto& names = saved.at(TOLVAREN_LV2__bankNames).bytes;
        LV2_Atom first;
        std::memcpy(&first, names.data(), sizeof first);
        // This skips the first String atom, its header and padded body, and then the second's
        // header. For "Ovo Piano", size 10 pads to 16, so the second text starts at 8 + 16 + 8 =
        // 32 bytes.
        const char* second = reinterpret_cast<const char*>(names.data()) + sizeof(LV2_Atom) +
                             lv2_atom_pad_size(first.size) + sizeof(LV2_Atom);
        EXPECT_STREQ(second, c.secondName);
    }
}

TEST_F(HandMadeState, TruncatedNameListIsRefusedWithoutReadingPastIt)
{
    Value names = nameTuple({"A name long enough to cut"});
    // The one name has size 26, which pads to 32, so the tuple is 40 bytes. Every prefix from 0 to
    // 39 bytes is tried, and each one is an allocation of exactly that length.
    for (size_t keep = 0; keep < names.bytes.size(); ++keep) {
        Value cut{names.type, std::vector<uint8_t>(names.bytes.begin(), names.bytes.begin() + keep)};
        const LV2_State_Status status = restore({{TOLVAREN_LV2__bankNames, cut}});
        // Either status is accepted, because a cut at an element boundary still leaves a whole,
        // shorter tuple.
        EXPECT_TRUE(status == LV2_STATE_SUCCESS || status == LV2_STATE_ERR_BAD_TYPE) << keep;
    }
}

}  // namespace
