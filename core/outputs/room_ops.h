// SPDX-License-Identifier: GPL-3.0-or-later
// The surround and room location page's operations: the level correction of each speaker
// from its distance to the listener, the room block and the locating signal.
//
//   const float g = DistanceLevel(room.listener_x, room.listener_y, x, y);
//   SetSpeakerLevel(dev, k, g);   // k = 0..7 in the order L, CEN, R, SBL, SUB, SBR, SL, SR
//   SendRoomBlock(dev);           // after changing dev.param.decoded.room
//   SetLocate(dev, role);         // kLocateNone stops the locating signal
#pragma once

#include <array>
#include <cstdint>

#include "core/link/device.h"

namespace rb482 {

inline constexpr int kSpeakerCount = 8;
inline constexpr int kLocateNone = 8;
inline constexpr float kRoomMinSize = 1.0f;
inline constexpr float kRoomMaxSize = 10.0f;

// The output role of speaker k (L, CEN, R, SBL, SUB, SBR, SL, SR).
int SpeakerRole(int speaker);
// The first output (lowest index) whose role parameter (module n + 5, 16) is `role`; -1 when
// none has it.
int OutputForRole(const Device& dev, int role);

// 3 - 3 d dB, d the distance in metres between listener and speaker.
float DistanceLevel(float listener_x, float listener_y, float speaker_x, float speaker_y);
// The six words of the distance filter (parameter 29) for a correction of g dB.
std::array<uint32_t, 6> DistanceFilterWords(float g_db);

// Stores g at 1750 + 4n for the output n that feeds speaker k, sends the 32-byte level block
// and parameter 29 of that output. False, and nothing sent, when no output has the role.
bool SetSpeakerLevel(Device& dev, int speaker, float g_db);
// Level 0 dB for output n (block entry and parameter 29), whatever its role.
void SetOutputDistanceLevel(Device& dev, int output, float g_db);
// Encodes the decoded room into the image and sends the 20-byte room block.
void SendRoomBlock(Device& dev);
// The locating signal on the speaker of `role` (kLocateNone: off): image byte 1806 and
// (4, 60).
void SetLocate(Device& dev, int role);
// The whole-room reset: every output's correction 0 dB, the default room, sent.
void ResetRoom(Device& dev);

}  // namespace rb482
