// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/volume_limits.h"

#include "core/model/texts.h"

namespace rb482 {

namespace {

// Answers questions about the five levels from one table, looked up by index, so the rows must
// stay in the order of the kLevel constants. FindLevel turns a key into that index, and its -1
// must be ruled out first because the other functions index the table unchecked. LimitLevel takes
// its maximum from LevelMaximum, which reads it from the settings record the caller passes in.
constexpr LevelControl kLevels[kLevelCount] = {
    {"mic", 1, 14, 15, "话筒音量:", "Mic    Vol: ", true, false, true},
    {"effect", 1, 16, 17, "效果总音量:", "Effect    Vol:", false, false, false},
    {"reverb", 3, 24, 25, "混响音量:  ", "Reverb Vol:", false, false, true},
    {"echo", 2, 28, 29, "回声音量:", "Echo Vol:", false, false, true},
    {"music", 4, 34, 35, "音乐音量:", "Music Vol:", false, true, true},
};

}  // namespace

const LevelControl& Level(int index) { return kLevels[index]; }

int FindLevel(const std::string& key) {
  for (int i = 0; i < kLevelCount; ++i) {
    if (key == kLevels[i].key) return i;
  }
  return -1;
}

std::string LevelCaption(int lang, int index, int value) {
  const LevelControl& l = kLevels[index];
  return Format("%s%3d", Tx(lang, l.zh, l.en), value);
}

std::string GateCaption(int lang, int value) {
  return lang == kEnglish ? Format("%s%7d", "Noisegate:", value)
                          : Format("%s%3d", "音乐噪声门:", value);
}

std::string PitchCaption(int lang, int pitch) {
  // The plus flag writes a sign for zero and above too: 3 reads "+3" and 0 reads "+0".
  return Format("%s%+-d", Tx(lang, "音乐变调:", "Music Pitch:"), pitch);
}

int LevelMaximum(int index, const std::array<uint8_t, kSettingsSize>& received) {
  const LevelControl& l = kLevels[index];
  if (l.limited_mic) return received[kSettingsMicMax];
  if (l.limited_music) return received[kSettingsMusicMax];
  return kLevelMax;
}

LimitedLevel LimitLevel(int index, int value, const std::array<uint8_t, kSettingsSize>& received) {
  const LevelControl& l = kLevels[index];
  // Levels without a limit flag return unchanged, whatever the value, so keeping them within
  // kLevelMin..kLevelMax is up to the caller.
  if (!l.limited_mic && !l.limited_music) return {value, false};
  const int max = LevelMaximum(index, received);
  // With a received maximum of 60, 75 becomes {60, true}, while 60 itself stays {60, false}.
  if (value > max) return {max, true};
  return {value, false};
}

std::string LevelLimitText(int lang, int index) {
  // The English text is the same for both limits; the program has always shown it so.
  return Tx(lang, kLevels[index].limited_mic ? "不能超过最大话筒音量!" : "不能超过最大音乐音量!",
            "Mic vol can't over max value!");
}

std::string MutedLevelText(int lang) { return Tx(lang, "当前是静音状态", "vol is mute"); }

bool LevelMuted(const ParamModel& param, int index) {
  const LevelControl& l = kLevels[index];
  return DecodedInt(param, l.module, l.mute_param) == 0;
}

}  // namespace rb482
