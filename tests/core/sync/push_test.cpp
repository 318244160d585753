// SPDX-License-Identifier: GPL-3.0-or-later
// "Make the processor hold this block" against the simulated processor over loopback: only
// the differing records go out, a write the processor loses is found by the read-back.
#include "core/sync/push.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/sync.h"
#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "support/loopback.h"

namespace rb482 {
namespace {

using namespace std::chrono_literals;

struct Pushed : e2e::Loopback {
  explicit Pushed(sim::SimFaults f = {}) : e2e::Loopback({}, f) {
    EXPECT_TRUE(Connect());
    workers.StartReadBack();
    EXPECT_TRUE(WaitMessage(kMsgSyncDone, 0, 1, 10000ms));
    workers.Join();
    sim.ClearRequests();
  }
  BlockBytes Mirror() const {
    std::lock_guard lk(dev.model_mutex);
    return MirrorBlock(dev.param);
  }
  // The requests other than the heartbeat and the status poll.
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    for (const std::string& r : Requests())
      if (r.rfind("0E", 0) != 0) out.push_back(r);
    return out;
  }
};

// CH2 EQ band 4 (image 1001) from the default 250 Hz to 1200 Hz +4.5 dB Q 2.
BlockBytes WithOneBand(BlockBytes b) {
  EncodeBandRecord(4.5f, 1200, 2.0f, 1, &b[size_t(BandRecordOffset(8, 3))]);
  return b;
}

TEST(Push, OneDifferingBandSendsThatBandsPayloadsOnly) {
  Pushed h;
  const BlockBytes target = WithOneBand(h.Mirror());
  const PushResult r = PushBlock(h.dev, target);
  EXPECT_EQ(r.outcome, PushOutcome::kConfirmed);
  ASSERT_EQ(r.differences.size(), 1u);
  EXPECT_EQ(r.records_sent, 1u);
  // The coefficients (-a1, -a2, b0, b1, b2) to section 3 of module 6, the record to the
  // image at 1001, then the one piece that holds it read back.
  const std::vector<std::string> expected = {
      "09 00 06 03 05 3F F5 70 9F BF 70 FF AD 3F 82 8B B5 BF F5 70 9F 3F 6B E8 44",
      "85 03 E9 07 00 C3 04 B0 07 D0 01",
      "30 03 B8 38",
  };
  EXPECT_EQ(h.Writes(), expected);
  EXPECT_EQ(h.sim.Block(), target);
  EXPECT_EQ(h.Mirror(), target);
}

TEST(Push, AnEqualBlockSendsNothing) {
  Pushed h;
  const PushResult r = PushBlock(h.dev, h.Mirror());
  EXPECT_EQ(r.outcome, PushOutcome::kAlreadyHeld);
  EXPECT_TRUE(r.Held());
  EXPECT_TRUE(h.Writes().empty());
}

TEST(Push, ALostWriteIsFoundByTheReadBack) {
  sim::SimFaults f;
  f.ignore_write = 2;  // the band's record after its coefficients
  Pushed h(f);
  const BlockBytes before = h.Mirror();
  const BlockBytes target = WithOneBand(before);
  const PushResult r = PushBlock(h.dev, target);
  EXPECT_EQ(r.outcome, PushOutcome::kDiffers);
  EXPECT_FALSE(r.Held());
  ASSERT_EQ(r.remaining.size(), 1u);
  EXPECT_EQ(r.remaining[0].kind, DiffKind::kBand);
  EXPECT_EQ(r.remaining[0].bank, 8);
  EXPECT_EQ(r.remaining[0].band, 3);
  // The mirror says what the processor holds, not what was meant.
  EXPECT_EQ(h.Mirror(), before);
}

TEST(Push, ParametersAndRoomGoOutInBlockOrderAndADryRunListsTheSame) {
  Pushed h;
  BlockBytes target = h.Mirror();
  StoreBe32(&target[FindDspRecord(1, 14)->address + 3], 0x3ECCCCCD);  // mic level 40
  target[kRoomAddr] = 6;                                              // room width 6 m
  target[kRoomAddr + 1] = 7;                                          // length 7 m
  const PushResult plan = PushBlock(h.dev, target, {.dry_run = true});
  EXPECT_EQ(plan.outcome, PushOutcome::kNotSent);
  EXPECT_TRUE(h.Writes().empty());
  EXPECT_NE(h.Mirror(), target);
  const std::vector<std::string> sends = {
      "85 06 F6 14 06 07 00 00 8A 0A 00 0A 0A 0A 8A 8A 00 8A 0A 8A 85 00 05 00",
      "09 00 01 0E 01 3E CC CC CD",
  };
  std::vector<std::string> planned;
  for (const auto& p : plan.payloads) planned.push_back(HexBytes(p));
  EXPECT_EQ(planned, sends);
  const PushResult r = PushBlock(h.dev, target);
  EXPECT_EQ(r.outcome, PushOutcome::kConfirmed);
  EXPECT_EQ(r.records_sent, 2u);
  std::vector<std::string> writes = h.Writes();
  ASSERT_EQ(writes.size(), 4u);  // and two pieces read back
  writes.resize(2);
  EXPECT_EQ(writes, sends);
}

TEST(Push, AFullWriteThatLostAPageIsFoundByTheVerify) {
  sim::SimFaults f;
  f.ignore_write = 3;  // the third page of the full write: bytes 112..167
  Pushed h(f);
  const BlockBytes meant = WithOneBand(e2e::PatternBlock(9));
  {
    std::lock_guard lk(h.dev.model_mutex);
    h.dev.param.block = meant;
    std::copy_n(meant.begin(), kImageSize, h.dev.param.image.begin());
  }
  h.dev.link.synchronised = false;
  WriteAll(h.dev);
  h.dev.link.synchronised = true;
  const VerifyResult v = VerifyBlock(h.dev, meant);
  EXPECT_TRUE(v.complete);
  ASSERT_FALSE(v.remaining.empty());
  for (const Difference& d : v.remaining) {
    EXPECT_GE(d.address + d.length, 112u);
    EXPECT_LE(d.address, 167u);
  }
  // Without the fault the same check finds nothing.
  Pushed clean;
  {
    std::lock_guard lk(clean.dev.model_mutex);
    clean.dev.param.block = meant;
    std::copy_n(meant.begin(), kImageSize, clean.dev.param.image.begin());
  }
  clean.dev.link.synchronised = false;
  WriteAll(clean.dev);
  clean.dev.link.synchronised = true;
  const VerifyResult ok = VerifyBlock(clean.dev, meant);
  EXPECT_TRUE(ok.complete);
  EXPECT_TRUE(ok.remaining.empty());
}

TEST(Push, OfflineTheMirrorTakesTheBlockAndNothingIsSent) {
  Device dev;
  BuildDefaultBlock(dev.param);
  DecodeDeviceBlock(dev.param);
  const BlockBytes target = WithOneBand(MirrorBlock(dev.param));
  const PushResult r = PushBlock(dev, target);
  EXPECT_EQ(r.outcome, PushOutcome::kNotSent);
  EXPECT_EQ(MirrorBlock(dev.param), target);
  EXPECT_EQ(r.differences.size(), 1u);
}

}  // namespace
}  // namespace rb482
