// The instrument's window driven by a user and a host at once, in any order: presses, drags,
// releases and wheel turns anywhere in and around the window with any buttons and modifiers,
// keys and typed bytes (broken UTF-8 included), menu choices, the host's parameter changes
// with values that are not numbers, program changes and renames, audio blocks with notes, lost
// focus and capture, the window closed and opened again, and a host that closes the window, or
// deletes the instance, from inside the next call of a kind the window makes into it. The file
// commands find no file: saving fails, loading finds nothing or is cancelled, and their
// messages are drawn in the window, which the input then clicks at.
// Every control must keep a value within its range, whatever happened; a parameter index the
// instrument does not have, from the host, changes no program and opens no dialog.
//
// The input is read as a sequence of commands, one byte naming each, then its arguments.
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "FuzzStream.h"
#include "editor/Editor.h"
#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "engine/Plugin.h"
#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "gui/COptionMenu.h"
#include "gui/platform/headless/HeadlessWindow.h"
#include "host/PluginFactory.h"
#include "support/FakeHost.h"

namespace {

constexpr int kBlock = 256;
// Keeps each input quick, so the fuzzer tries many.
constexpr int kBlocksPerInput = 16;

// No file is ever there to be read or written, and errors are drawn in the window.
class NoFiles : public tolvaren::CommandDialogs {
public:
    bool cancel = false;
    int asked = 0;
    tolvaren::EditorDialogs inWindow;

    std::unique_ptr<tolvaren::FileChooser> chooseFile(const tolvaren::FileDialogRequest&, void*) override
    {
        ++asked;
        using tolvaren::FileChoice;
        return std::make_unique<tolvaren::AnsweredChooser>(
            cancel ? FileChoice{FileChoice::Cancelled, {}}
                   : FileChoice{FileChoice::Chosen, "/nonexistent/tolvaren-fuzz/file"});
    }
    std::unique_ptr<tolvaren::ErrorBox> showError(const char* text, void*) override
    {
        inWindow.showInWindow(text);
        return nullptr;
    }
};

// The host's calls the window makes, at which the host may close the window or delete the
// instance.
constexpr VstInt32 kCallbacks[] = {audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit,
                                   audioMasterUpdateDisplay, audioMasterIdle};

class Session {
public:
    Session()
    {
        create();
        host.onRequest = [this](const HostRequest& request) { react(request); };
    }

    ~Session()
    {
        host.onRequest = nullptr;
        if (deleted)
            return;
        dispatch(record, effEditClose);
        dispatch(record, effMainsChanged, 0, 0);
        dispatch(record, effClose);
    }

    // Everything back as it was when the window first opened: the factory bank on program 1,
    // no voice sounding, the window open with nothing over it, nothing held, shown or queued.
    void start()
    {
        if (deleted)
            create();
        armed = false;
        tolvaren::initializeBank(plugin->getPrograms());
        dispatch(record, effSetProgram, 0, 0);
        if (!editor->getFrame())
            open();
        CFrame* frame = editor->getFrame();
        if (parent.window)
            parent.window->loseCapture();
        frame->setModalView(nullptr);
        frame->setFocusView(nullptr);
        for (int parameter = 0; parameter < tolvaren::kNumParams; ++parameter)
            editor->showTooltipForTag(parameter, false);
        dispatch(record, effEditIdle);
        parent.menuChoices.clear();
        dialogs.cancel = false;
        blocks = 0;
    }

