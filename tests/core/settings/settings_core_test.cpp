// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/texts.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

// Checks that each settings rule changes only its own part of the 14-byte record, and how edits
// travel through a device. The table cases parse a record with Rec, run one rule and compare the
// whole result as hex text. The SettingsEdits fixture holds two copies: edits go to the working
// one, ApplySettings sends it and makes it the stored one, and DiscardSettingsEdits brings the
// stored one back. Rec leaves zeros behind a text shorter than the record and drops bytes beyond
// its end.
SettingsRecord Rec(const char* hex) {
  std::vector<uint8_t> v;
  EXPECT_TRUE(ParseHexBytes(hex, v));
  SettingsRecord r{};
  std::copy_n(v.begin(), std::min(v.size(), r.size()), r.begin());
  return r;
}

// The before and after texts hold the whole record, so a rule that also changes a neighbouring
// byte fails its case. The name only labels a failure.
struct RuleCase {
  const char* name;
  const char* before;
  std::function<void(SettingsRecord&)> edit;
  const char* after;
};

class ByteRules : public testing::TestWithParam<RuleCase> {};

// Bytes 9, 10 and 13 carry 9A, AB and DC in every case: no rule may touch them.
TEST_P(ByteRules, ChangeOnlyTheirBytes) {
  SettingsRecord r = Rec(GetParam().before);
  GetParam().edit(r);
  EXPECT_EQ(HexBytes(r), GetParam().after) << GetParam().name;
}

// The starting values have neighbouring bits set, so a rule that overwrote a whole byte would
// show. In byte 8 the volume lock has the mask 83: 14 becomes 97, and unlocking turns FF into 7C.
// Byte 12 is shared: the low four bits belong to HDMI mute and the high four to routing, so
// unmuting turns 2F into 20 and routing to both turns 11 into 21.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteRules,
    testing::Values(RuleCase{"save mode writes bytes 0..2",
                             "00 07 07 1E 28 63 63 00 00 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetVolumeSaveMode(r, 1); },
                             "01 01 01 1E 28 63 63 00 00 9A AB 00 00 DC"},
                    RuleCase{"volume lock sets bits 0, 1, 7",
                             "00 00 00 00 00 00 00 01 14 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetVolumeLocked(r, true); },
                             "00 00 00 00 00 00 00 01 97 9A AB 00 00 DC"},
                    RuleCase{"volume unlock clears them, keeps others",
                             "00 00 00 00 00 00 00 01 FF 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetVolumeLocked(r, false); },
                             "00 00 00 00 00 00 00 01 7C 9A AB 00 00 DC"},
                    RuleCase{"mode lock is bit 4", "00 00 00 00 00 00 00 01 83 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetModeLocked(r, true); },
                             "00 00 00 00 00 00 00 01 93 9A AB 00 00 DC"},
                    RuleCase{"panel lock", "00 00 00 00 00 00 00 00 00 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetPanelLocked(r, true); },
                             "00 00 00 00 00 00 00 01 00 9A AB 00 00 DC"},
                    RuleCase{"HDMI unmute clears bits 0..3, keeps routing",
                             "00 00 00 00 00 00 00 00 00 9A AB 00 2F DC",
                             [](SettingsRecord& r) { SetHdmiMuted(r, false); },
                             "00 00 00 00 00 00 00 00 00 9A AB 00 20 DC"},
                    RuleCase{"HDMI mute sets bit 0", "00 00 00 00 00 00 00 00 00 9A AB 00 10 DC",
                             [](SettingsRecord& r) { SetHdmiMuted(r, true); },
                             "00 00 00 00 00 00 00 00 00 9A AB 00 11 DC"},
                    RuleCase{"routing to SBL/SBR", "00 00 00 00 00 00 00 00 00 9A AB 00 0F DC",
                             [](SettingsRecord& r) { SetSurroundRouting(r, kRoutingSideToBack); },
                             "00 00 00 00 00 00 00 00 00 9A AB 00 1F DC"},
                    RuleCase{"routing to both", "00 00 00 00 00 00 00 00 00 9A AB 00 11 DC",
                             [](SettingsRecord& r) { SetSurroundRouting(r, kRoutingSideToBoth); },
                             "00 00 00 00 00 00 00 00 00 9A AB 00 21 DC"},
                    RuleCase{"power-on mode M3", "00 00 00 00 00 00 00 00 00 9A AB 00 00 DC",
                             [](SettingsRecord& r) { SetPowerOnMode(r, 3); },
                             "00 00 00 00 00 00 00 00 00 9A AB 03 00 DC"}));

