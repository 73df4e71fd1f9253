/*
 * Tests the Windows dialogs by operating the real common file dialog and message boxes from a
 * second thread while the test thread sits in their modal loop. A DialogRobot starts its script on
 * construction and joins it on destruction. It is therefore created before the dialog call, so the
 * script runs during the modal loop and the join waits for the script after the dialog returns.
 * Scripts find dialogs by class, title and owner, read controls, type a path and post button
 * clicks. The fixture creates a hidden owner window, and skips under Wine when no X display is
 * set.
 */
#include "presets/DesktopDialogs.h"

#include "presets/Messages.h"
#include "presets/ProgramFile.h"
#include "presets/ProgramFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace tolvaren {
namespace {

using testing::kPlainPiano;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

// Control ids of the common file dialog and of a message box.
constexpr int kFileNameBox = 0x47c;
constexpr int kFilterBox = 0x470;
constexpr int kMessageText = 0xffff;

// The real dialogs, operated from a second thread the way a person would: find the window,
// read it, fill in a name, press a button. They need a display (Xvfb under Wine).
class DialogRobot {
public:
    // The thread starts inside the member initializer, so the script may already be running before
    // the test calls the dialog; waitFor's polling covers that.
    explicit DialogRobot(std::function<void(DialogRobot&)> script) : thread_([this, script] { script(*this); }) {}
    ~DialogRobot() { thread_.join(); }

    // A dialog window with this title owned by the given window, or null after ten seconds.
    static HWND waitFor(const wchar_t* title, HWND owner)
    {
        // 200 attempts of 50 ms give the ten seconds.
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Walks every top-level dialog-class window with this title. The owner check tells the
            // Save Bank dialog apart from its overwrite question, which has the same title but is
            // owned by the dialog.
            for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, L"#32770", title));)
                if (GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window))
                    return window;
            Sleep(50);
        }
        return nullptr;
    }

    static std::wstring textOf(HWND dialog, int control)
    {
        // Text longer than 511 characters comes back cut short.
        wchar_t text[512] = {};
        GetDlgItemTextW(dialog, control, text, 512);
        return text;
    }

    // PostMessageW returns at once, so the robot never blocks inside the dialog's handling. It
    // also means a later click may arrive before the dialog has settled, hence the pause in the
    // overwrite test.
    static void press(HWND dialog, int button) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

    static void choose(HWND dialog, const fs::path& file)
    {
        SetDlgItemTextW(dialog, kFileNameBox, file.c_str());
        press(dialog, IDOK);
    }

private:
    std::thread thread_;
};

// The common dialogs run their own modal loop and answer before they return.
std::optional<fs::path> chosenFile(DesktopDialogs& dialogs, const FileDialogRequest& request, HWND owner)
{
    // On Windows chooseFile runs the modal dialog itself, so answer() must already hold a choice.
    // The expectation catches a chooser that returned unanswered.
    const std::optional<FileChoice> choice = dialogs.chooseFile(request, owner)->answer();
    EXPECT_TRUE(choice);
    if (!choice || choice->outcome != FileChoice::Chosen)
        return std::nullopt;
    return choice->file;
}

class DesktopDialogsWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wine is detected by ntdll exporting wine_get_version.
        const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
        if (underWine && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "Wine shows dialogs only on an X display";
        // A plain STATIC window is enough to own dialogs; it is never shown.
        owner = CreateWindowExW(0, L"STATIC", L"Editor", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(owner);
    }
    void TearDown() override
    {
        if (owner)
            DestroyWindow(owner);
    }

    HWND owner = nullptr;
    TempFolder folder;
    DesktopDialogs dialogs;
};

TEST_F(DesktopDialogsWin32, SaveAddsTheDefaultExtensionAndOpensByWidePath)
{
    // Non-ASCII characters make the test fail unless the path stays wide all the way to the file.
    const fs::path typed = folder / fs::u8path(u8"Kl\u00e4nge \u266a");
    std::wstring filter;
    {
        DialogRobot robot([&](DialogRobot&) {
            HWND dialog = DialogRobot::waitFor(L"Save Preset", owner);
            if (!dialog)
                return;
            // The filter box is read before choosing, while it still shows the first filter.
            filter = DialogRobot::textOf(dialog, kFilterBox);
            DialogRobot::choose(dialog, typed);
        });
        const auto chosen = chosenFile(dialogs, kSavePresetDialog, owner);
        ASSERT_TRUE(chosen);
        // The typed name has no extension, so the dialog's default ".qvp" is added.
        EXPECT_EQ(*chosen, fs::path(typed.native() + L".qvp"));
        // The file is written and then read back through the chosen wide path.
        ASSERT_TRUE(writePresetFile(*chosen, kPlainPiano));
    }
    EXPECT_EQ(filter, L"Preset Files (*.qvp)");

    Program loaded{};
    {
        DialogRobot robot([&](DialogRobot&) {
            if (HWND dialog = DialogRobot::waitFor(L"Load Preset", owner))
                DialogRobot::choose(dialog, typed.native() + L".qvp");
        });
        const auto chosen = chosenFile(dialogs, kLoadPresetDialog, owner);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(readPresetFile(*chosen, loaded), ReadOutcome::Read);
    }
    EXPECT_TRUE(testing::sameProgram(loaded, kPlainPiano));
}

TEST_F(DesktopDialogsWin32, AsksBeforeReplacingAndNoReturnsToTheDialog)
{
    writeBytes(folder / "bank.qvb", "kept");
    bool asked = false;
    DialogRobot robot([&](DialogRobot&) {
        HWND dialog = DialogRobot::waitFor(L"Save Bank", owner);
        if (!dialog)
            return;
        DialogRobot::choose(dialog, folder / "bank.qvb");
        // The overwrite question reuses the dialog's title but is owned by the dialog, so this
        // finds only the question.
        if (HWND question = DialogRobot::waitFor(L"Save Bank", dialog)) {
            asked = true;
            DialogRobot::press(question, IDNO);
        }
        // Gives the dialog time to come back after "no" before the posted cancel arrives.
        Sleep(200);
        DialogRobot::press(dialog, IDCANCEL);
    });
    // "No" returned to the dialog and the cancel ended it, so nothing is chosen.
    EXPECT_EQ(chosenFile(dialogs, kSaveBankDialog, owner), std::nullopt);
    EXPECT_TRUE(asked);
}

TEST_F(DesktopDialogsWin32, ShowsAnErrorBoxOwnedByTheEditor)
{
    std::wstring text;
    DialogRobot robot([&](DialogRobot&) {
        if (HWND box = DialogRobot::waitFor(L"Error", owner)) {
            text = DialogRobot::textOf(box, kMessageText);
            DialogRobot::press(box, IDOK);
        }
    });
    // showError returns only after the robot has pressed OK, so the box is already closed here.
    const auto box = dialogs.showError(kMessageNotOpened, owner);
    EXPECT_TRUE(box && box->closed());
    EXPECT_EQ(text, L"The selected file could not be opened.");
}

}  // namespace
}  // namespace tolvaren
