// The instrument's window on the LV2 controller, on a headless parent, linked to a running
// instance through what a host passes between them: the file commands and the window's copy of
// the bank, and what the window makes of notifications it cannot use.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <lv2/atom/forge.h>

#include "Lv2TestHost.h"
#include "WindowLink.h"
#include "editor/Editor.h"
#include "gui/platform/headless/HeadlessWindow.h"
#include "lv2/Lv2Controller.h"
#include "lv2/Messages.h"
#include "lv2/Ports.h"
#include "presets/Messages.h"
#include "presets/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace {

using lv2test::Lv2TestHost;
using lv2test::Notification;
using lv2test::UriMap;
using lv2test::WindowLink;
using tolvaren::kNumParams;

// A click at this point opens the menu, and the headless parent answers it with the next queued
// entry.
constexpr int kMenuX = 340;
constexpr int kMenuY = 120;
// Program n is menu entry 5 + n, after the four file commands.
constexpr int kFirstProgramEntry = 5;
enum MenuEntry { kSavePreset, kLoadPreset, kSaveBank, kLoadBank };

const float kStoredValues[kNumParams] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f,
                                         0.8f, 0.9f, 1.0f, 0.0f, 0.25f, 0.75f};

// A vector, so it compares directly with a Notification's values.
std::vector<float> storedValues() { return {kStoredValues, kStoredValues + kNumParams}; }

// What the instance holds: its current program and every program it reports on request.
struct InstanceBank {
    // Stays -1 when no Current notification came back.
    int current = -1;
    std::map<int, Notification> programs;
};

// Like a program report, but it also keeps the current program from the Current notification.
InstanceBank bankOf(Lv2TestHost& host)
{
    float left[16], right[16];
    host.request();
    host.run(16, {}, left, right);
    InstanceBank bank;
    for (const Notification& note : host.takeNotifications()) {
        if (note.type == TOLVAREN_LV2__Current)
            bank.current = note.program;
        else if (note.type == TOLVAREN_LV2__Name)
            bank.programs[note.program] = note;
    }
    return bank;
}

class LinkedWindow : public ::testing::Test {
protected:
    // The rename and store reach the instance in this block. Their replies are discarded, so later
    // checks see only what the tests cause.
    void SetUp() override
    {
        // The instance has a history before the window opens.
        host.rename(10, "Renamed");
        host.store(42, "Stored", kStoredValues);
        float left[16], right[16];
        host.run(16, {}, left, right);
        host.takeNotifications();

        // The controller writes through the link and is then owned by the Editor. The raw pointer
        // stays valid while the editor lives.
        auto made = std::make_unique<tolvaren::lv2::Lv2Controller>(
            WindowLink::write, &link, *UriMap::shared().mapFeature(), &link.touch);
        controller = made.get();
        editor = std::make_unique<tolvaren::Editor>(nullptr, std::move(made));
        controller->setView(editor.get());
        editor->setDialogs(dialogs);
        // An assertion in SetUp stops the test before any step uses a window that did not open.
        ASSERT_TRUE(editor->open(&parent));
        link.showControls(toWindow);
        // The request goes out at the exchange. After it, the window holds its copy of the bank,
        // which a saved bank is made from.
        controller->requestBank();
        link.exchange(toWindow);
    }
    void TearDown() override { editor->close(); }

    // Each choice is followed by an exchange, so the instance's answer reaches the window before
    // the next step.
    void choose(int entry)
    {
        parent.menuChoices.push_back(entry);
        parent.window->click(kMenuX, kMenuY);
        link.exchange(toWindow);
    }
    // The file answers the dialog that the chosen entry opens.
    void choose(int entry, const std::filesystem::path& file)
    {
        dialogs.answers.push_back(file);
        choose(entry);
    }

    // Members are built in declaration order, so the host must come before the link that takes it.
    // toWindow reads controller only when it is called, after SetUp has set it.
    Lv2TestHost host{48000};
    WindowLink link{host};
    lv2test::PortEvent toWindow = [this](uint32_t port, uint32_t size, uint32_t format,
                                         const void* buffer) {
        controller->portEvent(port, size, format, buffer);
    };
    tolvaren::lv2::Lv2Controller* controller = nullptr;
    std::unique_ptr<tolvaren::Editor> editor;
    platform::HeadlessParent parent;
    tolvaren::testing::ScriptedDialogs dialogs;
    tolvaren::testing::TempFolder folder;
};

