// SPDX-License-Identifier: GPL-3.0-or-later
// The surround page's distance levels, room block and locating signal, and the features
// dialog's microphone bass sequence and low-pass band, as bytes on the wire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/link/senders.h"
#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "core/outputs/features_ops.h"
#include "core/outputs/room_ops.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

using testing_support::LinkedDevice;

class Ops : public testing::Test, protected LinkedDevice {
 protected:
  void SetUp() override {
    BuildDefaultBlock(dev.param);
    DecodeDeviceBlock(dev.param);
  }
  void SetRole(int output, int role) {
    ASSERT_TRUE(SetDspParameter(dev, uint8_t(kModuleFirstOutput + output), 16, role));
    link.Clear();
  }
};

TEST(DistanceLevel, ThreeMinusThreeTimesTheDistance) {
  EXPECT_NEAR(DistanceLevel(0, 0, -1, 1), 3.0f - 3.0f * std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(DistanceLevel(0, 0, -1, 1), -1.24f, 0.01f);
  EXPECT_FLOAT_EQ(DistanceLevel(-1, 1, -1, 1), 3.0f);
  EXPECT_FLOAT_EQ(DistanceLevel(0.5f, 0, 0.5f, 1), 0.0f);
}

TEST_F(Ops, ASpeakerOneMetreAwayGetsZeroDbOnTheOutputOfItsRole) {
  // Default roles: outputs 0..7 carry 1, 0, 7, 6, 5, 4, 3, 2, so L (role 0) is output 1.
  ASSERT_TRUE(SetSpeakerLevel(dev, 0, 0.0f));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].substr(0, 11), "85 06 D6 20");
  EXPECT_EQ(
      sent[1],
      "09 00 06 1D 06 3F 80 00 00 3F 80 00 00 3F 7E FF 25 BF FF 7E F1 3F 80 00 00 3F 80 00 00");
  EXPECT_FLOAT_EQ(LoadBeFloat(dev.param.image.data() + kDistanceLevelAddr + 4), 0.0f);
}

TEST_F(Ops, TheLowerNumberedOfTwoOutputsInARoleGetsTheCorrection) {
  SetRole(5, 0);  // output 5 and output 1 are both front left now
  SetRole(0, 0);  // and output 0 as well: it wins
  ASSERT_TRUE(SetSpeakerLevel(dev, 0, -1.24f));
  EXPECT_EQ(Sent()[1].substr(0, 14), "09 00 05 1D 06");
  EXPECT_FLOAT_EQ(LoadBeFloat(dev.param.image.data() + kDistanceLevelAddr), -1.24f);
}

TEST_F(Ops, NoOutputInTheRoleSendsNothing) {
  SetRole(5, 0);                                // the only subwoofer output becomes front left
  EXPECT_FALSE(SetSpeakerLevel(dev, 4, 0.0f));  // SUB
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ops, RoomBlockLocateAndReset) {
  dev.param.decoded.room.width = 7;
  dev.param.decoded.room.listener_x = -1.0f;
  dev.param.decoded.room.listener_y = 0.5f;
  SendRoomBlock(dev);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].substr(0, 23), "85 06 F6 14 07 04 8A 05");
  link.Clear();

  SetLocate(dev, 3);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"85 07 0E 01 03", "09 00 04 3C 01 00 00 00 03"}));
  EXPECT_EQ(dev.param.image[kLocateAddr], 3);
  link.Clear();

  ResetRoom(dev);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 17u);  // eight level blocks and filters, then the room
  // The default room as decoded and encoded again: a coordinate of 0.0 goes out as 0x80.
  EXPECT_EQ(sent.back(), "85 06 F6 14 04 04 80 80 8A 0A 80 0A 0A 0A 8A 8A 80 8A 0A 8A 85 80 05 80");
  for (int n = 0; n < 8; ++n) {
    EXPECT_FLOAT_EQ(LoadBeFloat(dev.param.image.data() + kDistanceLevelAddr + 4 * n), 0.0f);
  }
  EXPECT_FLOAT_EQ(dev.param.decoded.room.width, 4.0f);
}

TEST_F(Ops, MicMaxBassWordsAndTheirTwoOrders) {
  // Amount 0 from the start: c = 1.0 everywhere, and b (0) is not above the last (0).
  float last = SetMicMaxBass(dev, 0, 0.0f);
  EXPECT_EQ(last, 0.0f);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0], "85 07 0A 04 00 00 00 00");
  EXPECT_EQ(
      sent[1],
      "09 00 01 69 06 3F 80 00 00 3F 80 00 00 3F 7D 55 4A BF FE A8 DC 3F 80 00 00 3F 80 00 00");
  EXPECT_EQ(sent[2], "09 00 01 67 01 3F 80 00 00");
  EXPECT_EQ(sent[3], "09 00 01 66 01 3F 80 00 00");
  link.Clear();

  // 20 dB: b = -20 falls, 1 / c = 10.0 to 102 and 58.
  last = SetMicMaxBass(dev, 20, last);
  sent = Sent();
  std::vector<std::string> order;
  for (size_t i = 1; i < sent.size(); ++i) order.push_back(sent[i].substr(9, 2));
  EXPECT_EQ(order, (std::vector<std::string>{"69", "67", "66", "3D", "3B", "3A"}));
  EXPECT_EQ(sent[3], "09 00 01 66 01 41 20 00 00");
  EXPECT_EQ(sent[6], "09 00 01 3A 01 41 20 00 00");
  EXPECT_FLOAT_EQ(dev.param.decoded.mic_bass_level, -20.0f);
  link.Clear();

  // Back to 10 dB: b rises, 102 goes first.
  SetMicMaxBass(dev, 10, last);
  order.clear();
  sent = Sent();
  for (size_t i = 1; i < sent.size(); ++i) order.push_back(sent[i].substr(9, 2));
  EXPECT_EQ(order, (std::vector<std::string>{"66", "69", "67", "3A", "3D", "3B"}));
}

TEST_F(Ops, SubLowPassWritesTheSpareMusicRecord) {
  ASSERT_TRUE(SetSubLowPass(dev, 120));
  const BandRecord r = DecodeBandRecord(dev.param.image.data() + kSpareRecordOffset);
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.freq, 120.0f);
  EXPECT_NEAR(r.q, 0.707f, 1e-6f);
  EXPECT_EQ(Sent().back().substr(0, 11), "85 03 64 07");  // 868 = page 3, offset 0x64
}

}  // namespace
}  // namespace rb482
