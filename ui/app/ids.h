// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers that the windows of the program are known by: dialog templates, control and
// command ids, the view's timers. Every page and dialog carries its template number and
// every control its id as a dynamic property, so the language tables can find them.
#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

#include "core/modes/machine_modes.h"

namespace rb482 {

// Dialog templates.
enum Template : int {
  kTplAbout = 100,
  kTplMusic = 313,
  kTplDelay = 333,
  kTplSurround = 334,
  kTplMachineSet = 335,
  kTplInfo = 344,
  kTplComp = 346,
  kTplOutput = 385,
  kTplEfx = 421,
  kTplRecord = 522,
  kTplSyn = 9001,  // the progress dialog: one table entry, the incomplete-read text
};

// "Read incomplete: %d parts did not arrive": IDD9001_2001 in the language tables.
inline constexpr int kIdSynReadIncomplete = 2001;

// Controls of the information popup.
inline constexpr int kIdInfoText = 1223;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Ribbon: application button and the buttons beside the tabs.
enum RibbonCmd : int {
  kCmdFileOpen = 57601,
  kCmdFileSave = 57603,
  kCmdAppExit = 57665,
  kCmdRecentFirst = 57616,  // the ten recent files, 57616 .. 57625
  kCmdConnectIp = 32938,
  kCmdFeatures = 32887,
  kCmdInputSource = 32922,
  kCmdResetMachine = 32811,
  kCmdRemote = 32812,
  kCmdLanguage = 32805,
  kCmdAbout = 57664,
  // The smart plug dialog has no command of its own: its tab button carries the template.
  kCmdSmartPlug = 479,
  kCmdLookFirst = 205,  // application looks 205 .. 219
  kCmdLookLast = 219,
};

// Machine modes: the ribbon's load, store and factory commands and the mode-file commands
// (the ribbon's, the machine settings dialog's and the application menu's).
inline constexpr int kCmdLoadModeFirst = 32910;     // .. 32913
inline constexpr int kCmdSaveModeFirst = 32914;     // .. 32917
inline constexpr int kCmdFactoryModeFirst = 32823;  // .. 32826
inline constexpr int kCmdOpenModeFile[] = {32827, 32881, 57601};
inline constexpr int kCmdSaveModeFile[] = {32828, 32882, 57603};

// The smart plug dialog (479) and the windows inside it (481, 482, 516 pages; 480, 484, 485
// dialogs, 9002 its wait window), for the screenshot option.
constexpr bool IsSmartPlugPart(int tpl) {
  return tpl == 479 || tpl == 480 || tpl == 481 || tpl == 482 || tpl == 484 || tpl == 485 ||
         tpl == 516 || tpl == 9002;
}

// The check mark of the load and save menus: the item of the current mode.
constexpr bool ModeMenuChecked(int current_mode, int command_id) {
  for (int first : {kCmdLoadModeFirst, kCmdSaveModeFirst}) {
    if (command_id >= first && command_id < first + kModeCount) {
      return command_id - first == current_mode;
    }
  }
  return false;
}

// Status bar.
inline constexpr int kIdPaneConnection = 120;
inline constexpr int kIdPaneMode = 121;
inline constexpr int kIdEqBypass = 1121;
inline constexpr int kIdEqReset = 1122;

// Timers of the main view.
enum ViewTimer : int {
  kTimerConnect = 1,
  kTimerStatus = 3,
  kTimerPitch = 4,
  kTimerTrayIcon = 990,
  kTimerInfo = 900,  // the information popup's own
};
inline constexpr int kConnectDelayMs = 250;
inline constexpr int kStatusPollMs = 500;
inline constexpr int kPitchRefreshMs = 2000;
inline constexpr int kPageMinWidth = 1024;
inline constexpr int kPageMinHeight = 520;

inline constexpr const char* kPropCtrlId = "ctrlId";
inline constexpr const char* kPropTemplate = "templateId";

inline void SetCtrlId(QObject* o, int id) { o->setProperty(kPropCtrlId, id); }
inline int CtrlId(const QObject* o) {
  const QVariant v = o->property(kPropCtrlId);
  return v.isValid() ? v.toInt() : 0;
}
inline void SetTemplateId(QObject* o, int id) { o->setProperty(kPropTemplate, id); }
inline int TemplateId(const QObject* o) {
  const QVariant v = o->property(kPropTemplate);
  return v.isValid() ? v.toInt() : 0;
}

// The first descendant of `root` with control id `id`, cast to T; nullptr when none.
template <class T = QWidget>
T* FindCtrl(const QObject* root, int id) {
  for (T* w : root->findChildren<T*>()) {
    if (CtrlId(w) == id) return w;
  }
  return nullptr;
}

}  // namespace rb482