// The window never asks the instance for a file's content: what it saves is its own copy, which
// must be the instance's whole bank, and what it loads reaches the instance as messages.
TEST_F(LinkedWindow, ASavedBankLoadsBackIntoTheInstance)
{
    const auto file = folder.path() / "all.qvb";
    choose(kSaveBank, file);
    host.rename(42, "Changed");
    host.store(10, "Other", kStoredValues);
    host.select(7);
    // The changes made behind the window go to the instance here, so the load that follows has to
    // undo them.
    link.exchange(toWindow);
    // Cleared, so only the load's writes are counted.
    link.writes.clear();

    choose(kLoadBank, file);
    // 99 programs, one write each, plus one Select makes 100.
    EXPECT_EQ(link.writes.size(), 100u) << "every program, then the first one selected";
    EXPECT_EQ(link.writes.back().message, TOLVAREN_LV2__Select);
    const InstanceBank bank = bankOf(host);
    EXPECT_EQ(bank.current, 0);
    ASSERT_EQ(bank.programs.size(), 99u);
    EXPECT_EQ(bank.programs.at(42).name, "Stored");
    EXPECT_EQ(bank.programs.at(42).values, storedValues());
    EXPECT_EQ(bank.programs.at(10).name, "Renamed");
    EXPECT_EQ(bank.programs.at(0).name, "Ovo Piano");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(LinkedWindow, ALoadedPresetReplacesTheCurrentProgramAndPlaysIt)
{
    const auto file = folder.path() / "one.qvp";
    // Entry 47 selects program 42, which holds "Stored".
    choose(kFirstProgramEntry + 42);
    EXPECT_EQ(bankOf(host).current, 42);
    choose(kSavePreset, file);
    choose(kFirstProgramEntry + 9);

    // Program 9, the current one, is replaced by the file's program and stays current.
    choose(kLoadPreset, file);
    const InstanceBank bank = bankOf(host);
    EXPECT_EQ(bank.current, 9);
    EXPECT_EQ(bank.programs.at(9).name, "Stored");
    EXPECT_EQ(bank.programs.at(9).values, storedValues());
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(controller->getParameter(i), kStoredValues[i]) << "the knobs show it";
}

TEST_F(LinkedWindow, AFileThatCannotBeReadGivesTheMessageAndSendsNothing)
{
    const auto notes = folder.path() / "notes.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog hands it over.
    std::ofstream(notes) << "shopping list\n";
    link.writes.clear();
    choose(kLoadPreset, notes);
    choose(kLoadBank, notes);
    choose(kLoadBank, folder.path() / "missing.qvb");
    EXPECT_TRUE(link.writes.empty());
    // One error per attempt, in order: not a preset, not a bank, not opened.
    const std::vector<std::string> expected = {
        tolvaren::kMessageNotPreset, tolvaren::kMessageNotBank, tolvaren::kMessageNotOpened};
    EXPECT_EQ(dialogs.errors, expected);
    EXPECT_EQ(bankOf(host).programs.at(42).name, "Stored");
}

// A program the window renames or steps to is the instance's at once, and the window shows
// what the instance will keep of a name.
TEST_F(LinkedWindow, RenamesAndStepsReachTheInstance)
{
    // Stepping back from program 0 wraps to the last, 98.
    controller->setProgram(-1);
    EXPECT_EQ(controller->getProgram(), 98);
    controller->setProgramName(98, "A name far longer than twenty-four bytes");
    link.exchange(toWindow);
    // One more byte than a name holds, for the terminating null.
    char shown[tolvaren::kProgramNameLength + 1];
    controller->getProgramName(98, shown);
    const InstanceBank bank = bankOf(host);
    EXPECT_EQ(bank.current, 98);
    EXPECT_EQ(bank.programs.at(98).name, shown);
    EXPECT_STREQ(shown, "A name far longer than t");
}

// Notifications a host passes on unchecked, or garbled: none may change what the window holds
// or reach outside the bank; the well-formed ones beside them are taken.
TEST(Lv2ControllerNotifications, MalformedOnesChangeNothing)
{
    UriMap& uris = UriMap::shared();
    // 1024 bytes, refilled by each forgeObject call, so an atom it returns is valid only until the
    // next call.
    std::vector<uint64_t> buffer(128);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, uris.mapFeature());
    struct Field {
        const char* key;
        // number is the Int, the Float's value, or the vector's count. A String is always
        // "Garbled", seven bytes.
        enum { Int, Float, String, Floats, Ints } type;
        int number;
    };
    auto forgeObject = [&](const char* type, std::vector<Field> fields) {
        // Zeroed first, so no bytes of a longer earlier object remain past the new one.
        std::fill(buffer.begin(), buffer.end(), 0);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()),
                                  buffer.size() * sizeof(uint64_t));
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, uris.map(type));
        // Up to 20 elements are there to forge from.
        const std::vector<float> floats(20, 0.5f);
        const std::vector<int32_t> ints(20, 1);
        for (const Field& field : fields) {
            lv2_atom_forge_key(&forge, uris.map(field.key));
            switch (field.type) {
            case Field::Int: lv2_atom_forge_int(&forge, field.number); break;
            case Field::Float: lv2_atom_forge_float(&forge, static_cast<float>(field.number)); break;
            case Field::String: lv2_atom_forge_string(&forge, "Garbled", 7); break;
            case Field::Floats:
                lv2_atom_forge_vector(&forge, sizeof(float), uris.map(LV2_ATOM__Float),
                                      static_cast<uint32_t>(field.number), floats.data());
                break;
            case Field::Ints:
                lv2_atom_forge_vector(&forge, sizeof(int32_t), uris.map(LV2_ATOM__Int),
                                      static_cast<uint32_t>(field.number), ints.data());
                break;
            }
        }
        lv2_atom_forge_pop(&forge, &object);
        return reinterpret_cast<const LV2_Atom*>(buffer.data());
    };

    // The write function does nothing, and there is no handle or touch: this controller only
    // receives.
    tolvaren::lv2::Lv2Controller controller(
        [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr,
        *uris.mapFeature(), nullptr);
    const uint32_t transfer = uris.map(LV2_ATOM__eventTransfer);
    // Defaults to the notify port and the event-transfer format; a format of 0 stands for that
    // format.
    auto deliver = [&](const LV2_Atom* atom, uint32_t size, uint32_t port = tolvaren::lv2::kNotifyPort,
                       uint32_t format = 0) {
        controller.portEvent(port, size, format ? format : transfer, atom);
    };
    const std::vector<Field> goodProgram = {{TOLVAREN_LV2__program, Field::Int, 3},
                                            {TOLVAREN_LV2__name, Field::String, 0},
                                            {TOLVAREN_LV2__values, Field::Floats, kNumParams}};
    // The bank before any delivery, to compare byte for byte.
    std::vector<tolvaren::Program> before(tolvaren::kNumPrograms);
    controller.getBank(before.data());

    struct Case {
        const char* what;
        const char* type;
        std::vector<Field> fields;
    };
    const Case cases[] = {
        {"program past the bank", TOLVAREN_LV2__Current,
         {{TOLVAREN_LV2__program, Field::Int, 99}, {TOLVAREN_LV2__name, Field::String, 0}}},
        {"program below the bank", TOLVAREN_LV2__Name,
         {{TOLVAREN_LV2__program, Field::Int, -1}, {TOLVAREN_LV2__name, Field::String, 0}}},
        {"program as a float", TOLVAREN_LV2__Current,
         {{TOLVAREN_LV2__program, Field::Float, 3}, {TOLVAREN_LV2__name, Field::String, 0}}},
        {"no program", TOLVAREN_LV2__Name, {{TOLVAREN_LV2__name, Field::String, 0}}},
        {"an unknown class", TOLVAREN_LV2__Store, goodProgram},
        {"a message to the instance", TOLVAREN_LV2__Select, {{TOLVAREN_LV2__program, Field::Int, 5}}},
        {"voices as a float", TOLVAREN_LV2__Voices, {{TOLVAREN_LV2__count, Field::Float, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LV2_Atom* atom = forgeObject(c.type, c.fields);
        deliver(atom, lv2_atom_total_size(atom));
        std::vector<tolvaren::Program> after(tolvaren::kNumPrograms);
        controller.getBank(after.data());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), sizeof(tolvaren::Program) * after.size()), 0);
        EXPECT_EQ(controller.getProgram(), 0);
        EXPECT_EQ(controller.getActiveVoices(), 0);
    }

    // Values of the wrong shape leave the values and take the name.
    for (const Field& values : {Field{TOLVAREN_LV2__values, Field::Floats, kNumParams - 1},
                                Field{TOLVAREN_LV2__values, Field::Ints, kNumParams}}) {
        // Twelve floats, or thirteen ints, are not a program's values, yet the name beside them is
        // taken.
        const LV2_Atom* atom = forgeObject(TOLVAREN_LV2__Name, {goodProgram[0], goodProgram[1], values});
        deliver(atom, lv2_atom_total_size(atom));
    }
    tolvaren::Program third[tolvaren::kNumPrograms];
    controller.getBank(third);
    EXPECT_STREQ(third[3].name, "Garbled");
    EXPECT_EQ(std::memcmp(third[3].params, before[3].params, sizeof third[3].params), 0);

    // An object longer than the buffer the host passed, or on another port or format.
    const LV2_Atom* current = forgeObject(TOLVAREN_LV2__Current, goodProgram);
    // Eight bytes short: the object claims more than the buffer the host passed.
    deliver(current, lv2_atom_total_size(current) - 8);
    deliver(current, lv2_atom_total_size(current), tolvaren::lv2::kControlPort);
    deliver(current, lv2_atom_total_size(current), tolvaren::lv2::kNotifyPort, uris.map(LV2_ATOM__Chunk));
    EXPECT_EQ(controller.getProgram(), 0);
    // Delivered whole, the same Current object is taken. Its values are all 0.5, so the first knob
    // shows 0.5.
    deliver(current, lv2_atom_total_size(current));
    EXPECT_EQ(controller.getProgram(), 3);
    EXPECT_EQ(controller.getParameter(0), 0.5f);

    const LV2_Atom* voices = forgeObject(TOLVAREN_LV2__Voices, {{TOLVAREN_LV2__count, Field::Int, 7}});
    deliver(voices, lv2_atom_total_size(voices));
    EXPECT_EQ(controller.getActiveVoices(), 7);
    const float portVoices = 5;
    // A plain float on the voices port also sets the count, and the later of the two wins, 5 after
    // 7.
    controller.portEvent(tolvaren::lv2::kVoicesPort, sizeof portVoices, 0, &portVoices);
    EXPECT_EQ(controller.getActiveVoices(), 5);
}

}  // namespace
