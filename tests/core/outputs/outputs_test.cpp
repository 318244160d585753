// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/dsp_math/biquad.h"
#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_copy.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

using Strings = std::vector<std::string>;

// The block is built first and then decoded, so the image and the decoded values start from the
// same defaults in each test.
struct Rig : testing_support::LinkedDevice {
  Rig() {
    BuildDefaultBlock(dev.param);
    DecodeDeviceBlock(dev.param);
  }
  void SetRoles(std::initializer_list<int> roles) {
    int n = 0;
    for (int r : roles) SetDspParameter(dev, OutputModule(n++), kOutRole, r);
    link.Clear();
  }
  // Returns the seven-byte band record of an output's EQ slot as hex, taken from the parameter
  // image, so two outputs can be compared byte for byte.
  std::string Record(int out, int slot) const {
    const int off = BandRecordOffset(OutputBank(out), slot);
    return HexBytes(std::span<const uint8_t>(dev.param.image.data() + off, 7));
  }
};

TEST(OutputRoles, DefaultsNamesAndPairs) {
  Rig r;
  // Indexed by output: output 0 carries role 1, output 1 role 0, and output 2 role 7.
  const int want[] = {1, 0, 7, 6, 5, 4, 3, 2};
  for (int n = 0; n < kOutputCount; ++n) EXPECT_EQ(OutputRoleOf(r.dev, n), want[n]) << n;
  EXPECT_STREQ(OutputRoleName(4, 1), "CH-SUB");
  EXPECT_STREQ(OutputRoleName(6, 0), "后环绕左");
  EXPECT_STREQ(OutputRoleName(8, 1), "");
  // Indexed by role: 0 and 1 form pair 0, 2 and 3 pair 1, 6 and 7 pair 2. Roles 4 and 5 have no
  // partner, and 8 is past the last role, so all three give -1.
  const int pairs[] = {0, 0, 1, 1, -1, -1, 2, 2, -1};
  for (int role = 0; role <= 8; ++role) EXPECT_EQ(LinkPairOfRole(role), pairs[role]) << role;
}