TEST(SettingsRules, ReadingTheBytes) {
  SettingsRecord r{};
  // Bit 0 alone already reads as locked, although SetVolumeLocked sets bits 0, 1 and 7.
  r[8] = 0x01;
  EXPECT_TRUE(VolumeLocked(r));
  r[8] = 0x10;
  EXPECT_FALSE(VolumeLocked(r));
  EXPECT_TRUE(ModeLocked(r));
  // The high four bits pick the routing and the low four are ignored: 0x2F is still side to both.
  // High values 3 and 4 both read as no routing.
  for (auto [byte, routing] : {std::pair{0x00, kRoutingSideToSide},
                               {0x11, kRoutingSideToBack},
                               {0x2F, kRoutingSideToBoth},
                               {0x30, kRoutingNone},
                               {0x40, kRoutingNone}}) {
    r[12] = uint8_t(byte);
    EXPECT_EQ(GetSurroundRouting(r), routing) << byte;
  }
  // A start volume of 0 means that none is set, as EnableStartVolume writes it when switched off,
  // so a word is shown in place of the number.
  EXPECT_EQ(StartVolumeText(kEnglish, 0), "Invalid");
  EXPECT_EQ(StartVolumeText(kChinese, 0), "无效");
  EXPECT_EQ(StartVolumeText(kChinese, 30), "30");
  EXPECT_STREQ(PowerOnModeName(0), "Auto");
  EXPECT_STREQ(PowerOnModeName(4), "M4");
}

class SettingsEdits : public testing::Test, protected testing_support::LinkedDevice {
 protected:
  // Both copies start equal, so a later difference comes from the test's own edits. The record
  // holds start volumes 30 (mic, byte 3) and 40 (music, byte 4), both maxima 99 (bytes 5 and 6),
  // the panel locked, power-on mode 2, and routing to the back with HDMI unmuted.
  void SetUp() override {
    dev.settings.received = Rec("00 00 00 1E 28 63 63 01 00 9A AB 02 10 DC");
    dev.settings.working = dev.settings.received;
  }
};

TEST_F(SettingsEdits, LoweringTheMaximumLowersTheStartVolumeAndSetsItLive) {
  ChangeMaxVolume(dev, VolumeChannel::kMic, 20);  // start volume was 30
  EXPECT_EQ(dev.settings.working[5], 20);
  EXPECT_EQ(dev.settings.working[3], 20);
  // The start volume had to drop from 30 to 20, so the live mic level follows at once, without an
  // Apply. The last four bytes are a big-endian float of about 0.2, which is 20 percent.
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 01 0E 01 3E 4C CC D4"});
  EXPECT_EQ(dev.settings.received[5], 99);  // nothing applied yet
}

TEST_F(SettingsEdits, RaisingTheMaximumLeavesTheStartVolume) {
  // The request for 120 is cut to 99. The start volume of 40 lies below that, so it stays and
  // nothing is sent.
  ChangeMaxVolume(dev, VolumeChannel::kMusic, 120);
  EXPECT_EQ(dev.settings.working[6], 99);
  EXPECT_EQ(dev.settings.working[4], 40);
  EXPECT_TRUE(Sent().empty());
  // A maximum cannot go below 1: the 0 becomes 1, which pulls the start volume from 40 down to 1
  // and sends it live.
  ChangeMaxVolume(dev, VolumeChannel::kMusic, 0);
  EXPECT_EQ(dev.settings.working[6], 1);
  EXPECT_EQ(dev.settings.working[4], 1);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].substr(0, 14), "09 00 04 22 01");  // live music volume (4, 34)
}

