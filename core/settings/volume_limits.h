// SPDX-License-Identifier: GPL-3.0-or-later
// The volume controls' rules, shared by the ribbon and the command line: the five levels
// with their mute parameters, the music noise gate and pitch, their ranges, the maximum
// volumes of the received machine settings record and the texts that explain a limit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/link/device.h"

namespace rb482 {

inline constexpr int kLevelCount = 5;  // microphone, effect, reverb, echo, music
inline constexpr int kLevelMic = 0, kLevelEffect = 1, kLevelReverb = 2, kLevelEcho = 3,
                     kLevelMusic = 4;

// The DSP parameters behind the level controls.
struct LevelControl {
  const char* key;  // "mic", "effect", "reverb", "echo", "music"
  uint8_t module;
  uint8_t param;
  uint8_t mute_param;
  const char* zh;  // caption text, formatted "%s%3d"
  const char* en;
  bool limited_mic;    // clamped to the maximum microphone volume
  bool limited_music;  // clamped to the maximum music volume
  bool warns_muted;    // "vol is mute" when moved while muted
};
const LevelControl& Level(int index);  // 0 mic, 1 effect, 2 reverb, 3 echo, 4 music
// The level index for a key ("mic" .. "music"), or -1.
int FindLevel(const std::string& key);

inline constexpr int kLevelMin = 0, kLevelMax = 99;
inline constexpr int kGateMin = 0, kGateMax = 100;
inline constexpr uint8_t kGateModule = 4, kGateParam = 44;
inline constexpr uint8_t kPitchModule = 4, kPitchParam = 43;
inline constexpr int kPitchMin = -5, kPitchMax = 5;
// The decoded mute parameter of a channel that is not muted.
inline constexpr int kUnmutedValue = 100;

// The caption texts, as the controls show them.
std::string LevelCaption(int lang, int index, int value);
std::string GateCaption(int lang, int value);
std::string PitchCaption(int lang, int pitch);

// The highest value a level may take: the maximum microphone or music volume of the
// received settings record for those two, kLevelMax for the others.
int LevelMaximum(int index, const std::array<uint8_t, kSettingsSize>& received);

// A level value after the limit: `lowered` when it was above the maximum.
struct LimitedLevel {
  int value;
  bool lowered;
};
LimitedLevel LimitLevel(int index, int value, const std::array<uint8_t, kSettingsSize>& received);
// The message shown when a level was lowered to its maximum.
std::string LevelLimitText(int lang, int index);
// The message shown when a muted channel's level is moved.
std::string MutedLevelText(int lang);

// A channel counts as muted when its decoded mute parameter is 0. Takes no lock.
bool LevelMuted(const ParamModel& param, int index);
// The value a mute change sends.
inline int MuteValue(bool mute) { return mute ? 0 : kUnmutedValue; }
// The one word (4, 43) carries: pitch + 5.
inline uint32_t PitchWord(int pitch) { return uint32_t(pitch - kPitchMin); }

}  // namespace rb482
