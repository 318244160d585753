// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plugs/plug_procedures.h"

#include <algorithm>

#include "core/model/debug_out.h"
#include "core/model/texts.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"

namespace rb482 {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kSlice{10};  // how soon a stop or a dropped link ends a long pause

bool Going(const Device& dev, const StopSignal& stop) {
  return dev.link.connected.load() && !stop.Stopped();
}

// Sleeps d in short slices; false when the link dropped or the owner stopped first.
bool Pause(Device& dev, StopSignal& stop, milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (Going(dev, stop)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    if (!stop.Sleep(std::min(std::chrono::ceil<milliseconds>(end - now), kSlice))) return false;
  }
  return false;
}

// Until the flag is set, at most `polls` times `poll`: woken by the frame that sets it.
bool PollFlag(Device& dev, StopSignal& stop, const std::atomic<bool>& flag, milliseconds poll,
              int polls) {
  dev.link.WaitFor([&] { return flag.load(); }, std::chrono::steady_clock::now() + poll * polls,
                   &stop);
  return flag.load();
}

// Node records of the present plugs 2..232, a pause, the six scenes; then the answers. True
// when every record asked for was answered.
bool ReadPlugMemory(Device& dev, const PlugTiming& t, StopSignal& stop) {
  const uint32_t base = dev.plug.memory_answers.load();
  uint32_t requested = 0;
  for (int n : PresentPlugs(dev)) {
    if (!Going(dev, stop)) return false;
    ReadNodeRecord(dev, n);
    ++requested;
  }
  if (!Pause(dev, stop, t.before_scenes)) return false;
  for (int s = 0; s < kSceneCount; ++s) {
    ReadSceneRecord(dev, s);
    ++requested;
  }
  // On the network the requests were queued and are still going out one per answer.
  // Each answer wakes the wait; a stall of answer_stall without one ends the read.
  auto seen = [&] { return dev.plug.memory_answers.load() - base; };
  while (seen() < requested) {
    const uint32_t before = seen();
    if (!dev.link.WaitFor([&] { return seen() != before; },
                          std::chrono::steady_clock::now() + t.answer_stall, &stop)) {
      DebugOut("ZWAVE_ReadAll: %u of %u answers\n", unsigned(seen()), unsigned(requested));
      return false;
    }
  }
  return Going(dev, stop);
}

void SendProgress(Device& dev, intptr_t w, intptr_t l, bool send) {
  if (dev.view == nullptr) return;
  if (send)
    dev.view->Send(kMsgPlugProgress, w, l);
  else
    dev.view->Post(kMsgPlugProgress, w, l);
}

}  // namespace

bool WaitForNodeList(Device& dev, const PlugTiming& t, StopSignal& stop) {
  return PollFlag(dev, stop, dev.plug.node_list_done, t.node_list_poll, t.node_list_polls);
}

bool WaitForStep(Device& dev, const PlugTiming& t, StopSignal& stop) {
  return PollFlag(dev, stop, dev.plug.step_done, t.step_poll, t.step_polls);
}

bool SynchronizeReadZWAVEThreadProc(Device& dev, const PlugTiming& t, StopSignal& stop) {
  dev.plug.node_list_done = false;
  RequestNodeList(dev);
  const bool arrived = WaitForNodeList(dev, t, stop);
  if (arrived && NodePresent(dev, kFirstNode) && Pause(dev, stop, t.before_read)) {
    DebugOut("ZWAVE_ReadAll\n");
    // Good only when every record came: half a read would show nameless plugs and empty
    // scenes that a save would write over the real ones.
    if (ReadPlugMemory(dev, t, stop)) {
      dev.plug.data_valid = true;
      Pause(dev, stop, t.settle);
      SendProgress(dev, kPlugProgressRead, 0, true);
      DebugOut("End thread: SynchronizeReadZWAVEThreadProc\n");
      return true;
    }
  }
  dev.plug.data_valid = false;
  SendProgress(dev, kPlugProgressRead, 0, false);
  return false;
}