    void run(Stream& in)
    {
        while (!in.done()) {
            if (deleted)
                create();
            switch (in.byte() % 13) {
            case 0: mouse(in); break;
            case 1: wheel(in); break;
            case 2: keys(in); break;
            case 3: typed(in); break;
            case 4: parent.menuChoices.push_back(static_cast<int8_t>(in.byte())); break;
            case 5: hostParameter(in); break;
            case 6: hostProgram(in); break;
            case 7: audio(in); break;
            case 8: windowEvents(in); break;
            case 9: dialogs.cancel = in.byte() & 1; break;
            case 10: arm(in); break;
            default: dispatch(record, effEditIdle); break;
            }
            if (!deleted)
                checkControls();
        }
    }

private:
    void create()
    {
        effect = createEffectInstance(FakeHost::callback());
        record = effect->getAeffect();
        plugin = static_cast<tolvaren::Plugin*>(effect);
        editor = dynamic_cast<tolvaren::Editor*>(effect->getEditor());
        if (!editor)
            std::abort();
        deleted = false;
        editor->setDialogs(dialogs);
        dispatch(record, effOpen);
        dispatch(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(record, effSetBlockSize, 0, kBlock);
        dispatch(record, effMainsChanged, 0, 1);
        open();
    }

    // The next call of the chosen kind is answered by closing the window, and perhaps by
    // deleting the instance.
    void arm(Stream& in)
    {
        const uint8_t choice = in.byte();
        armedCallback = kCallbacks[choice % std::size(kCallbacks)];
        armedDeletes = choice & 0x80;
        armed = true;
    }

    void react(const HostRequest& request)
    {
        if (!armed || deleted || request.effect != record || request.opcode != armedCallback)
            return;
        armed = false;
        dispatch(record, effEditClose);
        dialogs.inWindow.attach(nullptr);
        if (armedDeletes) {
            dispatch(record, effClose);
            deleted = true;
        }
    }

    void open()
    {
        dispatch(record, effEditOpen, 0, 0, &parent);
        dialogs.inWindow.attach(editor->getFrame());
    }

    // Anywhere in the window and a little beyond it, as a captured drag reports.
    static CPoint where(Stream& in)
    {
        return {static_cast<int>(in.byte()) * 4 - 64, static_cast<int>(in.byte()) * 2 - 64};
    }

    void mouse(Stream& in)
    {
        const uint8_t kind = in.byte();
        const CPoint at = where(in);
        const long buttons = static_cast<long>(in.byte()) | (kind & 0x80 ? kDoubleClick : 0);
        if (!parent.window)
            return;
        switch (kind % 3) {
        case 0: parent.window->mouseDown(at.h, at.v, buttons); break;
        case 1: parent.window->mouseMoved(at.h, at.v, buttons); break;
        default: parent.window->mouseUp(at.h, at.v, buttons); break;
        }
    }

    void wheel(Stream& in)
    {
        const CPoint at = where(in);
        const float distance = in.value();
        const long buttons = in.byte();
        if (parent.window)
            parent.window->wheel(at.h, at.v, distance, buttons);
    }

    // Through the window and through the host's key requests, which carry any numbers.
    void keys(Stream& in)
    {
        const uint8_t virt = in.byte();
        const uint8_t modifier = in.byte();
        const auto character = in.raw<int32_t>();
        if (in.byte() & 1) {
            if (parent.window)
                parent.window->key(virt, modifier);
        } else {
            dispatch(record, in.byte() & 1 ? effEditKeyDown : effEditKeyUp, character, virt,
                     nullptr, static_cast<float>(modifier));
        }
    }

    void typed(Stream& in)
    {
        char text[9] = {};
        for (int i = 0; i < 8; ++i)
            text[i] = static_cast<char>(in.byte());
        if (parent.window)
            parent.window->type(text);
    }

    // Knobs 0 to 12 and indices no parameter has, those the window once used among them.
    void hostParameter(Stream& in)
    {
        const int index = static_cast<int8_t>(in.byte()) + 100 * (in.byte() & 1);
        const float value = in.value();
        const int program = plugin->getProgram();
        const int asked = dialogs.asked;
        record->setParameter(record, index, value);
        if (!tolvaren::isParameterIndex(index) && !deleted &&
            (plugin->getProgram() != program || dialogs.asked != asked))
            std::abort();
    }

    void hostProgram(Stream& in)
    {
        char name[64] = {};
        for (int i = 0; i < 30; ++i)
            name[i] = static_cast<char>(in.byte());
        const auto program = static_cast<int8_t>(in.byte());
        if (in.byte() & 1)
            dispatch(record, effSetProgramName, 0, 0, name);
        else
            dispatch(record, effSetProgram, 0, program);
    }

    void audio(Stream& in)
    {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = static_cast<char>(in.byte() & 0x7F);
        note.midiData[2] = static_cast<char>(in.byte() & 0x7F);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&note);
        dispatch(record, effProcessEvents, 0, 0, &list);
        if (blocks >= kBlocksPerInput)
            return;
        ++blocks;
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[] = {left.data(), right.data()};
        record->processReplacing(record, nullptr, outputs, kBlock);
    }

    void windowEvents(Stream& in)
    {
        switch (in.byte() % 4) {
        case 0:
            if (parent.window)
                parent.window->loseFocus();
            break;
        case 1:
            if (parent.window)
                parent.window->loseCapture();
            break;
        case 2:
            dispatch(record, effEditClose);
            dialogs.inWindow.attach(nullptr);
            break;
        default:
            if (!editor->getFrame())
                open();
            break;
        }
    }

    void checkControls()
    {
        CFrame* frame = editor->getFrame();
        if (!frame)
            return;
        for (int i = 0; CView* view = frame->getView(i); ++i) {
            auto* control = dynamic_cast<CControl*>(view);
            if (!control)
                continue;
            // A menu's value is its chosen entry; every other control's lies between 0 and 1.
            auto* menu = dynamic_cast<COptionMenu*>(view);
            const float highest = menu ? static_cast<float>(menu->getNbEntries()) : 1.0f;
            if (!(control->getValue() >= 0.0f && control->getValue() <= highest))
                std::abort();
        }
    }

    FakeHost host;
    AudioEffect* effect = nullptr;
    AEffect* record = nullptr;
    tolvaren::Plugin* plugin = nullptr;
    tolvaren::Editor* editor = nullptr;
    bool deleted = false;
    bool armed = false;
    bool armedDeletes = false;
    VstInt32 armedCallback = 0;
    platform::HeadlessParent parent;
    NoFiles dialogs;
    int blocks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One instance for the whole run, started afresh for each input: opening the window decodes
    // its images, which would otherwise take most of every input's time.
    static Session session;
    session.start();
    Stream in(data, size);
    session.run(in);
    return 0;
}
