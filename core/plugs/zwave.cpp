// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plugs/zwave.h"

#include <algorithm>
#include <mutex>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "core/plugs/plug_model.h"

namespace rb482 {
namespace {

// Builds the Z-Wave frames and plug memory requests that go out, and applies the controller's
// incoming frames to the device state. The small senders check their numbers and return without
// the outcome, which arrives later through HandleZWaveFrame. That handler updates the node table
// and the plug mirror, raises the flags that waiting code polls (node_list_done, step_done) and
// posts an event to the view. Direct access to the node table and the mirror here is made under
// dev.model_mutex, which is released again before anything is sent or posted.
constexpr uint8_t kTypeRequest = 0x00;
constexpr uint8_t kResetCallback = 0x02;
constexpr uint8_t kInclusionAny = 0x01;
constexpr uint8_t kInclusionCallback = 0x30;
constexpr uint8_t kExclusionAny = 0x01;
constexpr uint8_t kExclusionCallback = 0x09;
constexpr uint8_t kModeStop = 0x05;
constexpr uint8_t kBasicClass = 0x20;
constexpr uint8_t kBasicSet = 0x01;
constexpr uint8_t kTxOptions = 0x25;
constexpr size_t kBitmapLengthAt = 6;  // node list answer: ..., bitmap length, bitmap
constexpr size_t kBitmapAt = 7;

int Frame(Device& dev, uint8_t function, std::initializer_list<uint8_t> data) {
  const std::vector<uint8_t> d(data);
  return SendZWaveFrame(dev, function, d);
}

// Without a view the event is dropped, but the state changes the handler made before it remain.
void PostEvent(Device& dev, uint8_t function, intptr_t lparam) {
  if (dev.view != nullptr) dev.view->Post(kMsgZWaveEvent, function, lparam);
}

// The offset goes out high byte first, so 300 becomes 1, 44; the -1 ends the argument list and is
// not sent. The result is true only so that callers can chain it after their range check: it does
// not say that the data has arrived.
bool ReadRange(Device& dev, size_t offset, size_t length) {
  SendCommand(dev, {+Cmd::kReadPlugMem, int(offset >> 8), int(offset & 0xFF), int(length), -1});
  return true;
}

// Sends what the mirror holds at this moment, so an edit has to be in dev.plugs before the call.
// The length travels in one byte, and offset + length must stay inside dev.plugs because nothing
// is checked here.
bool WriteRange(Device& dev, size_t offset, size_t length) {
  std::vector<uint8_t> payload{+Cmd::kWritePlugMem, uint8_t(offset >> 8), uint8_t(offset & 0xFF),
                               uint8_t(length)};
  {
    std::lock_guard lk(dev.model_mutex);
    payload.insert(payload.end(), dev.plugs.begin() + long(offset),
                   dev.plugs.begin() + long(offset + length));
  }
  // The channel byte in front on the network, as every command.
  if (dev.link.network_mode.load()) payload.insert(payload.begin(), kNetChannel);
  // Sent after the lock is released: this command waits for its answer, and holding the mutex
  // meanwhile would block everyone else who needs the model.
  SendPayload(dev, payload, true);
  return true;
}

// Decodes the whole bitmap into a local table first, then applies it in one locked step, so no
// reader holding the mutex sees half a list. A frame too short for a bitmap counts as an empty
// list and clears every node.
void HandleNodeList(Device& dev, std::span<const uint8_t> f) {
  // f: SOF, length, type, 0x02, version, capabilities, bitmap length, bitmap, ..., checksum.
  std::array<bool, kNodeTableSize> present{};
  if (f.size() > kBitmapAt) {
    const size_t end = f.size() - 1;  // the checksum is no bitmap byte
    // The length byte comes from the frame and may claim more than arrived. In a frame of 37 bytes
    // the checksum is at 36, so at most 36 - 7 = 29 bitmap bytes are read.
    const size_t bytes = std::min<size_t>(f[kBitmapLengthAt], end - kBitmapAt);
    for (size_t i = 0; i < bytes; ++i) {
      for (size_t j = 0; j < 8; ++j) {
        // Bit 0 of the first byte is node 1, as there is no node 0; byte 1, bit 2 gives 8 + 2 + 1
        // = 11.
        const size_t n = 8 * i + j + 1;
        if (n < kNodeTableSize && (f[kBitmapAt + i] >> j & 1)) present[n] = true;
      }
    }
  }
  {
    std::lock_guard lk(dev.model_mutex);
    for (size_t n = 0; n < kNodeTableSize; ++n) {
      // Id 0 marks an absent node. A node that is still present keeps its last known value.
      dev.plug.nodes[n].id = present[n] ? uint8_t(n) : 0;
      if (!present[n]) dev.plug.nodes[n].value = 0;
    }
  }
  // Set last, so that a waiter who sees the flag finds the new table already in place.
  dev.plug.node_list_done = true;
}

}  // namespace

int RequestNodeList(Device& dev) { return Frame(dev, kFnInitData, {}); }
int ResetController(Device& dev) { return Frame(dev, kFnSetDefault, {kResetCallback}); }
int StartInclusion(Device& dev) {
  return Frame(dev, kFnAddNode, {kInclusionAny, kInclusionCallback});
}
int StartExclusion(Device& dev) {
  return Frame(dev, kFnRemoveNode, {kExclusionAny, kExclusionCallback});
}
int StopExclusion(Device& dev) { return Frame(dev, kFnRemoveNode, {kModeStop}); }
int AbortOperation(Device& dev, uint8_t function) {
  return Frame(dev, function, {kModeStop, 0x00});
}

bool SetNodeValue(Device& dev, int node, uint8_t value) {
  // 224..254 would learn keys 32..62, which no key file holds; 255 is "on".
  if (!ValidNode(node) || (value >= kValueLearnBase + kLearnKeys && value != kValueOn))
    return false;
  // Stored before the frame goes out: a node report also writes this value, and storing afterwards
  // could overwrite a newer report with the requested value.
  SetNodeValueMirror(dev, node, value);
  // The 0x03 counts the three command bytes after it: class, command and value. The callback id
  // later tells HandleZWaveFrame whether the transmit callback alone completes the step.
  Frame(dev, kFnSendData,
        {uint8_t(node), 0x03, kBasicClass, kBasicSet, value, kTxOptions, CallbackIdFor(value)});
  return true;
}

bool LearnKey(Device& dev, int node, int key) {
  // Checked before the narrowing cast: key 63 would give 192 + 63 = 255, which SetNodeValue
  // accepts as "on".
  if (key < 0 || key >= kLearnKeys) return false;
  return SetNodeValue(dev, node, uint8_t(kValueLearnBase + key));
}

bool EmitKey(Device& dev, int node, int key) {
  // Key 64 would give 128 + 64 = 192, the value that learns key 0, so the range has to be refused
  // here.
  if (key < 0 || key >= kEmitKeys) return false;
  return SetNodeValue(dev, node, uint8_t(kValueEmitBase + key));
}

bool ReadNodeRecord(Device& dev, int node) {
  return ValidNode(node) && ReadRange(dev, NodeRecordOffset(node), kPlugRecordSize);
}
bool ReadSceneRecord(Device& dev, int scene) {
  return ValidScene(scene) && ReadRange(dev, SceneOffset(scene), kSceneSize);
}
bool WriteNodeRecord(Device& dev, int node) {
  return ValidNode(node) && WriteRange(dev, NodeRecordOffset(node), kPlugRecordSize);
}
bool WriteSceneRecord(Device& dev, int scene) {
  return ValidScene(scene) && WriteRange(dev, SceneOffset(scene), kSceneSize);
}

void HandleZWaveFrame(Device& dev, std::span<const uint8_t> f) {
  // The shortest frame is SOF, length, type, function and checksum; anything less would make the
  // size - 5 below wrap around.
  if (f.size() < 5) return;
  const uint8_t type = f[2];
  const uint8_t function = f[3];
  // Parameters from byte 4 to the one before the checksum.
  const std::span<const uint8_t> p = f.subspan(4, f.size() - 5);
  // A missing parameter reads as 0 instead of running past the frame, so a truncated add or remove
  // frame is seen as status 0 or node 0.
  auto at = [&](size_t i) -> uint8_t { return i < p.size() ? p[i] : 0; };
  switch (function) {
    case kFnInitData:
      HandleNodeList(dev, f);
      break;
    case kFnNodeReport: {
      // rx status, source node, command length, command; the value is its last byte.
      const uint8_t node = at(1), len = at(2);
      // With a command length of 3 the value is p[5], so p must hold at least 6 bytes; an empty
      // command has no value to take.
      if (len == 0 || p.size() < 3u + len) break;
      const uint8_t value = p[2 + len];
      SetNodeValueMirror(dev, node, value);
      dev.plug.step_done = true;
      PostEvent(dev, function, intptr_t(node) << 16 | value);
      break;
    }
    case kFnSendData: {
      // The immediate response (type 0x01) only says the frame was taken; the callback
      // (a request) carries the callback id and the transmit status.
      if (type != kTypeRequest || p.size() < 2) break;
      const uint8_t callback = at(0), status = at(1);
      // Other statuses neither complete the step nor reach the view, so a waiter runs on until its
      // own time limit.
      if (status > 1) break;
      dev.plug.send_status = status;
      // Status 0 completes a plain value at once. A key emit or learn (callback 0x44, for example
      // value 130) stays open after status 0 until the node report arrives, while status 1 ends
      // either kind.
      if (status == 1 || callback != kCallbackKey) dev.plug.step_done = true;
      PostEvent(dev, function, intptr_t(callback) << 16 | status);
      break;
    }
    case kFnSetDefault:
      dev.plug.step_done = true;
      PostEvent(dev, function, 0);
      break;
    case kFnAddNode: {
      const uint8_t status = at(1), node = at(2);
      if (status == kAddStatusDone) {
        if (ValidPlug(node)) {
          std::lock_guard lk(dev.model_mutex);
          // The record prepared in pending becomes the new node's record, in the mirror only;
          // WriteNodeRecord is what sends it to the plug memory.
          std::copy(dev.plug.pending.begin(), dev.plug.pending.end(),
                    dev.plugs.begin() + long(NodeRecordOffset(node)));
          dev.plug.nodes[node].id = node;
        }
        PostEvent(dev, function, intptr_t(node) << 16 | status);
      } else if (status == kAddStatusReady || status == kAddStatusFound ||
                 status == kStatusFailed) {
        PostEvent(dev, function, status);
      }
      break;
    }
    case kFnRemoveNode: {
      const uint8_t status = at(1), node = at(2);
      if (status == kRemoveStatusDone) {
        DebugOut("REMOVE ID= %d\n", int(node));
        if (ValidPlug(node)) {
          std::lock_guard lk(dev.model_mutex);
          // Clears the node table entry only; the node's record in dev.plugs stays as it was.
          dev.plug.nodes[node] = {};
        }
        PostEvent(dev, function, intptr_t(node) << 16 | status);
      } else {
        // Unlike inclusion, which passes on selected statuses, every other removal status is
        // posted.
        PostEvent(dev, function, status);
      }
      break;
    }
    default:
      break;
  }
}

// The handler keeps a reference to dev, so it must not be called after dev is gone. Changing the
// hook while a received frame is being passed through it would be a race, which is why no link may
// be open.
void InstallZWaveHook(Device& dev) {
  dev.hooks.zwave_frame = [&dev](std::span<const uint8_t> frame) { HandleZWaveFrame(dev, frame); };
}

void UninstallZWaveHook(Device& dev) { dev.hooks.zwave_frame = nullptr; }

}  // namespace rb482
