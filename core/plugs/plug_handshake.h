// SPDX-License-Identifier: GPL-3.0-or-later
// Adding and removing a plug: the exclusion / inclusion handshake with the controller, and
// what the wait dialog shows at each event; and the outcome of a value set from a plug
// control.
//
// For the plug dialogs:
// - device edit dialog, add mode: StartAddPlug(dev, type, name), wait dialog text
//   AddPlugWaitText(lang); "删除设备": StartRemovePlug(dev), wait text RemovePlugWaitText(lang).
// - on every message 3024 (kMsgZWaveEvent) with wParam 0x4A or 0x4B while that wait dialog is
//   open: step = OnHandshakeEvent(dev, keys, wParam, lParam); show step.text in step.rgb when
//   it is not empty; close the dialog when step.close (at once) or after step.close_after_ms
//   with the progress bar full; refresh the device list and scene editor when step.refresh;
//   re-arm the dialog's time-out (20 s) when step.rearm. The core has already sent what the
//   step needs (stop exclusion, start inclusion, the new node's record) and deleted key files.
// - switch / voltage dialogs after SetNodeValue: OnSetValueEvent(lang, wParam, lParam, false)
//   on 3024 0x13 and 0x04; the remote learning page passes key_operation = true and reads
//   0x04 reports with KeyReportFor (key_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/link/device.h"
#include "core/plugs/key_files.h"

namespace rb482 {

inline constexpr uint32_t kPromptRgb = 0x8200FF;  // RGB(130, 0, 255)
inline constexpr uint32_t kFailureRgb = 0xFF0000;
inline constexpr int kFailureCloseMs = 1000;
inline constexpr int kSetTimeoutPopupMs = 1100;

std::string AddPlugWaitText(int lang);     // "添加设备……"
std::string RemovePlugWaitText(int lang);  // "删除设备" / "Remove plug"

// The pending record gets (type, name cut to 12), include-after-exclude is set, exclusion
// starts (a plug is first taken out of any network it was in).
void StartAddPlug(Device& dev, uint32_t type, const std::string& utf8_name);
// Include-after-exclude is cleared, exclusion starts.
void StartRemovePlug(Device& dev);

struct HandshakeStep {
  std::string text;  // empty: leave the text as it is
  uint32_t rgb = 0;
  bool close = false;
  int close_after_ms = -1;  // a failure: the dialog closes this much later, progress full
  bool refresh = false;
  bool rearm = false;  // a second operation runs in the same wait dialog
};
HandshakeStep OnHandshakeEvent(Device& dev, const PlugKeyFiles& keys, int function,
                               intptr_t lparam);

struct SetValueStep {
  std::string popup;  // shown for kSetTimeoutPopupMs
  bool close = false;
};
SetValueStep OnSetValueEvent(int lang, int function, intptr_t lparam, bool key_operation);

}  // namespace rb482
