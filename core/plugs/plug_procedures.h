// SPDX-License-Identifier: GPL-3.0-or-later
// The plug procedures on worker threads: the plug read ("SynchronizeReadZWAVEThreadProc"),
// the controller reset ("SynchronizeResetThreadProc") and the scene run ("ZWAVE_LoadMode").
// Every wait is a poll of the times below, and ends early when the owner stops the workers
// or the link goes down.
//
// For the plug dialogs: own one PlugWorkers per Device (destroyed after the link closed),
// InstallZWaveHook (zwave.h) before the link opens, then
// - 200 ms after the smart plug dialog opens, when connected and !dev.plug.data_valid:
//   StartPlugRead() with the progress text "同步插座数据，请稍等……"; it ends with message
//   3025 (kMsgPlugProgress) wParam 8 (sent after a good read, posted when no node list came);
//   then refresh the pages, and when dev.plug.data_valid is still clear show
//   PlugReadFailedText(lang, model);
// - "ZWAVE复位" / the settings dialog's clear button: StartPlugReset() (the plug dialog also
//   calls PlugKeyFiles::DeleteAllKeyFiles); ends with 3025 wParam 8;
// - scene buttons and "测试当前情景": StartScene(s) with SceneProgressText(lang, s); it posts
//   3025 wParam 1 lParam 0 at the start and wParam 1 lParam 1 at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/link/device.h"
#include "core/link/sync.h"
#include "core/link/worker_threads.h"

namespace rb482 {

inline constexpr intptr_t kPlugProgressScene = 1;  // 3025 wParam: lParam 0 start, 1 end
inline constexpr intptr_t kPlugProgressRead = 8;   // 3025 wParam: plug read or reset ended

struct PlugTiming {
  std::chrono::milliseconds node_list_poll{30};
  int node_list_polls = 200;                  // 6 s without a node list: no plug data
  std::chrono::milliseconds before_read{30};  // node list in, before "ZWAVE_ReadAll"
  std::chrono::milliseconds before_scenes{50};
  std::chrono::milliseconds settle{100};  // before the end message
  std::chrono::milliseconds reset_poll{10};
  int reset_polls = 600;
  std::chrono::milliseconds step_poll{10};
  int step_polls = 600;  // 6 s for one scene step
  std::chrono::milliseconds after_step{20};
  std::chrono::milliseconds second{1000};  // one second of a delay step
  // The memory answers may come after the last request went out (queued on the network):
  // they are waited for while they keep coming, giving up after this long without one.
  std::chrono::milliseconds answer_stall{2000};
};

// What a scene run did, step by step.
struct SceneRunReport {
  int sent = 0;       // set-value frames sent
  int completed = 0;  // of those, completed within the step time
  int timed_out = 0;
  int skipped_absent = 0;
  int skipped_hdmi = 0;
  int refused = 0;  // values 224..254: a learn of a key no key file holds
  int delay_seconds = 0;
  bool stopped = false;  // the link went down or the owner stopped the run
};

// The thread bodies, runnable on any thread. The read returns dev.plug.data_valid.
bool SynchronizeReadZWAVEThreadProc(Device& dev, const PlugTiming& t, StopSignal& stop);
void SynchronizeResetThreadProc(Device& dev, const PlugTiming& t, StopSignal& stop);
// "ZWAVE_LoadMode": runs the scene's 28 steps from the mirror (no messages).
SceneRunReport RunScene(Device& dev, int scene, const PlugTiming& t, StopSignal& stop);
// The scene thread: 3025/1/0, RunScene, 3025/1/1.
SceneRunReport SceneThreadProc(Device& dev, int scene, const PlugTiming& t, StopSignal& stop);

// Waits for the node list answer (a request must have gone out): true when it came.
bool WaitForNodeList(Device& dev, const PlugTiming& t, StopSignal& stop);
// Waits for the current step to complete (10 ms polls, at most 600): true when it did.
bool WaitForStep(Device& dev, const PlugTiming& t, StopSignal& stop);

// Texts of the dialogs around the procedures.
std::string PlugReadFailedText(int lang, const std::string& model);
std::string SceneProgressText(int lang, int scene);

// Owns the plug worker threads so that none outlives the device.
class PlugWorkers {
 public:
  explicit PlugWorkers(Device& dev, PlugTiming timing = {});
  ~PlugWorkers();
  PlugWorkers(const PlugWorkers&) = delete;
  PlugWorkers& operator=(const PlugWorkers&) = delete;

  void StartPlugRead();
  void StartPlugReset();
  void StartScene(int scene);
  void Join();
  // Interrupts every wait, then joins.
  void Stop();
  int Running() const;

 private:
  void Start(std::function<void(Device&, const PlugTiming&, StopSignal&)> body);

  Device& dev_;
  const PlugTiming timing_;
  WorkerThreads threads_;
};

}  // namespace rb482
