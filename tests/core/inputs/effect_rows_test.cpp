// SPDX-License-Identifier: GPL-3.0-or-later
// The effect parameter list: value texts, what each row sends for each channel, and the
// frequency shift words.
#include "core/inputs/effect_rows.h"

#include <gtest/gtest.h>

#include "core/inputs/input_eq.h"
#include "core/inputs/mic_inputs.h"
#include "core/link/senders.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

using testing_support::LinkedDevice;
using Strings = std::vector<std::string>;

// The default block has to be built first, since decoding reads it to fill the values that the
// rows show. Neither step touches the link, so Sent() starts empty.
struct Fresh : LinkedDevice {
  Fresh() {
    BuildDefaultBlock(dev.param);
    DecodeDeviceBlock(dev.param);
  }
};

// Reverb time runs linearly from 40 ms at 0 to 5000 ms at 100: 56 gives 40 + 56 * 49.6 = 2817.6,
// shown as 2818ms. Shift values 0 and 1 both read as off.
TEST(EffectRows, TextsOfTheRows) {
  struct Case {
    int row;
    int value;
    int lang;
    const char* text;
  };
  const Case cases[] = {
      {kRowReverbLevel, 12, kEnglish, "12%"},   {kRowReverbPredelay, 2, kEnglish, "2ms"},
      {kRowReverbTime, 0, kEnglish, "40ms"},    {kRowReverbTime, 100, kEnglish, "5000ms"},
      {kRowReverbTime, 56, kEnglish, "2818ms"}, {kRowEchoTime, 247, kChinese, "247ms"},
      {kRowShiftFrequency, 1, kEnglish, "Off"}, {kRowShiftFrequency, 0, kChinese, "关闭"},
      {kRowShiftFrequency, 2, kEnglish, "2Hz"}, {kRowEchoVolDecay, 50, kChinese, "50%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectRowText(c.row, c.value, c.lang), c.text) << c.row << " " << c.value;
  }
}

TEST(EffectRows, DefaultValuesOfBothChannels) {
  Fresh f;
  // Indexed by row number, so the order must follow the row constants. The last entry, 5, is the
  // default frequency shift that ShiftWordsAndTheirReadBack meets again on channel A.
  const int expect[kEffectRowCount] = {12, 2, 56, 65, 2, 247, 88, 50, 5};
  for (int ch : {kMicChannelA, kMicChannelB}) {
    for (int r = 0; r < kEffectRowCount; ++r) {
      EXPECT_EQ(EffectRowValue(f.dev.param, ch, r), expect[r]) << ch << " row " << r;
    }
  }
}

// A write is 09, two bytes of module, the parameter, a count of 1 and a 32-bit word. The channels
// use different parameters of the same module: the reverb level is 0x08 for A and 0x14 for B.
// Times become samples, 247 ms * 48 = 11856 = 0x2E50. The shift step is an angle per sample: 2 Hz
// gives 2 * pi * 2 / 48000, about 0.000262, sent as 39 89 42 1E.
TEST(EffectRows, WritesTheChannelsParameters) {
  struct Case {
    int channel;
    int row;
    int value;
    Strings wire;
    int shown;  // the value the row reads back
  };
  const Case cases[] = {
      {kMicChannelA, kRowReverbLevel, 29, {"09 00 03 08 01 3E 94 7A E4"}, 29},
      {kMicChannelB, kRowReverbLevel, 100, {"09 00 03 14 01 3F 80 00 01"}, 100},
      // Milliseconds go out as samples at 48 kHz.
      {kMicChannelA, kRowReverbPredelay, 2, {"09 00 03 09 01 00 00 00 60"}, 2},
      {kMicChannelB, kRowEchoTime, 247, {"09 00 02 19 01 00 00 2E 50"}, 247},
      // Below the range: clamped to 160 ms.
      {kMicChannelA, kRowEchoTime, 10, {"09 00 02 0B 01 00 00 1E 00"}, 160},
      // The reverb time goes to both of its parameters.
      {kMicChannelA,
       kRowReverbTime,
       1,
       {"09 00 03 0A 01 3C 23 D7 75", "09 00 03 0B 01 3C 23 D7 75"},
       1},
      {kMicChannelB,
       kRowReverbTime,
       0,
       {"09 00 03 16 01 00 00 00 00", "09 00 03 17 01 00 00 00 00"},
       0},
      {kMicChannelB, kRowEchoStartVol, 40, {"09 00 02 1A 01 3E CC CC D0"}, 40},
      // The shift: off writes only the off flag; 2 Hz writes the flag, the step and 4800.
      {kMicChannelA, kRowShiftFrequency, 1, {"09 00 01 39 01 00 00 00 01"}, 1},
      {kMicChannelA,
       kRowShiftFrequency,
       2,
       {"09 00 01 39 01 00 00 00 00", "09 00 01 37 01 39 89 42 1E", "09 00 01 38 01 00 00 12 C0"},
       2},
      {kMicChannelB,
       kRowShiftFrequency,
       8,
       {"09 00 01 65 01 00 00 00 00", "09 00 01 63 01 3A 89 42 1E", "09 00 01 64 01 00 00 01 2C"},
       8},
      {kMicChannelB, kRowShiftFrequency, 0, {"09 00 01 65 01 00 00 00 01"}, 1},
  };
  for (const Case& c : cases) {
    // A new device per case keeps the list of sent writes to those of one row.
    Fresh f;
    // The return value is what the row now holds, not what was asked for: 10 ms of echo returns
    // 160, and shift 0 returns 1.
    EXPECT_EQ(WriteEffectRow(f.dev, c.channel, c.row, c.value), c.shown);
    EXPECT_EQ(f.Sent(), c.wire) << "row " << c.row << " value " << c.value;
    // Reading back without another decode shows that the write also updates the decoded values.
    EXPECT_EQ(EffectRowValue(f.dev.param, c.channel, c.row), c.shown) << "row " << c.row;
  }
}

TEST(EffectRows, ShiftWordsAndTheirReadBack) {
  // The word is a delay in samples, (1000 / (4 * Hz) - 25) * 48. For 2 Hz that is (125 - 25) * 48
  // = 4800; for 3 Hz it is 58.333 * 48 = 2800, where whole-number division would give 58 * 48 =
  // 2784.
  EXPECT_EQ(ShiftDelayWord(2), 4800u);
  EXPECT_EQ(ShiftDelayWord(8), 300u);
  EXPECT_EQ(ShiftDelayWord(3), 2800u);  // 1000 / 12 - 25 ms, not an integer division
  // What was written reads back as the same shift after a full decode.
  for (int v = 1; v <= 8; ++v) {
    Fresh f;
    WriteEffectRow(f.dev, kMicChannelB, kRowShiftFrequency, v);
    // Decoding rebuilds the values from the raw block, so this fails if a write reaches the
    // decoded copy but not the block.
    DecodeDeviceBlock(f.dev.param);
    EXPECT_EQ(EffectRowValue(f.dev.param, kMicChannelB, kRowShiftFrequency), v);
    // Channel A keeps its default, which shows that writing B's shift does not spill over.
    EXPECT_EQ(EffectRowValue(f.dev.param, kMicChannelA, kRowShiftFrequency), 5);
  }
}

TEST(EffectRows, EchoType) {
  Fresh f;
  WriteEchoType(f.dev, kMicChannelB, true);
  WriteEchoType(f.dev, kMicChannelA, false);
  EXPECT_EQ(f.Sent(), (Strings{"09 00 02 16 01 00 00 00 01", "09 00 02 08 01 00 00 00 00"}));
  EXPECT_EQ(EchoTypeValue(f.dev.param, kMicChannelB), 1);
}

TEST(MicInputs, RoutingVolumeAndGate) {
  Fresh f;
  EXPECT_TRUE(MicRoutedToA(f.dev.param, 2));
  WriteMicRouting(f.dev, 2, false);  // microphone 3 to CH B
  // Each microphone has a level towards A and another towards B. Both are written, 0 for the side
  // it leaves and full for the other, so it is never left on two channels.
  EXPECT_EQ(f.Sent(), (Strings{"09 00 01 35 01 00 00 00 00", "09 00 01 61 01 3F 80 00 01"}));
  EXPECT_FALSE(MicRoutedToA(f.dev.param, 2));
  // Sent() accumulates, so the routing writes are dropped before the next list is compared.
  f.link.Clear();
  EXPECT_EQ(WriteMicVolume(f.dev, 0, 150), 100);
  EXPECT_EQ(WriteMicGate(f.dev, 3, 50), 50);
  // Microphones count from 0: volume 0 is parameter 0x04 and gate 3 is 0x0B. Volume 150 is held at
  // 100, sent as full level. A gate step is 0.0001, so 50 goes out as 0.005, and the default 0.002
  // reads as 20.
  EXPECT_EQ(f.Sent(), (Strings{"09 00 01 04 01 3F 80 00 01", "09 00 01 0B 01 3B A3 D7 0A"}));
  EXPECT_EQ(MicGate(f.dev.param, 3), 50);
  EXPECT_EQ(MicGate(f.dev.param, 0), 20);  // the default noise gate 0.002
  EXPECT_EQ(MicVolume(f.dev.param, 1), 100);
}

// The whole name is compared without regard to case, so a longer name that starts with GW58 does
// not match.
TEST(MicInputs, FourMicrophonesOnlyOnTheGw58) {
  EXPECT_TRUE(HasFourMics("GW58"));
  EXPECT_TRUE(HasFourMics("gw58"));
  EXPECT_FALSE(HasFourMics("RB482"));
  EXPECT_FALSE(HasFourMics("GW580"));
}

TEST(MicInputs, StreamFormat) {
  EXPECT_EQ(StreamFormatText(0x30), "STEREO");
  EXPECT_EQ(StreamFormatText(0x08), "LPCM MultiCh");
  EXPECT_EQ(StreamFormatText(0x4C), std::nullopt);  // 12 leaves the text as it was
}

TEST(InputEq, BypassFlagsOfPagesAndModes) {
  Fresh f;
  struct Case {
    // An EqTarget ties a bank to its bypass parameter, so a page can toggle the flag without
    // knowing the module.
    EqTarget eq;
    int bank;
    const char* on;
    const char* off;
  };
  const Case cases[] = {
      {MusicPageEq(kModeMicA), 0, "09 00 01 32 01 00 00 00 01", "09 00 01 32 01 00 00 00 00"},
      {MusicPageEq(kModeMicB), 1, "09 00 01 5E 01 00 00 00 01", "09 00 01 5E 01 00 00 00 00"},
      {MusicPageEq(kModeMusic), 6, "09 00 04 21 01 00 00 00 01", "09 00 04 21 01 00 00 00 00"},
      {EfxPageEq(0), 4, "09 00 03 07 01 00 00 00 01", "09 00 03 07 01 00 00 00 00"},
      {EfxPageEq(1), 5, "09 00 03 13 01 00 00 00 01", "09 00 03 13 01 00 00 00 00"},
      {EfxPageEq(2), 2, "09 00 02 07 01 00 00 00 01", "09 00 02 07 01 00 00 00 00"},
      {EfxPageEq(3), 3, "09 00 02 15 01 00 00 00 01", "09 00 02 15 01 00 00 00 00"},
  };
  for (const Case& c : cases) {
    // One device serves all cases, so earlier writes are cleared. The two toggles below return
    // each flag to 0 before the next case.
    f.link.Clear();
    EXPECT_EQ(c.eq.bank, c.bank);
    EXPECT_FALSE(EqBypassed(f.dev.param, c.eq));
    EXPECT_TRUE(ToggleEqBypassFlag(f.dev, c.eq));
    EXPECT_TRUE(EqBypassed(f.dev.param, c.eq));
    EXPECT_FALSE(ToggleEqBypassFlag(f.dev, c.eq));
    EXPECT_EQ(f.Sent(), (Strings{c.on, c.off})) << c.bank;
  }
}

TEST(InputEq, OverviewsFollowTheModesChannel) {
  Fresh f;
  // The flag chooses reverb (true) or echo (false). Pages 0 and 1 are reverb A and B, pages 2 and
  // 3 echo A and B; Music mode has no effect page.
  EXPECT_EQ(EfxPageForOverview(kModeMicA, true), 0);
  EXPECT_EQ(EfxPageForOverview(kModeMicB, true), 1);
  EXPECT_EQ(EfxPageForOverview(kModeMicA, false), 2);
  EXPECT_EQ(EfxPageForOverview(kModeMicB, false), 3);
  EXPECT_EQ(EfxPageForOverview(kModeMusic, true), std::nullopt);

  // Reverb B: band 0 a 100 Hz high-pass, band 6 a -3 dB shelf at 3000 Hz.
  auto b = OverviewBands(f.dev.param, kModeMicB, true);
  EXPECT_EQ(b[0].type, 3);
  EXPECT_FLOAT_EQ(b[0].freq, 100.0f);
  EXPECT_FLOAT_EQ(b[0].q, 0.707f);
  EXPECT_EQ(b[6].type, 5);
  EXPECT_FLOAT_EQ(b[6].gain, -3.0f);
  EXPECT_FLOAT_EQ(b[6].freq, 3000.0f);

  // The echo overview takes a crossover code as "off"; the reverb one keeps it.
  f.dev.param.image[size_t(BandRecordOffset(2, 1)) + 6] = 9;
  f.dev.param.image[size_t(BandRecordOffset(4, 1)) + 6] = 9;
  EXPECT_EQ(OverviewBands(f.dev.param, kModeMicA, false)[1].type, 0);
  EXPECT_EQ(OverviewBands(f.dev.param, kModeMicA, true)[1].type, 9);

  // Music mode: flat bands, never "PASS".
  SetDspParameter(f.dev, kModuleReverb, 7, 1);
  EXPECT_TRUE(OverviewPassShown(f.dev.param, kModeMicA, true));
  EXPECT_FALSE(OverviewPassShown(f.dev.param, kModeMusic, true));
  for (const OverviewBand& o : OverviewBands(f.dev.param, kModeMusic, true)) {
    EXPECT_EQ(o.type, 1);
    EXPECT_EQ(o.gain, 0.0f);
  }
}

TEST(InputEq, BankRecordsFromTheImage) {
  Fresh f;
  const auto r = BankRecords(f.dev.param, 3);
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].type, 3);
  EXPECT_FLOAT_EQ(r[6].gain, 3.0f);
  EXPECT_EQ(BankRecords(f.dev.param, 0).size(), 32u);
  // An unknown bank gives an empty list, which a caller can loop over without a check.
  EXPECT_TRUE(BankRecords(f.dev.param, 16).empty());
}

}  // namespace
}  // namespace rb482
