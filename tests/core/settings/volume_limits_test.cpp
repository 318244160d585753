// SPDX-License-Identifier: GPL-3.0-or-later
// The level limits the ribbon and the command line share.
#include "core/settings/volume_limits.h"

#include <gtest/gtest.h>

#include "core/model/texts.h"

namespace rb482 {
namespace {

// Checks that LimitLevel cuts the mic and music levels to the maxima in the received settings
// record, leaves echo and effect as they are, and reports whether it cut anything.
TEST(VolumeLimits, MicAndMusicFollowTheReceivedMaxima) {
  std::array<uint8_t, kSettingsSize> received{};
  received[kSettingsMicMax] = 80;
  received[kSettingsMusicMax] = 60;
  // The limit is inclusive: with a mic maximum of 80, 90 becomes 80 and counts as lowered, while
  // 80 passes unchanged.
  struct Case {
    int index, value, expect;
    bool lowered;
  } const kCases[] = {
      {kLevelMic, 90, 80, true},   {kLevelMic, 80, 80, false},    {kLevelMusic, 61, 60, true},
      {kLevelEcho, 99, 99, false}, {kLevelEffect, 90, 90, false},
  };
  for (const Case& c : kCases) {
    const LimitedLevel l = LimitLevel(c.index, c.value, received);
    EXPECT_EQ(l.value, c.expect) << c.index << " " << c.value;
    EXPECT_EQ(l.lowered, c.lowered) << c.index << " " << c.value;
  }
  EXPECT_EQ(LevelLimitText(kEnglish, kLevelMusic), "Mic vol can't over max value!");
  EXPECT_EQ(LevelLimitText(kChinese, kLevelMusic), "不能超过最大音乐音量!");
}

}  // namespace
}  // namespace rb482
