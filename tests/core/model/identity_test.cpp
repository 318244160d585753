// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/identity.h"

#include <gtest/gtest.h>

#include <string>

#include "core/link/recording_transport.h"
#include "core/model/model_rules.h"

namespace rb482 {
namespace {

// Checks the byte record that identifies a device and the rules that depend on its model name,
// command set version or chip codes. The identity tests set fields through the setters and then
// read them back both through the getters and as raw bytes, which Hex prints for a given offset
// and length. The rule tests pass model names and codes straight in, while the device information
// test combines an identity with a status record and compares the finished text lines.
std::string Hex(const Identity& id, size_t from, size_t n) {
  return HexBytes(std::span<const uint8_t>(id.bytes.data() + from, n));
}

TEST(Identity, DefaultsBeforeAnyDeviceAnswered) {
  const Identity id = DefaultIdentity();
  EXPECT_EQ(Hex(id, 0, 4), "11 00 00 00");                 // 17, little-endian
  EXPECT_EQ(Hex(id, 4, 9), "55 6E 6B 6E 6F 77 6E 00 00");  // "Unknown"
  EXPECT_EQ(id.ModelName(), "Unknown");
  EXPECT_EQ(id.McuVersion(), "2016-10-03");
  EXPECT_EQ(id.DspVersion(), "2016-11-30");
  // Ten characters and the terminator fill bytes 36 to 46, so the DSP date starts right after, at
  // byte 47.
  EXPECT_EQ(Hex(id, 36, 11), "32 30 31 36 2D 31 30 2D 30 33 00");
  EXPECT_EQ(Hex(id, 47, 13), "32 30 31 36 2D 31 31 2D 33 30 00 00 00");
  EXPECT_EQ(HexBytes(id.extra), "00 00 00 00 00 00");
}

TEST(Identity, TextFieldsAreCutToFitAndAlwaysTerminated) {
  Identity id = DefaultIdentity();
  id.SetModelName(std::string(40, 'A'));
  // The name field runs from byte 4 to byte 35: of the 40 letters 31 are kept, and the last byte
  // stays zero.
  EXPECT_EQ(id.ModelName(), std::string(31, 'A'));
  EXPECT_EQ(id.bytes[4 + 31], 0);
  id.SetModelName("RB482");  // a shorter name leaves nothing of the longer one behind
  EXPECT_EQ(Hex(id, 4, 8), "52 42 34 38 32 00 00 00");
  // Byte 34 held the last 'A' of the long name, so a zero here shows that the rest of the field is
  // cleared, not just the byte after the new name.
  EXPECT_EQ(id.bytes[4 + 30], 0);
  id.SetMcuVersion("2019-04-02-extra");
  // This field has room for ten characters, so "-extra" is dropped; one byte more would run into
  // the DSP date.
  EXPECT_EQ(id.McuVersion(), "2019-04-02");
  EXPECT_EQ(id.bytes[46], 0);
  EXPECT_EQ(id.DspVersion(), "2016-11-30");  // the neighbour field is untouched
  id.SetCommandSetVersion(23);
  // 23 is 0x17, stored with the low byte first.
  EXPECT_EQ(Hex(id, 0, 4), "17 00 00 00");
  EXPECT_EQ(id.CommandSetVersion(), 23);
}

struct ClampCase {
  const char* model;
  uint8_t source;
  uint8_t expected;
};

class ClampInputSourceTable : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampInputSourceTable, ReplacesSourcesTheModelLacks) {
  const ClampCase& c = GetParam();
  EXPECT_EQ(ClampInputSource(c.model, c.source), c.expected) << c.model << " " << int(c.source);
}

// Rows are model, requested source and result. RB159 turns 7 and 12 into 11 but keeps 8, and the
// lower-case rb159 does the same with 12. The replacement depends on the model, such as 3 for
// PZ482 and 5 for 6Z482XBC, and the name UNLISTED passes its source through.
INSTANTIATE_TEST_SUITE_P(Models, ClampInputSourceTable,
                         testing::Values(ClampCase{"RB482", 7, 0}, ClampCase{"RB482", 11, 11},
                                         ClampCase{"RB159", 7, 11}, ClampCase{"RB159", 12, 11},
                                         ClampCase{"RB159", 8, 8}, ClampCase{"rb159", 12, 11},
                                         ClampCase{"Rb159", 5, 5}, ClampCase{"UNLISTED", 7, 7},
                                         ClampCase{"Unknown", 13, 13}, ClampCase{"RB4.9", 4, 0},
                                         ClampCase{"PZ482", 4, 3}, ClampCase{"6Z482XBC", 4, 4},
                                         ClampCase{"6Z482XBC", 13, 5}, ClampCase{"N947KX", 9, 9},
                                         ClampCase{"LA9.4XB", 3, 0}, ClampCase{"GW58", 13, 13},
                                         ClampCase{"GW58", 200, 11}, ClampCase{"HMQ815", 5, 0}));

TEST(ModelRules, SourceSettingsLayoutAndHdmiMute) {
  const uint8_t plain[6] = {};
  // With these bytes the model gets 542 instead of 530, so the layout depends on more than the
  // name.
  const uint8_t self[6] = {0x55, 0xFF, 0x0F, 0x01, 0, 0};
  EXPECT_EQ(SourceSettingsLayout("RB482", plain), 530);
  EXPECT_EQ(SourceSettingsLayout("rb482", self), 542);
  EXPECT_EQ(SourceSettingsLayout("N936", plain), 538);
  EXPECT_EQ(SourceSettingsLayout("something", plain), 512);
  for (const char* m : {"RB159", "rb273", "RB164", "N936", "GW58", "N947KX"})
    EXPECT_TRUE(HidesHdmiMute(m)) << m;
  for (const char* m : {"RB482", "F6357", "HMQ815", "Unknown"}) EXPECT_FALSE(HidesHdmiMute(m)) << m;
}

// Codes with no chip name, up to the byte's maximum of 255, must still give a printable text.
TEST(ModelRules, ChipNamesFallBackToTheFirstEntry) {
  EXPECT_STREQ(MicChipName(4), "CS5381");
  EXPECT_STREQ(MicChipName(5), "未知");
  EXPECT_STREQ(MicChipName(6), "未知");
  EXPECT_STREQ(MusicChipName(1), "NONE");
  EXPECT_STREQ(MusicChipName(4), "未知");
  EXPECT_STREQ(OutputChipName(3), "耳放板");
  EXPECT_STREQ(OutputChipName(4), "PCM1794");
  EXPECT_STREQ(OutputChipName(255), "未知");
}

struct InfoCase {
  int32_t version;
  const char* mcu_line;
};

class DeviceInfoTable : public testing::TestWithParam<InfoCase> {};

TEST_P(DeviceInfoTable, ShowsCmdVer01OnlyForTheAcceptedCommandSet) {
  Identity id = DefaultIdentity();
  id.SetCommandSetVersion(GetParam().version);
  id.SetModelName("RB482");
  id.SetMcuVersion("2019-04-02");
  id.SetDspVersion("2019-03-28");
  StatusRecord status{};
  // The output pairs are stored in the reverse of the order shown, CH7/8 first and CH1/2 last.
  // Their codes 4, 3, 2 and 1 all differ, so a swapped pair would change the text.
  status[16] = 2;  // mic
  status[17] = 4;  // CH7/8
  status[18] = 3;  // CH5/6
  status[19] = 2;  // CH3/4
  status[20] = 1;  // CH1/2
  status[22] = 3;  // music
  const auto t = FormatDeviceInfo(true, id, FittedChipsFromStatus(status));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->module, "Module:RB482");
  EXPECT_EQ(t->mcu, GetParam().mcu_line);
  EXPECT_EQ(t->dsp, "DSP Ver:2019-03-28");
  // The space after the last chip name is part of the expected text.
  EXPECT_EQ(
      t->chips,
      "MIC:PCM4202\nMusic:AK5720\nCH12:AK4396\nCH34:CS4398\nCH56:Headphone board\nCH78:PCM1794 ");
  // On a Chinese screen the captions and the word names are Chinese, part numbers stay.
  const auto zh = FormatDeviceInfo(true, id, FittedChipsFromStatus(status), 0);
  ASSERT_TRUE(zh.has_value());
  EXPECT_EQ(zh->module, "型号:RB482");
  EXPECT_EQ(zh->dsp, "DSP版本:2019-03-28");
  EXPECT_EQ(zh->chips,
            "话筒:PCM4202\n音乐:AK5720\nCH12:AK4396\nCH34:CS4398\nCH56:耳放板\nCH78:PCM1794 ");
}

// Both 17 and 24 give 00, so the version must equal 23; a test for "at least 23" would fail on the
// last row.
INSTANTIATE_TEST_SUITE_P(Versions, DeviceInfoTable,
                         testing::Values(InfoCase{23, "MCU Ver:2019-04-02 CMD Ver:01"},
                                         InfoCase{17, "MCU Ver:2019-04-02 CMD Ver:00"},
                                         InfoCase{24, "MCU Ver:2019-04-02 CMD Ver:00"}));

TEST(ModelRules, NoDeviceInfoWhileDisconnected) {
  EXPECT_FALSE(FormatDeviceInfo(false, DefaultIdentity(), FittedChips{}).has_value());
}

}  // namespace
}  // namespace rb482
