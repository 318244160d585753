// SPDX-License-Identifier: GPL-3.0-or-later
// The one aggregate of shared state: link, memory mirror, identity, status, settings,
// remote data and plug memory. The program owns one; every test makes a fresh one.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/link/ack_event.h"
#include "core/link/read_record.h"
#include "core/link/stop_signal.h"
#include "core/link/transport.h"
#include "core/link/view_sink.h"
#include "core/model/identity.h"
#include "core/model/param_model.h"

namespace rb482 {

inline constexpr size_t kSettingsSize = 14;
inline constexpr size_t kSettingsMicMax = 5;    // maximum microphone volume
inline constexpr size_t kSettingsMusicMax = 6;  // maximum music volume
inline constexpr size_t kRemoteSize = 30;
inline constexpr size_t kPlugMemorySize = 6860;
inline constexpr size_t kPlugRecordSize = 28;
inline constexpr size_t kPlugRecordArea = 6524;  // addresses 0..6523
inline constexpr size_t kSceneSize = 56;
inline constexpr size_t kNodeTableSize = 233;  // entries 0..232; node 1 is the controller

// The program's side of the smart plugs, next to the plug memory mirror (`Device::plugs`).
// The arrays are guarded by the model mutex; the flags are shared with the receive thread.
struct PlugState {
  struct Node {
    uint8_t id = 0;     // n when node n is in the controller's node list, 0 otherwise
    uint8_t value = 0;  // the last value sent to or reported by the node
  };
  std::array<Node, kNodeTableSize> nodes{};
  std::array<uint8_t, kPlugRecordSize> pending{};  // given to the next node included
  std::atomic<bool> data_valid{false};
  std::atomic<bool> include_after_exclude{false};
  std::atomic<bool> node_list_done{false};
  std::atomic<bool> step_done{false};
  std::atomic<int> send_status{-1};         // transmit status of the last send callback (0 / 1)
  std::atomic<uint32_t> memory_answers{0};  // 0x14 answers received, counted by the dispatcher
  // Between acknowledging a received frame and handling it.
  std::atomic<int> handle_delay_ms{20};
};

struct LinkState {
  std::atomic<bool> network_mode{false};
  std::atomic<bool> connected{false};
  std::atomic<bool> synchronised{true};
  std::atomic<bool> read_thread_end{false};  // g_bReadThreadEnd
  std::atomic<bool> status_polling{false};
  std::atomic<bool> settings_changed{false};
  // While set, a queued network write replaces a pending one with the same key; cleared only
  // around writes to the same parameters whose order matters.
  std::atomic<bool> coalescing{true};
  AckEvent ack;
  // Answer bookkeeping. Commands that the processor answers (stop-and-wait sends and queued
  // writes; not the tunnel or heartbeats) go out one at a time, each after the answer to the
  // one before or its time-out, so only an answer to the latest command written counts
  // (`AnswersCommand`): a stray frame or a late answer to an earlier command confirms nothing.
  // `awaited` numbers the commands written, `answered_seq` is the number of the latest one
  // answered, `unanswered` counts commands followed by another before any answer came.
  std::atomic<uint64_t> awaited{0};
  std::atomic<uint64_t> answered_seq{0};
  std::atomic<uint64_t> unanswered{0};
  // `command`: the payload written, without the channel byte.
  void NoteCommandWritten(std::span<const uint8_t> command);
  // True when `answer` (code first, no channel byte) answers the latest command written.
  bool AnswersLatest(std::span<const uint8_t> answer);
  // The same, and the answer is counted then and the waiters of WaitFor are woken.
  bool NoteAnswer(std::span<const uint8_t> answer);
  // Wakes the waiters of WaitFor: something they may look at changed (a plug frame was
  // handled, the link went down).
  void Notify();
  // Everything waiting for the processor gives up: the acknowledgement event lets every wait
  // through and WaitFor's waiters look at the link again.
  void AbortWaits();
  // Waits until `done()` holds, `until` passes or the link goes down; woken by every
  // counted answer and every Notify. True when done() held. `stop`, when given, ends the
  // wait too (looked at every few milliseconds).
  bool WaitFor(const std::function<bool()>& done, std::chrono::steady_clock::time_point until,
               const StopSignal* stop = nullptr);
  std::mutex lock;  // around every transport write and its debug dump
  std::atomic<Transport*> transport{nullptr};

 private:
  std::mutex answer_mu_;  // the command awaited and the waiters of WaitFor
  std::condition_variable answer_cv_;
  std::array<uint8_t, 4> awaited_command_{};
  size_t awaited_size_ = 0;
};

struct SettingsRecords {
  std::array<uint8_t, kSettingsSize> received{};
  std::array<uint8_t, kSettingsSize> working{};
};

// Hooks that later layers fill in: the delayed read-back after a mode load (0x05, 0x06)
// and the Z-Wave frame handler, given each received Serial API data frame whose checksum is
// right (SOF first, exactly length + 2 bytes), after it has been acknowledged.
struct DeviceHooks {
  std::function<void()> start_read_back;
  // Whether the body of a mode file (a whole block) holds only what the editor could have
  // made: "" when it does, otherwise the refusal naming the first bad record in the language.
  // Filled in by the program from the parameter catalogue; without it bodies are not checked.
  std::function<std::string(std::span<const uint8_t> block, int lang)> mode_body_refusal;
  std::function<void(std::span<const uint8_t> frame)> zwave_frame;
};

struct Device {
  Device();

  LinkState link;

  // Guards everything below it that the receive thread writes: held for short copies only.
  mutable std::mutex model_mutex;
  ParamModel param;
  Identity identity;
  StatusRecord status{};
  ReadRecord read;  // what the last full read received
  // Set when the last full read missed parts, so the image holds defaults where the
  // processor's values did not arrive; cleared by a complete read and by loading a mode file.
  bool image_incomplete = false;
  // The block pieces of the last full write that the processor did not acknowledge, also
  // after one more try each (empty when it took the whole block).
  std::vector<size_t> write_missing;
  SettingsRecords settings;
  std::array<uint8_t, kRemoteSize> remote{};
  std::array<uint8_t, kPlugMemorySize> plugs{};
  PlugState plug;

  std::atomic<int> current_mode{0};
  std::atomic<int> designated_mode{-1};
  std::atomic<bool> error_shown{false};
  std::atomic<int> language{0};

  ViewSink* view = nullptr;
  DeviceHooks hooks;
};

}  // namespace rb482