TEST_F(SettingsEdits, EnablingTakesTheLiveVolumeLimitedToTheMaximum) {
  EnableStartVolume(dev, VolumeChannel::kMic, false);
  EXPECT_EQ(dev.settings.working[3], 0);
  // The maximum is written straight into the record, past ChangeMaxVolume, so the start volume is
  // not adjusted here and the next call has to apply the limit itself.
  dev.settings.working[5] = 50;
  ChangeStartVolume(dev, VolumeChannel::kMic, 80);  // limited by the maximum
  EXPECT_EQ(dev.settings.working[3], 50);
  // Lowering the byte directly leaves the live volume at 50, above the new maximum. Enabling must
  // therefore cut 50 to 40; with ChangeMaxVolume the live level could have been lowered already
  // and the limit would go untested.
  dev.settings.working[5] = 40;
  EnableStartVolume(dev, VolumeChannel::kMic, true);  // live volume is now 50
  EXPECT_EQ(dev.settings.working[3], 40);
}

TEST_F(SettingsEdits, ApplySendsTheWorkingCopyAndMakesItTheStoredOne) {
  EditSettings(dev, [](SettingsRecord& r) { SetHdmiMuted(r, true); });
  ApplySettings(dev);
  // The payload is the command byte 91 followed by the whole working record, not just the changed
  // byte. Muting shows as 10 becoming 11 in byte 12.
  EXPECT_EQ(Sent(), std::vector<std::string>{"91 00 00 00 1E 28 63 63 01 00 9A AB 02 11 DC"});
  EXPECT_EQ(StoredSettings(dev), WorkingSettings(dev));
  ASSERT_EQ(view.Infos().size(), 1u);
  EXPECT_EQ(view.Infos()[0].text, "Setting valid");
  EXPECT_EQ(view.Infos()[0].milliseconds, 1100);
}

TEST_F(SettingsEdits, ApplyOnTheNetworkAndWhileDisconnected) {
  RecordingTransport net(true);
  dev.link.transport = &net;
  dev.link.network_mode = true;
  // Apply sends even when the link is not synchronised. Only the connected flag holds it back, as
  // the next test shows.
  dev.link.synchronised = false;
  ApplySettings(dev);
  ASSERT_EQ(net.Sent().size(), 1u);
  // On the network the same payload goes out with 81 in front of it.
  EXPECT_EQ(HexBytes(net.Sent()[0].bytes), "81 91 00 00 00 1E 28 63 63 01 00 9A AB 02 10 DC");
}

// Without a processor the record would be dropped: no success is claimed, nothing is
// sent and the edit waits in the working copy for the next Apply.
TEST_F(SettingsEdits, ApplyWithoutAProcessorKeepsTheWorkingCopy) {
  const SettingsRecord stored = StoredSettings(dev);
  EditSettings(dev, [](SettingsRecord& r) { SetPowerOnMode(r, 3); });
  dev.link.connected = false;
  // Apply is tried twice without a connection, once per language, so a failed attempt must not use
  // up or alter the waiting edit. The newest notice is read with back() because each attempt adds
  // one.
  for (int lang : {kChinese, kEnglish}) {
    dev.language = lang;
    EXPECT_FALSE(ApplySettings(dev));
    EXPECT_EQ(view.Infos().back().text,
              lang == kChinese ? "请先连接设备!" : "Please connect device!");
    EXPECT_EQ(view.Infos().back().milliseconds, 1100);
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(StoredSettings(dev), stored);
  EXPECT_EQ(PowerOnMode(WorkingSettings(dev)), 3);
  // Once connected, the same working copy goes out without being edited again, and the two failed
  // attempts have left nothing queued: exactly one payload is sent.
  dev.link.connected = true;
  EXPECT_TRUE(ApplySettings(dev));
  EXPECT_EQ(PowerOnMode(StoredSettings(dev)), 3);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SettingsEdits, CloseBoxDiscardsUnappliedEdits) {
  EditSettings(dev, [](SettingsRecord& r) {
    SetPanelLocked(r, false);
    SetPowerOnMode(r, 4);
  });
  // This edit changes two bytes of the working copy, the music maximum and the start volume pulled
  // down from 40 to 10, so the discard has to restore both.
  ChangeMaxVolume(dev, VolumeChannel::kMusic, 10);
  // The stored record is read after the edits. Comparing it with the fixture's text below proves
  // that none of them reached it before the discard.
  const SettingsRecord stored = StoredSettings(dev);
  DiscardSettingsEdits(dev);
  EXPECT_EQ(WorkingSettings(dev), stored);
  EXPECT_EQ(HexBytes(stored), "00 00 00 1E 28 63 63 01 00 9A AB 02 10 DC");
}

}  // namespace
}  // namespace rb482
