// SPDX-License-Identifier: GPL-3.0-or-later
// The four machine modes M1..M4 and the mode-file commands. These functions hold the
// rules; the user interface only asks for file paths, shows the progress dialog when an
// operation says so and keeps the recent-file list. Questions and popups go through
// dev.view in the language of dev.language.
#pragma once

#include <chrono>
#include <string>

#include "core/link/device.h"
#include "core/link/sync.h"

namespace rb482 {

inline constexpr int kModeCount = 4;

inline constexpr const char* kModeFileFilter = "Mode Files (*.mode)|*.mode||";
inline constexpr const char* kModeFileExtension = "mode";
inline constexpr const char* kSaveModeDefaultName = "name";
inline constexpr const char* kExitSaveDefaultName = "preset";

// The pauses of the mode commands; tests shorten them.
struct ModeDelays {
  std::chrono::milliseconds load_pause{50};   // after pausing the status poll
  std::chrono::milliseconds store_wait{500};  // after 0x04, before the popup
  std::chrono::milliseconds select_gap{20};   // between 0x03 and 0x04
};

int ClampMode(int n);
// "M1".."M4" for the status bar and the menus.
std::string ModeName(int mode);
// "Current Mode:%s" / "当前模式:%s".
std::string CurrentModeText(int lang, int mode);

enum class ModeOutcome {
  kNotConnected,  // nothing done
  kDeclined,      // the user answered No
  kSent,          // the command went out; for load and reset show the progress dialog,
                  // which the read-back that the processor's answer starts will close
};

// 0x05 n, after asking when settings changed.
ModeOutcome LoadMachineMode(Device& dev, int n, const ModeDelays& delays = {});
// 0x06 n (factory content), without a question.
ModeOutcome ResetMachineMode(Device& dev, int n, const ModeDelays& delays = {});
// Asks, then 0x04 n and the "Saving Mode" popup.
ModeOutcome SaveMachineMode(Device& dev, int n, const ModeDelays& delays = {});
// Clears the changed flag and sends 0x04 with the current mode.
void StoreIntoCurrentMode(Device& dev);

// The file commands need a processor: false (after the "Please connect device!" popup)
// when none is connected. The user interface calls this before its file dialog.
bool RequireConnection(Device& dev);

enum class FileOutcome {
  kNotConnected,  // popup shown, nothing done
  kRefused,       // "Mode file version not support!" shown; block and image unchanged
  kFailed,        // a save failed (its warning was shown) or the document could not open
  kDone,          // loaded (then start the write-back and show the progress dialog) or saved
};

// Loads a chosen *.mode file into the block and image, remembers the machine mode its name
// designates (-1 after a failure) and starts the write-back on `workers` (when given). On
// kDone the caller shows the progress dialog and adds the path to the recent files.
FileOutcome OpenModeFile(Device& dev, const std::string& path, SyncWorkers* workers = nullptr);
// The recent-file list and the shell open documents here: no mode is designated.
FileOutcome OpenModeDocument(Device& dev, const std::string& path, SyncWorkers* workers = nullptr);
// Stores into the current machine mode, then writes the file.
FileOutcome SaveModeFile(Device& dev, const std::string& path);

// After a write-back: stores the written block as the designated machine mode, if any
// (0x03 n, a pause, 0x04 n) and forgets it. The caller checks the command-set version.
void StoreIntoDesignatedMode(Device& dev, const ModeDelays& delays = {});

enum class ExitChoice {
  kClose,   // nothing to save, or the user said No: disconnect and close
  kSave,    // ask for a path (default name "preset"), call SaveOnExit, then close
  kCancel,  // keep the window open
};
ExitChoice ExitPrompt(Device& dev);
// Stores into the current machine mode and writes the file (no recent-file entry). When the
// last read was incomplete, asks first; No saves nothing and returns false.
bool SaveOnExit(Device& dev, const std::string& path);

}  // namespace rb482
