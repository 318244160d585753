// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone inputs of the music page (volume, noise gate, routing to microphone channel
// A or B), its modes, and the input stream format text of the status record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/link/device.h"
#include "core/model/param_model.h"

namespace rb482 {

inline constexpr int kMicInputs = 4;  // microphones 1..4 (index 0..3)
inline constexpr int kMicLevelMin = 0;
inline constexpr int kMicLevelMax = 100;

// Music page modes.
enum MusicMode : int { kModeMicA = 0, kModeMicB = 1, kModeMusic = 2 };
inline constexpr int kMusicModeCount = 3;
constexpr int MusicModeOf(int sub) { return sub >= kModeMicA && sub <= kModeMusic ? sub : 0; }
// The microphone channel whose effects the mode edits: A in mode 0, B in modes 1 and 2.
constexpr int EffectChannelOf(int mode) { return mode == kModeMicA ? 0 : 1; }

// Module 1 parameters of microphone `mic` (0..3).
constexpr uint8_t MicVolumeParam(int mic) { return uint8_t(4 + mic); }
constexpr uint8_t MicGateParam(int mic) { return uint8_t(8 + mic); }
constexpr uint8_t MicRouteAParam(int mic) { return uint8_t(51 + mic); }
constexpr uint8_t MicRouteBParam(int mic) { return uint8_t(95 + mic); }

int MicVolume(const ParamModel& m, int mic);
int MicGate(const ParamModel& m, int mic);
// "CH A" when the channel A routing parameter is non-zero.
bool MicRoutedToA(const ParamModel& m, int mic);
// Clamped to 0..100, written with SetDspParameter; returns the value written.
int WriteMicVolume(Device& dev, int mic, int value);
int WriteMicGate(Device& dev, int mic, int value);
// "CH A": 100 to 50 + n and 0 to 94 + n (n = mic + 1); "CH B" the other way round.
void WriteMicRouting(Device& dev, int mic, bool to_a);

// Microphones 3 and 4 exist only on the "GW58" (compared without regard to case).
bool HasFourMics(const std::string& model);

// The input stream format text of status byte 7 (low four bits); nothing for 9..15, which
// leave the shown text as it was.
std::optional<std::string> StreamFormatText(uint8_t status_byte7);

}  // namespace rb482