TEST(OutputRoles, LinkFlagsInTheProfileValue) {
  // The value has eight bytes, of which the first three are the link flags; encoding writes zeros
  // in the other five.
  const uint8_t stored[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const OutputLinks l = DecodeLinkFlags(stored);
  EXPECT_TRUE(l.linked[0]);
  EXPECT_FALSE(l.linked[1]);
  EXPECT_TRUE(l.linked[2]);
  EXPECT_EQ(EncodeLinkFlags(l), (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
  // Missing (or of another size): all three linked.
  const OutputLinks missing = DecodeLinkFlags({});
  EXPECT_EQ(missing.linked, (std::array<bool, 3>{true, true, true}));
  // These zeros would mean unlinked if they were read. As the length is not eight, the value is
  // ignored and the default of all linked applies.
  const uint8_t short_value[3] = {0, 0, 0};
  EXPECT_EQ(DecodeLinkFlags(short_value).linked, (std::array<bool, 3>{true, true, true}));
}

TEST(OutputRoles, GetLinkedOutputs) {
  // `links` holds one switch for each pair and `want` lists the outputs in ascending order. In the
  // first case output 0 has role 1, which is in pair 0; output 1 has role 0 in the same pair, so
  // with that switch on the result is 0 and 1. With it off, the shown output remains alone.
  struct Case {
    std::array<int, 8> roles;
    int shown;
    std::array<bool, 3> links;
    std::vector<int> want;
  } const kCases[] = {
      {{1, 0, 7, 6, 5, 4, 3, 2}, 0, {true, true, true}, {0, 1}},
      {{1, 0, 7, 6, 5, 4, 3, 2}, 0, {false, true, true}, {0}},
      {{1, 0, 7, 6, 5, 4, 3, 2}, 6, {true, true, true}, {6, 7}},
      {{1, 0, 7, 6, 5, 4, 3, 2}, 2, {true, true, false}, {2}},
      // The subwoofer and the centre never link, whatever the boxes say.
      {{4, 4, 5, 5, 4, 5, 4, 5}, 0, {true, true, true}, {0}},
      {{4, 4, 5, 5, 4, 5, 4, 5}, 3, {true, true, true}, {3}},
      // Three outputs in the front pair.
      {{0, 1, 0, 6, 5, 4, 3, 2}, 1, {true, false, false}, {0, 1, 2}},
      // Only the pair of the shown output's role counts.
      {{0, 1, 2, 3, 4, 5, 6, 7}, 2, {true, true, false}, {2, 3}},
  };
  for (const Case& c : kCases) {
    // A new device for each case keeps the roles of one case out of the next.
    Rig r;
    int n = 0;
    for (int role : c.roles) SetDspParameter(r.dev, OutputModule(n++), kOutRole, role);
    OutputLinks links;
    links.linked = c.links;
    EXPECT_EQ(LinkedOutputList(GetLinkedOutputs(r.dev, c.shown, links)), c.want) << c.shown;
  }
}

// The first frequency rises from 500 Hz in row 0 to 3000 Hz in row 25, which is 100 Hz a row on
// average, and the second lies 500 Hz above it in each row.
TEST(OutputDelay, DividerTable) {
  const auto& t = DividerFrequencyTable();
  EXPECT_EQ(t[0].first_hz, 500);
  EXPECT_EQ(t[0].second_hz, 1000);
  EXPECT_EQ(t[25].first_hz, 3000);
  EXPECT_EQ(t[25].second_hz, 3500);
  for (const DividerRow& row : t) EXPECT_EQ(row.second_hz - row.first_hz, 500);
}

TEST(OutputDelay, DividerAtTwentyFiveInBothModes) {
  Rig r;
  // The default path words (1.0, 0.0) delay the whole channel.
  ASSERT_EQ(DelayModeOf(r.dev, 0), kDelayWholeChannel);
  // Switching to the high-frequency mode sets the second path word to 1.0 as well, so the record
  // carries 3F 80 00 00 twice.
  ASSERT_TRUE(SetDelayMode(r.dev, 0, kDelayHighFreq));
  EXPECT_EQ(r.Sent()[0], "09 00 05 11 02 3F 80 00 00 3F 80 00 00");
  r.link.Clear();
  ASSERT_TRUE(SetDividerFrequency(r.dev, 0, 25));
  // Slot 13 of CH1 EQ is at (15 * 7 + 13 + 20) * 7 = 966, slot 14 at 973.
  Strings sent = r.Sent();
  // Each of the two slots sends a DSP record and then its band record, which makes four messages.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].substr(0, 14), "09 00 05 0D 05");
  // 03 C6 is the address 966, 0B B8 is 3000 Hz, 02 C3 is 707 or the Q times 1000, and the last
  // byte is the filter type.
  EXPECT_EQ(sent[1], "85 03 C6 07 00 96 0B B8 02 C3 03");  // high-pass 3000 Hz, Q 0.707
  EXPECT_EQ(sent[2].substr(0, 14), "09 00 05 0E 05");
  EXPECT_EQ(sent[3], "85 03 CD 07 00 96 0D AC 02 C3 02");  // low-pass 3500 Hz
  EXPECT_EQ(DividerIndex(r.dev, 0), 25);

  r.link.Clear();
  ASSERT_TRUE(SetDelayMode(r.dev, 0, kDelayWholeChannel));
  sent = r.Sent();
  // One message for the path words, then two for each of the two slots.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], "09 00 05 11 02 3F 80 00 00 00 00 00 00");
  // Frequency and Q stay in the record and only the type changes to 1, so the chosen divider row
  // is not lost while the whole channel is delayed.
  EXPECT_EQ(sent[2], "85 03 C6 07 00 96 0B B8 02 C3 01");  // flat peaking sections
  EXPECT_EQ(sent[4], "85 03 CD 07 00 96 0D AC 02 C3 01");
  EXPECT_EQ(DelayModeOf(r.dev, 0), kDelayWholeChannel);
  // The path words stay in the mirror: a fresh decode reads the same mode.
  DecodeDeviceBlock(r.dev.param);
  EXPECT_EQ(DelayModeOf(r.dev, 0), kDelayWholeChannel);

  // Rows end at 25, outputs at 7 and modes at 1; one step past each is refused.
  EXPECT_FALSE(SetDividerFrequency(r.dev, 0, 26));
  EXPECT_FALSE(SetDividerFrequency(r.dev, 8, 0));
  EXPECT_FALSE(SetDelayMode(r.dev, 0, 2));
}

TEST(OutputDelay, UnmatchedSlotReadsAsRowZero) {
  Rig r;
  // 1234 Hz is in no row, so the index falls back to 0. The 1200 Hz below is 500 + 7 * 100 and
  // gives row 7.
  ApplyEqBand(r.dev, OutputBank(3), kDividerHighSlot, kFilterHighPass, 1234, 0.0f, 0.707f);
  EXPECT_EQ(DividerIndex(r.dev, 3), 0);
  ApplyEqBand(r.dev, OutputBank(3), kDividerHighSlot, kFilterHighPass, 1200, 0.0f, 0.707f);
  EXPECT_EQ(DividerIndex(r.dev, 3), 7);
}

TEST(OutputCompressor, RecordWords) {
  Rig r;
  ASSERT_TRUE(SetOutputCompressor(r.dev, 0, -20, 4, 10, 200));
  // The words include the threshold -20.0, then 0.75, which is 1 - 1/4 for the ratio, and 20.0,
  // the threshold with its sign turned. The last two equal 1 - exp(-1/n) with n = 480 and 9600,
  // the samples in 10 ms and 200 ms at 48 per millisecond.
  const std::string words =
      "C1 A0 00 00 00 00 00 00 3F 40 00 00 41 A0 00 00 3D 4C CC CD 3B 08 64 26 38 DA 71 24";
  ASSERT_EQ(r.Sent().size(), 1u);
  // Output 0 is module 5, 1B is parameter 27 and 07 is the number of words that follow.
  EXPECT_EQ(r.Sent()[0], "09 00 05 1B 07 " + words);
  const CompressorValues c = OutputCompressorOf(r.dev, 0);
  EXPECT_EQ(c.threshold, -20);
  EXPECT_EQ(c.ratio, 4.0f);
  EXPECT_EQ(c.attack_ms, 10.0f);
  EXPECT_EQ(c.release_ms, 200.0f);
  // The record output: module 13, parameter 10.
  r.link.Clear();
  ASSERT_TRUE(SetOutputCompressor(r.dev, kCompRecord, -20, 4, 10, 200));
  EXPECT_EQ(r.Sent()[0], "09 00 0D 0A 07 " + words);
  // The mirror holds the record, so a fresh decode reads the same values back.
  DecodeDeviceBlock(r.dev.param);
  // After a decode the times have to be recovered from the rounded 32-bit coefficients, so they
  // are compared with a tolerance, unlike the exact values before it.
  EXPECT_NEAR(OutputCompressorOf(r.dev, 0).attack_ms, 10.0f, 1e-3f);
  EXPECT_NEAR(OutputCompressorOf(r.dev, kCompRecord).release_ms, 200.0f, 0.05f);
}

// The first two calls name no compressor. A ratio of 0 has no 1/ratio, and a time of 0 or below
// gives no usable coefficient. Each refusal happens before anything is sent.
TEST(OutputCompressor, RefusesWhatCannotBeEncoded) {
  Rig r;
  EXPECT_FALSE(SetOutputCompressor(r.dev, 9, 0, 4, 1, 100));
  EXPECT_FALSE(SetOutputCompressor(r.dev, -1, 0, 4, 1, 100));
  EXPECT_FALSE(SetOutputCompressor(r.dev, 0, 0, 0, 1, 100));
  EXPECT_FALSE(SetOutputCompressor(r.dev, 0, 0, 4, 0, 100));
  EXPECT_FALSE(SetOutputCompressor(r.dev, 0, 0, 4, 1, -5));
  EXPECT_TRUE(r.Sent().empty());
}

TEST(OutputCompressor, DefaultsAndSwitch) {
  Rig r;
  const CompressorValues c = OutputCompressorOf(r.dev, 2);
  EXPECT_EQ(c.threshold, 0);
  EXPECT_NEAR(c.ratio, 30.0f, 0.01f);
  EXPECT_NEAR(c.attack_ms, 1.0f, 0.01f);
  EXPECT_NEAR(c.release_ms, 100.0f, 0.1f);
  EXPECT_FALSE(CompressorActive(r.dev, 2));
  ASSERT_TRUE(SetCompressorActive(r.dev, 2, true));
  EXPECT_TRUE(CompressorActive(r.dev, 2));
  // The switch is stored inverted: turning the compressor on writes 0 to parameter 28.
  EXPECT_EQ(r.Sent(), (Strings{"09 00 07 1C 01 00 00 00 00"}));
}

TEST(OutputCopy, EqualAfterCopyAndOnlyDifferencesWritten) {
  Rig r;
  // Outputs 0 and 1 start with different roles, 1 and 0, and still count as equal.
  EXPECT_TRUE(OutputsEqual(r.dev, 0, 1));
  // Role, polarity and mute are not compared.
  SetDspParameter(r.dev, OutputModule(1), kOutPolarity, -100);
  SetDspParameter(r.dev, OutputModule(1), kOutGain, 0);
  EXPECT_TRUE(OutputsEqual(r.dev, 0, 1));

  SetDspParameter(r.dev, OutputModule(0), kOutSendReverb, 40);
  SetDspParameter(r.dev, OutputModule(0), kOutDelay, 12.5);
  SetOutputCompressor(r.dev, 0, -20, 4, 10, 200);
  // Each of these four edits touches a different kind of setting, so the copy has to handle sends,
  // delay, compressor and EQ bands.
  ApplyEqBand(r.dev, OutputBank(0), 3, kFilterPeaking, 500, 6.0f, 1.41f);
  EXPECT_FALSE(OutputsEqual(r.dev, 0, 1));
  r.link.Clear();

  ASSERT_TRUE(CopyOutputSettings(r.dev, 0, 1));
  const Strings sent = r.Sent();
  // One message each for the send, the delay and the compressor, and two for the EQ band. Settings
  // that were already equal cause no traffic.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], "09 00 06 15 01 3E CC CC D0");    // reverb send 40 %
  EXPECT_EQ(sent[1], "09 00 06 12 01 00 00 02 58");    // 12.5 ms = 600 samples
  EXPECT_EQ(sent[2].substr(0, 14), "09 00 06 1B 07");  // the compressor record
  EXPECT_EQ(sent[3].substr(0, 14), "09 00 06 03 05");  // band 3 of CH2 EQ
  // 03 E9 is 1001, which is (15 * 8 + 3 + 20) * 7. 01 F4 is 500 Hz and 05 82 is 1410, the Q of
  // 1.41 times 1000. 00 D2 is 210, sixty above the 150 of a flat band, for 6 dB.
  EXPECT_EQ(sent[4], "85 03 E9 07 00 D2 01 F4 05 82 01");
  EXPECT_TRUE(OutputsEqual(r.dev, 0, 1));
  // An output cannot be copied onto itself, and 8 is past the last output.
  EXPECT_FALSE(CopyOutputSettings(r.dev, 0, 0));
  EXPECT_FALSE(CopyOutputSettings(r.dev, 0, 8));
}

TEST(OutputCopy, DividerAndDelayModeFollowTheSource) {
  Rig r;
  SetDelayMode(r.dev, 2, kDelayWholeChannel);
  // In whole-channel mode the slots are flat but still keep their frequencies, so row 10 can be
  // set, copied and read back.
  SetDividerFrequency(r.dev, 2, 10);
  // Bypass 0 means that the delay is active, which DelayActive must then report for the copy.
  SetDspParameter(r.dev, OutputModule(2), kOutDelayBypass, 0);
  r.link.Clear();
  ASSERT_TRUE(CopyOutputSettings(r.dev, 2, 3));
  EXPECT_EQ(DelayModeOf(r.dev, 3), kDelayWholeChannel);
  EXPECT_EQ(DividerIndex(r.dev, 3), 10);
  EXPECT_TRUE(DelayActive(r.dev, 3));
  // Comparing the raw records also covers type, gain and Q, which the divider index alone would
  // not show.
  EXPECT_EQ(r.Record(3, kDividerHighSlot), r.Record(2, kDividerHighSlot));
  EXPECT_EQ(r.Record(3, kDividerLowSlot), r.Record(2, kDividerLowSlot));
  EXPECT_TRUE(OutputsEqual(r.dev, 2, 3));
}

}  // namespace
}  // namespace rb482
