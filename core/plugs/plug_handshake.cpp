// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plugs/plug_handshake.h"

#include "core/model/texts.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"

namespace rb482 {

// Runs the exclusion and inclusion sequence that adds or removes a plug, and turns each controller
// event into a step for the wait dialog. Adding and removing both begin with an exclusion; the
// flag include_after_exclude, kept in the device, tells OnHandshakeEvent whether a finished
// exclusion ends the job or leads on to inclusion. OnSetValueEvent is separate and judges the
// outcome of a value set from its arguments alone.
std::string AddPlugWaitText(int) { return "添加设备……"; }

std::string RemovePlugWaitText(int lang) { return Tx(lang, "删除设备", "Remove plug"); }

void StartAddPlug(Device& dev, uint32_t type, const std::string& utf8_name) {
  // The record is stored up front because the new node's id is known only when the inclusion is
  // done. The flag must also be set before the exclusion starts, as the events that follow read
  // it.
  SetPendingRecord(dev, MakeNodeRecord(type, utf8_name));
  dev.plug.include_after_exclude = true;
  StartExclusion(dev);
}

void StartRemovePlug(Device& dev) {
  // A flag left set by an earlier add would turn this removal into an inclusion.
  dev.plug.include_after_exclude = false;
  StartExclusion(dev);
}

HandshakeStep OnHandshakeEvent(Device& dev, const PlugKeyFiles& keys, int function,
                               intptr_t lparam) {
  const int lang = dev.language.load();
  // The low 16 bits carry the status and the bits above them the node: 0x00050001 is node 5,
  // status 1.
  const int status = int(lparam & 0xFFFF);
  const int node = int(lparam >> 16);
  const bool adding = dev.plug.include_after_exclude.load();
  HandshakeStep step;
  if (function == kFnRemoveNode) {
    if (status == kRemoveStatusDone) {
      StopExclusion(dev);
      // The plug's learned keys went with it; a node id that is used again starts afresh.
      if (ValidPlug(node)) keys.DeleteKeyFile(node);
      // When adding, this is only the halfway point: the dialog stays open with a fresh time-out,
      // and the refresh waits until the inclusion is done.
      if (adding) {
        StartInclusion(dev);
        step.rearm = true;
      } else {
        step.close = true;
        step.refresh = true;
      }
    } else if (status == kStatusFailed) {
      step.text = Tx(lang, "删除失败，请重试", "Remove failed,please retry");
      step.rgb = kFailureRgb;
      step.close_after_ms = kFailureCloseMs;
    } else {
      // In the removal branch any other status shows the prompt, whereas an unknown status while
      // adding leaves the step empty and the dialog unchanged.
      step.text = adding ? Tx(lang, "请长按3秒第一次确认", "Press and hold 3 second")
                         : Tx(lang, "请长按3秒确认删除", "Press and hold 3 second");
      step.rgb = kPromptRgb;
    }
  } else if (function == kFnAddNode) {
    if (status == kAddStatusReady) {
      step.text = adding ? Tx(lang, "请长按3秒第二次确认", "Press and hold 3 second")
                         : Tx(lang, "请长按3秒确认添加", "Press and hold 3 second");
      step.rgb = kPromptRgb;
    } else if (status == kAddStatusFound) {
      step.text = Tx(lang, "已确认，请稍等", "Confirmed! Please wait...");
      step.rgb = kPromptRgb;
    } else if (status == kAddStatusDone) {
      if (ValidPlug(node)) {
        keys.DeleteKeyFile(node);  // keys of an earlier plug under this id are not its keys
        WriteNodeRecord(dev, node);
      }
      step.close = true;
      step.refresh = true;
    } else if (status == kStatusFailed) {
      step.text = Tx(lang, "添加失败，请重试", "Add failed,please retry");
      step.rgb = kFailureRgb;
      step.close_after_ms = kFailureCloseMs;
    }
  }
  return step;
}

SetValueStep OnSetValueEvent(int lang, int function, intptr_t lparam, bool key_operation) {
  SetValueStep s;
  if (function == kFnSendData) {
    const int callback = int(lparam >> 16), status = int(lparam & 0xFFFF);
    if (status == 1 && (callback == kCallbackValue || callback == kCallbackKey)) {
      s.popup = Tx(lang, "设置超时", "set timeout");
      s.close = true;
    } else if (status == 0 && callback == kCallbackValue) {
      // Status 0 for a key callback does not close anything: a key operation goes on until the
      // plug's own report, which KeyReportFor interprets. That is also why node reports are
      // ignored below when key_operation is set.
      s.close = true;
    }
  } else if (function == kFnNodeReport && !key_operation) {
    s.close = true;
  }
  return s;
}

}  // namespace rb482