void SynchronizeResetThreadProc(Device& dev, const PlugTiming& t, StopSignal& stop) {
  dev.plug.step_done = false;
  ResetController(dev);
  PollFlag(dev, stop, dev.plug.step_done, t.reset_poll, t.reset_polls);
  for (int s = 0; s < kSceneCount; ++s) {
    SetScene(dev, s, Scene{});
    WriteSceneRecord(dev, s);
  }
  dev.plug.node_list_done = false;
  RequestNodeList(dev);
  if (!WaitForNodeList(dev, t, stop) || !ReadPlugMemory(dev, t, stop)) dev.plug.data_valid = false;
  Pause(dev, stop, t.settle);
  SendProgress(dev, kPlugProgressRead, 0, true);
  DebugOut("End thread: SynchronizeResetThreadProc\n");
}

SceneRunReport RunScene(Device& dev, int scene, const PlugTiming& t, StopSignal& stop) {
  SceneRunReport r;
  const Scene steps = GetScene(dev, scene);
  for (const SceneStep& step : steps) {
    if (!Going(dev, stop)) {
      r.stopped = true;
      break;
    }
    if (step.node == kStepEmpty) continue;
    if (step.node == kStepHdmi) {
      DebugOut("正在执行HDMI操作");
      ++r.skipped_hdmi;
      continue;
    }
    if (step.node == kStepDelay) {
      r.delay_seconds += step.value;
      if (!Pause(dev, stop, t.second * step.value)) continue;  // the loop head reports it
    } else if (!NodePresent(dev, step.node)) {
      DebugOut("此ID不存在，跳过设置命令");
      ++r.skipped_absent;
      continue;
    } else {
      dev.plug.step_done = false;
      if (!SetNodeValue(dev, step.node, step.value)) {
        ++r.refused;
        continue;
      }
      ++r.sent;
      if (WaitForStep(dev, t, stop)) {
        ++r.completed;
      } else if (Going(dev, stop)) {
        DebugOut("ZWAVE_LoadMode Time out!\n");
        ++r.timed_out;
      }
    }
    Pause(dev, stop, t.after_step);
  }
  if (!Going(dev, stop)) r.stopped = true;
  return r;
}

SceneRunReport SceneThreadProc(Device& dev, int scene, const PlugTiming& t, StopSignal& stop) {
  SendProgress(dev, kPlugProgressScene, 0, false);
  const SceneRunReport r = RunScene(dev, scene, t, stop);
  SendProgress(dev, kPlugProgressScene, 1, false);
  return r;
}

std::string PlugReadFailedText(int lang, const std::string& model) {
  if (model == "6Z482XB") return Tx(lang, "同步失败！该机型无此功能！", "Please don't try.");
  return Tx(lang, "同步失败！可能智能模块未就绪，请稍等片刻重试！", "Please try again later.");
}

std::string SceneProgressText(int lang, int scene) {
  if (scene == kPowerOnScene) return Tx(lang, "调用开机情景……", "Power on ");
  if (scene == kPowerOffScene) return Tx(lang, "调用关机情景……", "Power off");
  return Tx(lang, "载入情景中", "Loading scene...");
}

// ---------------------------------------------------------------------------------------

PlugWorkers::PlugWorkers(Device& dev, PlugTiming timing) : dev_(dev), timing_(timing) {}

PlugWorkers::~PlugWorkers() { Stop(); }

void PlugWorkers::Start(std::function<void(Device&, const PlugTiming&, StopSignal&)> body) {
  threads_.Start([this, body = std::move(body)](StopSignal& stop) { body(dev_, timing_, stop); });
}

void PlugWorkers::StartPlugRead() {
  Start([](Device& d, const PlugTiming& t, StopSignal& s) {
    SynchronizeReadZWAVEThreadProc(d, t, s);
  });
}

void PlugWorkers::StartPlugReset() { Start(&SynchronizeResetThreadProc); }

void PlugWorkers::StartScene(int scene) {
  Start(
      [scene](Device& d, const PlugTiming& t, StopSignal& s) { SceneThreadProc(d, scene, t, s); });
}

void PlugWorkers::Join() { threads_.Join(); }
void PlugWorkers::Stop() { threads_.Stop(); }
int PlugWorkers::Running() const { return threads_.Running(); }

}  // namespace rb482
