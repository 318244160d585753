// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/modes/machine_modes.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"

namespace rb482 {

namespace {

// Carries out mode changes, stores and mode-file commands for a device. Load and reset share one
// path that quiets the status display and polling before the command goes out, while saves clear
// the changed flag and send a store. Opening a file fills the model, then hands over to the
// write-back; a mode taken from the file name waits in designated_mode until
// StoreIntoDesignatedMode consumes it. Questions and popups go through dev.view, which may be
// null.
constexpr const char* kDigits[kModeCount] = {"1", "2", "3", "4"};
constexpr const char* kChineseDigits[kModeCount] = {"一", "二", "三", "四"};

constexpr int kConnectPopupMs = 1100;
constexpr int kSavingPopupMs = 2500;

int Lang(const Device& dev) { return dev.language.load(); }

BoxAnswer Ask(Device& dev, const std::string& text, const std::string& caption,
              BoxButtons buttons) {
  // Without a view nobody can answer; go on as if confirmed (the command line).
  if (dev.view == nullptr) return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
  return dev.view->Box(text, caption, buttons, BoxIcon::kQuestion);
}

void Inform(Device& dev, const std::string& text, int ms) {
  if (dev.view != nullptr) dev.view->ShowInfo(text, ms);
}

std::string InformationTitle(int lang) { return Tx(lang, "信息", "Information"); }

// The mode number as the question texts write it: "2?" / "二?".
std::string ModeQuestionSuffix(int lang, int n) {
  return std::string(lang == kEnglish ? kDigits[n] : kChineseDigits[n]) + "?";
}

void SendModeCommand(Device& dev, Cmd cmd, int n) { SendCommand(dev, {+cmd, n, -1}); }

// Steps shared by load and factory reset once the user has agreed.
void SendModeChange(Device& dev, Cmd cmd, int n, const ModeDelays& delays) {
  {
    // The lock covers only the clearing of the status bytes and is released before the pause, so
    // no other user of the model waits through the sleep.
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    dev.status.fill(0);
  }
  // Polling is turned off before the pause and the command follows it, which leaves load_pause (50
  // ms by default) between the last poll and the mode change.
  dev.link.status_polling = false;
  std::this_thread::sleep_for(delays.load_pause);
  dev.current_mode = n;
  SendModeCommand(dev, cmd, n);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/m.d/song" has its dot at 2 and its slash at
  // 4, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Steps 4 and 5 of opening a mode file: read it, then write it to the processor, or say
// the version is not supported. `designate` runs between the two.
template <typename F>
FileOutcome LoadModeFile(Device& dev, const std::string& path, SyncWorkers* workers,
                         F&& designate) {
  ModeFileCheck why = ModeFileCheck::kUnreadable;
  std::string refusal;
  if (!ReadModeFile(dev, path, &why, nullptr, &refusal)) {
    if (dev.view != nullptr) dev.view->Box(refusal, "Info", BoxButtons::kOk, BoxIcon::kInfo);
    return FileOutcome::kRefused;
  }
  designate();
  // With no workers the file stays in the model only and nothing is sent from here.
  if (workers != nullptr) workers->StartWriteBack();
  return FileOutcome::kDone;
}

}  // namespace

// Out-of-range numbers go to the nearest mode, -1 to 0 and 7 to 3, which keeps every index into
// the digit tables valid.
int ClampMode(int n) { return std::clamp(n, 0, kModeCount - 1); }

std::string ModeName(int mode) { return std::string("M") + kDigits[ClampMode(mode)]; }

std::string CurrentModeText(int lang, int mode) {
  return Format(Tx(lang, "当前模式:%s", "Current Mode:%s"), ModeName(mode).c_str());
}

ModeOutcome LoadMachineMode(Device& dev, int n, const ModeDelays& delays) {
  if (!dev.link.connected) return ModeOutcome::kNotConnected;
  // Clamped before the question is built, so the mode the user agrees to is the one sent.
  n = ClampMode(n);
  if (dev.link.settings_changed) {
    const int lang = Lang(dev);
    const std::string text = std::string(Tx(lang, "参数已更改，确定要直接载入模式",
                                            "Setting changed ! Are you sure load mode")) +
                             ModeQuestionSuffix(lang, n);
    if (Ask(dev, text, InformationTitle(lang), BoxButtons::kYesNo) != BoxAnswer::kYes) {
      return ModeOutcome::kDeclined;
    }
  }
  SendModeChange(dev, Cmd::kLoadMode, n, delays);
  return ModeOutcome::kSent;
}

// Unsaved changes are not checked here, so a caller that wants a confirmation must ask before
// calling.
ModeOutcome ResetMachineMode(Device& dev, int n, const ModeDelays& delays) {
  if (!dev.link.connected) return ModeOutcome::kNotConnected;
  SendModeChange(dev, Cmd::kFactoryMode, ClampMode(n), delays);
  return ModeOutcome::kSent;
}

ModeOutcome SaveMachineMode(Device& dev, int n, const ModeDelays& delays) {
  if (!dev.link.connected) return ModeOutcome::kNotConnected;
  n = ClampMode(n);
  const int lang = Lang(dev);
  const std::string text = std::string(Tx(lang, "确定要保存至机器模式", "Save to machine mode ")) +
                           ModeQuestionSuffix(lang, n);
  if (Ask(dev, text, InformationTitle(lang), BoxButtons::kYesNo) != BoxAnswer::kYes) {
    return ModeOutcome::kDeclined;
  }
  // Changed only after the user agrees: a No leaves both the changed flag and the current mode as
  // they were.
  dev.link.settings_changed = false;
  dev.current_mode = n;
  SendModeCommand(dev, Cmd::kStoreMode, n);
  // This blocks the calling thread for store_wait, half a second by default, and the popup appears
  // only afterwards.
  std::this_thread::sleep_for(delays.store_wait);
  Inform(dev,
         lang == kEnglish ? Format("Saving Mode %s ……", kDigits[n])
                          : Format("正在储存模式%s,请稍等", kChineseDigits[n]),
         kSavingPopupMs);
  return ModeOutcome::kSent;
}

void StoreIntoCurrentMode(Device& dev) {
  dev.link.settings_changed = false;
  SendModeCommand(dev, Cmd::kStoreMode, ClampMode(dev.current_mode));
}

bool RequireConnection(Device& dev) {
  if (dev.link.connected) return true;
  Inform(dev, Tx(Lang(dev), "请先连接设备!", "Please connect device!"), kConnectPopupMs);
  return false;
}

FileOutcome OpenModeFile(Device& dev, const std::string& path, SyncWorkers* workers) {
  if (!RequireConnection(dev)) return FileOutcome::kNotConnected;
  // Cleared before the file is read, so a refused file cannot leave the designation of an earlier
  // one behind.
  dev.designated_mode = -1;
  // Designated before the write-back starts: its end consumes the designation.
  return LoadModeFile(dev, path, workers,
                      [&] { dev.designated_mode = DesignatedModeFromPath(path); });
}

FileOutcome OpenModeDocument(Device& dev, const std::string& path, SyncWorkers* workers) {
  if (!FileExists(path)) {
    if (dev.view != nullptr) {
      dev.view->Box("文件不存在！", "文件打开错误", BoxButtons::kOk, BoxIcon::kInfo);
    }
    return FileOutcome::kFailed;
  }
  // The extension comes back without its dot and is compared without regard to case, so "A.MODE"
  // passes.
  if (strcasecmp(Extension(path).c_str(), kModeFileExtension) != 0) {
    // A file handed over that is no mode file is refused aloud, not ignored.
    if (dev.view != nullptr) {
      dev.view->Box(
          std::string(Tx(Lang(dev), "不是模式文件 (*.mode)：", "Not a mode file (*.mode): ")) +
              path,
          "文件打开错误", BoxButtons::kOk, BoxIcon::kInfo);
    }
    return FileOutcome::kFailed;
  }
  if (!dev.link.connected) return FileOutcome::kNotConnected;
  return LoadModeFile(dev, path, workers, [] {});
}

FileOutcome SaveModeFile(Device& dev, const std::string& path) {
  if (!RequireConnection(dev)) return FileOutcome::kNotConnected;
  return SaveOnExit(dev, path) ? FileOutcome::kDone : FileOutcome::kFailed;
}

void StoreIntoDesignatedMode(Device& dev, const ModeDelays& delays) {
  // Taking the value and resetting it to -1 is one step, so a designation is stored once and a
  // second call returns on the next line.
  const int n = dev.designated_mode.exchange(-1);
  if (n < 0) return;
  const int mode = ClampMode(n);
  dev.current_mode = mode;
  // The mode is selected before the store, with select_gap between the two commands. For a file
  // named "m3.mode" the value is 2, so both commands carry 2.
  SendModeCommand(dev, Cmd::kSelectMode, mode);
  std::this_thread::sleep_for(delays.select_gap);
  SendModeCommand(dev, Cmd::kStoreMode, mode);
}

ExitChoice ExitPrompt(Device& dev) {
  if (!dev.link.settings_changed) return ExitChoice::kClose;
  if (dev.view == nullptr) return ExitChoice::kClose;
  const int lang = Lang(dev);
  const BoxAnswer a = dev.view->Box(
      Tx(lang, "参数已改动，请问是否需要保存?\r\n提示：保存成电脑文件并同时保存至机器的当前模式",
         "parameter value is changed, do you want save it ?"),
      Tx(lang, "保存?", "Save?"), BoxButtons::kYesNoCancel, BoxIcon::kQuestion);
  if (a == BoxAnswer::kYes) return ExitChoice::kSave;
  if (a == BoxAnswer::kNo) return ExitChoice::kClose;
  // Whatever is neither Yes nor No keeps the window open, so the changes are not lost by accident.
  return ExitChoice::kCancel;
}

bool SaveOnExit(Device& dev, const std::string& path) {
  // The flag is copied out under the lock and the question asked after its release, so the model
  // is not held while the user decides.
  bool incomplete;
  {
    std::lock_guard lk(dev.model_mutex);
    incomplete = dev.image_incomplete;
  }
  // An image with parts missing from the last read holds defaults there: saving it as a
  // file is the user's call.
  if (incomplete) {
    const int lang = Lang(dev);
    const std::string text =
        Tx(lang, "上次读取不完整，部分参数为默认值而非机器的值。仍要保存吗?",
           "The last read was incomplete: some values are defaults, not the processor's. "
           "Save anyway?");
    if (Ask(dev, text, InformationTitle(lang), BoxButtons::kYesNo) != BoxAnswer::kYes) return false;
  }
  // The store command goes out before the file is written, so false from the next line means the
  // file failed, not that the store was withheld.
  StoreIntoCurrentMode(dev);
  return WriteModeFile(dev, path);
}

}  // namespace rb482
