// SPDX-License-Identifier: GPL-3.0-or-later
// The Z-Wave side of the smart plugs: the Serial API frames sent through the processor's
// tunnel (never waiting), the plug memory commands 0x13 / 0x14 (stop-and-wait), and the
// handler of every frame the plug controller sends back.
//
// For the plug dialogs:
// - InstallZWaveHook(dev) once, before the link opens (next to InstallReadBackHook); without it
//   received frames are acknowledged but change nothing.
// - Every frame handled posts message 3024 (kMsgZWaveEvent) to the view, wParam = function id:
//     0x04 node report:        lParam = node << 16 | value (the learning statuses 2..7)
//     0x13 send callback:      lParam = callback id << 16 | status (status 0 or 1 only;
//                              callback 0x43 plain value, 0x44 a key emit or learn)
//     0x42 controller reset:   lParam = 0
//     0x4A inclusion:          lParam = status 1, 2, 7, or node << 16 | 5 when included
//     0x4B exclusion:          lParam = status, or node << 16 | 6 when removed
//   The add / remove handshake reacts to 0x4A / 0x4B through OnHandshakeEvent
//   (plug_handshake.h); the remote learning page reads 0x04 with KeyReportText.
// - Switch / voltage dialogs: SetNodeValue(dev, node, 255 or 0 / 0..99); the wait dialog's
//   cancel or time-out calls AbortOperation(dev, kFnSendData).
#pragma once

#include <cstdint>
#include <span>

#include "core/link/device.h"

namespace rb482 {

// Serial API function ids.
inline constexpr uint8_t kFnInitData = 0x02;  // node list
inline constexpr uint8_t kFnNodeReport = 0x04;
inline constexpr uint8_t kFnSendData = 0x13;
inline constexpr uint8_t kFnSetDefault = 0x42;
inline constexpr uint8_t kFnAddNode = 0x4A;
inline constexpr uint8_t kFnRemoveNode = 0x4B;

inline constexpr uint8_t kCallbackValue = 0x43;  // values 0..127 and 255
inline constexpr uint8_t kCallbackKey = 0x44;    // values 128..254: completes on the report

inline constexpr uint8_t kAddStatusReady = 1;
inline constexpr uint8_t kAddStatusFound = 2;
inline constexpr uint8_t kAddStatusDone = 5;
inline constexpr uint8_t kRemoveStatusDone = 6;
inline constexpr uint8_t kStatusFailed = 7;

// The callback id the set-value frame carries for a value.
constexpr uint8_t CallbackIdFor(uint8_t value) {
  return value >= 0x80 && value <= 0xFE ? kCallbackKey : kCallbackValue;
}

// Frames. Each returns what SendPayload returned.
int RequestNodeList(Device& dev);                   // 0x02
int ResetController(Device& dev);                   // 0x42 0x02
int StartInclusion(Device& dev);                    // 0x4A 0x01 0x30
int StartExclusion(Device& dev);                    // 0x4B 0x01 0x09
int StopExclusion(Device& dev);                     // 0x4B 0x05
int AbortOperation(Device& dev, uint8_t function);  // function 0x05 0x00
// 0x13, node, 0x03, 0x20, 0x01, value, 0x25, callback id. Stores the value in the node
// table. False (nothing sent) for a node outside 1..232 and for the values 224..254, which
// would learn a key beyond the 32 of a key file.
bool SetNodeValue(Device& dev, int node, uint8_t value);
// 192 + key; false (nothing sent) unless key is 0..31 and the node valid.
bool LearnKey(Device& dev, int node, int key);
// 128 + key; false (nothing sent) unless key is 0..63 and the node valid.
bool EmitKey(Device& dev, int node, int key);

// Plug memory: 0x14 offset high, offset low, length (the answer lands in the mirror) and
// 0x13 offset high, offset low, length, data from the mirror. False for a bad node / scene.
bool ReadNodeRecord(Device& dev, int node);
bool ReadSceneRecord(Device& dev, int scene);
bool WriteNodeRecord(Device& dev, int node);
bool WriteSceneRecord(Device& dev, int scene);

// One acknowledged frame from the controller (SOF first, checksum already verified).
void HandleZWaveFrame(Device& dev, std::span<const uint8_t> frame);
// Points dev.hooks.zwave_frame at HandleZWaveFrame. Call while no link is open.
void InstallZWaveHook(Device& dev);
void UninstallZWaveHook(Device& dev);

}  // namespace rb482
