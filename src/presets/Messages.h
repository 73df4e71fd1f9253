// What the file commands tell the user, word for word.
#pragma once

namespace tolvaren {

inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kMessageNotSaved[] = "The file could not be saved.";
inline constexpr char kMessageNotOpened[] = "The selected file could not be opened.";
inline constexpr char kMessageNotPreset[] = "The selected file is not a Tolvaren preset.";
inline constexpr char kMessageNotBank[] = "The selected file is not a Tolvaren preset bank.";

// Where the desktop offers no file chooser the commands could otherwise do nothing at all.
inline constexpr char kMessageNoFileChooser[] =
    "No file dialog is available. Install zenity or kdialog to save and load presets.";

}  // namespace tolvaren
