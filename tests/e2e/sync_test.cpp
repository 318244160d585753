// SPDX-License-Identifier: GPL-3.0-or-later
// Full read, full write and the delayed read-back against the simulated processor.
#include <gtest/gtest.h>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "support/loopback.h"

namespace rb482::e2e {
namespace {

using Strings = std::vector<std::string>;

// The requests of a complete full read, channel byte stripped.
Strings FullReadRequests(int identity_rounds = 1) {
  Strings s;
  for (int i = 0; i < identity_rounds; ++i) {
    for (const char* q : {"80", "7F", "81", "7E"}) s.push_back(q);
  }
  s.push_back("07");
  for (size_t i = 0; i < kBlockPieces; ++i) {
    const size_t a = i * 56;
    char buf[32];
    std::snprintf(buf, sizeof buf, "30 %02X %02X %02X", unsigned(a >> 8), unsigned(a & 0xFF),
                  i + 1 < kBlockPieces ? 0x38u : 0x2Eu);
    s.push_back(buf);
  }
  s.push_back("92");
  s.push_back("62");
  return s;
}

struct ReadBack : Loopback {
  explicit ReadBack(sim::SimConfig cfg = {}, sim::SimFaults f = {}, NetTiming t = FastTiming(),
                    sim::SimServerTiming st = {})
      : Loopback(cfg, f, t, st) {
    sim.SetBlock(PatternBlock(3));
  }
  // Connects and runs the read-back as the program does after connecting.
  void Run() {
    ASSERT_TRUE(Connect());
    workers.StartReadBack();
    ASSERT_TRUE(WaitMessage(kMsgSyncDone, 0, 1, 10000ms));
    workers.Join();
  }
};

TEST(FullRead, ReproducesTheSimulatorsBlockByteForByte) {
  sim::SimConfig cfg;
  cfg.extra = {0x55, 0x0F, 0x03, 0x01, 0x00, 0x00};
  ReadBack h(cfg);
  h.sim.Handle(Hex("05 02"));  // the processor is in machine mode M3
  h.sim.Handle(Hex("91 01 01 01 10 20 50 60 01 93 00 00 02 21 00"));
  h.sim.SetBlock(PatternBlock(3));
  h.sim.ClearRequests();
  h.Run();
  EXPECT_EQ(h.Requests(), FullReadRequests());
  EXPECT_EQ(h.HostBlock(), h.sim.Block());
  EXPECT_TRUE(h.dev.link.synchronised);
  EXPECT_FALSE(h.dev.link.settings_changed);
  EXPECT_TRUE(h.dev.link.status_polling);
  EXPECT_EQ(h.dev.current_mode, 2);
  EXPECT_EQ(h.net.SyncTimeouts(), 0);
  std::lock_guard lk(h.dev.model_mutex);
  EXPECT_EQ(h.dev.identity.ModelName(), "RB482");
  EXPECT_EQ(h.dev.identity.CommandSetVersion(), 23);
  EXPECT_EQ(h.dev.identity.McuVersion(), "2019-04-02");
  EXPECT_EQ(h.dev.identity.DspVersion(), "2019-03-28");
  EXPECT_EQ(HexBytes(h.dev.identity.extra), "55 0F 03 01 00 00");
  EXPECT_EQ(h.dev.settings.received, h.sim.Settings());
  // Decoded after the read: the image mirrors the block's first 1807 bytes.
  EXPECT_TRUE(std::equal(h.dev.param.image.begin(), h.dev.param.image.begin() + kImageCopiedEnd,
                         h.dev.param.block.begin()));
}

TEST(FullRead, SurvivesSplitAndMergedAnswers) {
  for (int variant = 0; variant < 2; ++variant) {
    sim::SimFaults f;
    if (variant == 0) f.split_chunk = 7;
    if (variant == 1) f.merge_answers = 3;
    sim::SimServerTiming st;
    st.split_gap = 0ms;
    st.merge_hold = 2ms;
    ReadBack h({}, f, FastTiming(), st);
    h.Run();
    EXPECT_EQ(h.HostBlock(), h.sim.Block()) << variant;
    EXPECT_EQ(h.net.SyncTimeouts(), 0) << variant;
  }
}

TEST(FullRead, DroppedAnswerCostsOneWaitAndIsAskedForOnceMore) {
  sim::SimFaults f;
  f.drop_answer = 5;  // the answer to 0x07
  ReadBack h({}, f);
  h.Run();
  EXPECT_EQ(h.net.SyncTimeouts(), 1);
  Strings expected = FullReadRequests();
  expected.push_back("07");
  EXPECT_EQ(h.Requests(), expected);
  EXPECT_EQ(h.HostBlock(), h.sim.Block());
  EXPECT_TRUE(h.dev.link.synchronised);
}

// The one test on the program's real time constants: a lost answer costs 2 s.
TEST(FullRead, DroppedAnswerCostsOneRealTwoSecondWait) {
  sim::SimFaults f;
  f.drop_answer = 5;
  ReadBack h({}, f, NetTiming{});
  const auto t0 = std::chrono::steady_clock::now();
  h.Run();
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(h.net.SyncTimeouts(), 1);
  EXPECT_EQ(h.HostBlock(), h.sim.Block());
  EXPECT_GE(took, 2000ms);
  EXPECT_LT(took, 3900ms);  // not two waits
}

// A piece whose answer is lost twice leaves the read incomplete: the piece is named, the
// link is not marked synchronised and the image is known to hold defaults there.
TEST(FullRead, PieceLostTwiceLeavesTheReadIncomplete) {
  sim::SimFaults f;
  f.lose_piece = 20;
  f.lose_piece_times = 2;
  ReadBack h({}, f);
  h.Run();
  std::lock_guard lk(h.dev.model_mutex);
  EXPECT_EQ(h.dev.read.Missing(), 1);
  EXPECT_FALSE(h.dev.read.HasPiece(19));
  EXPECT_EQ(h.dev.read.Describe(), "block piece 20 (bytes 1064..1119)");
  EXPECT_FALSE(h.dev.link.synchronised);
  EXPECT_TRUE(h.dev.image_incomplete);
  Strings expected = FullReadRequests();
  expected.push_back("30 04 28 38");  // asked once more
  EXPECT_EQ(h.Requests(), expected);
}

TEST(FullRead, CorruptVersionAnswerIsMadeGoodByTheRepeatedIdentityQueries) {
  sim::SimFaults f;
  f.corrupt_checksum = 2;  // the 0x7F answer
  ReadBack h({}, f);
  h.Run();
  EXPECT_EQ(h.Requests(), FullReadRequests(2));
  EXPECT_EQ(h.HostBlock(), h.sim.Block());
  EXPECT_EQ(h.net.SyncTimeouts(), 1);
}

TEST(FullRead, VersionSeventeenGetsTheIdentityQueriesTwiceAndNothingElse) {
  sim::SimConfig cfg;
  cfg.cmd_version = 17;
  ReadBack h(cfg);
  h.Run();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(h.Requests(), (Strings{"80", "7F", "81", "7E", "80", "7F", "81", "7E"}));
  EXPECT_FALSE(h.dev.link.synchronised);
  EXPECT_EQ(h.Count(kMsgSyncDone, 0), 1);
  std::lock_guard lk(h.dev.model_mutex);
  EXPECT_EQ(h.dev.identity.CommandSetVersion(), 17);
}

TEST(FullRead, StopsWhenTheProcessorGoesAway) {
  sim::SimFaults f;
  f.close_after = 20;
  ReadBack h({}, f);
  h.Run();
  EXPECT_FALSE(h.dev.link.connected);
  EXPECT_FALSE(h.dev.link.synchronised);
  EXPECT_EQ(h.sim.RequestCount(), 20);
}

TEST(FullRead, ModeLoadAnswerStartsTheDelayedReadBack) {
  ReadBack h;
  h.Run();
  std::array<uint8_t, kBlockSize> mode1 = PatternBlock(9);
  h.sim.SetBlock(mode1);
  h.sim.Handle(Hex("04 01"));
  h.sim.SetBlock(PatternBlock(3));
  // Load mode M2: the processor answers 0x05 and the host reads everything again.
  SendCommand(h.dev, {+Cmd::kLoadMode, 1, -1});
  ASSERT_TRUE(h.WaitMessage(kMsgSyncDone, 0, 2, 10000ms));
  h.workers.Join();
  EXPECT_EQ(h.HostBlock(), mode1);
  EXPECT_EQ(h.dev.current_mode, 1);
}

TEST(WriteBack, SendsSeventyPiecesAndLeavesTheSimulatorEqualToUs) {
  ReadBack h;
  h.Run();
  h.sim.ClearRequests();
  const auto ours = PatternBlock(77);
  {
    std::lock_guard lk(h.dev.model_mutex);
    h.dev.param.block = ours;
  }
  h.dev.link.settings_changed = true;
  h.workers.StartWriteBack();
  ASSERT_TRUE(h.WaitMessage(kMsgSyncDone, 1));
  h.workers.Join();
  const auto req = h.sim.Requests();
  ASSERT_EQ(req.size(), 71u);
  for (size_t i = 0; i < 69; ++i) {
    EXPECT_EQ(req[i][0], 0x31);
    EXPECT_EQ(size_t(req[i][1]) * 256 + req[i][2], i * 56);
    EXPECT_EQ(req[i][3], 56);
    EXPECT_EQ(req[i].size(), 4u + 56u);
  }
  EXPECT_EQ(HexBytes(std::span(req[69]).first(4)), "31 0F 18 2E");
  EXPECT_EQ(req[69].size(), 4u + 46u);
  EXPECT_EQ(HexBytes(req[70]), "32");
  EXPECT_EQ(h.sim.Block(), ours);
  EXPECT_FALSE(h.dev.link.settings_changed);
  EXPECT_TRUE(h.dev.link.synchronised);
  EXPECT_EQ(h.net.SyncTimeouts(), 0);
}

// A piece of the full write whose answer is lost goes once more; lost again, it is named.
struct LostWriteCase {
  int times;
  size_t requests;  // 70 pieces, the repeats, the end
  const char* missing;
};

class WriteBackLoss : public testing::TestWithParam<LostWriteCase> {};

TEST_P(WriteBackLoss, APieceLostOnceIsSentAgainAndLostTwiceIsNamed) {
  sim::SimFaults f;
  f.lose_write_piece = 20;
  f.lose_write_piece_times = GetParam().times;
  ReadBack h({}, f);
  h.Run();
  h.sim.ClearRequests();
  h.dev.link.settings_changed = true;
  h.workers.StartWriteBack();
  ASSERT_TRUE(h.WaitMessage(kMsgSyncDone, 1, 1, 10000ms));
  h.workers.Join();
  const auto req = h.sim.Requests();
  ASSERT_EQ(req.size(), GetParam().requests);
  EXPECT_EQ(HexBytes(req.back()), "32");
  if (GetParam().times > 0) {
    EXPECT_EQ(HexBytes(std::span(req[70]).first(4)), "31 04 28 38");  // piece 20 again
  }
  std::vector<size_t> missing;
  {
    std::lock_guard lk(h.dev.model_mutex);
    missing = h.dev.write_missing;
  }
  EXPECT_EQ(DescribeWriteMissing(missing), GetParam().missing);
  intptr_t reported = -1;
  for (const auto& m : h.view.Messages()) {
    if (m.msg == kMsgSyncDone && m.wparam == 1) reported = m.lparam;
  }
  EXPECT_EQ(reported, intptr_t(missing.size()));
  // Only a write the processor took whole leaves nothing to save.
  EXPECT_EQ(h.dev.link.settings_changed.load(), !missing.empty());
}

INSTANTIATE_TEST_SUITE_P(Times, WriteBackLoss,
                         testing::Values(LostWriteCase{0, 71, ""}, LostWriteCase{1, 72, ""},
                                         LostWriteCase{2, 72,
                                                       "block piece 20 (bytes 1064..1119)"}));

TEST(Workers, StoppingEndsAReadBackWhoseProcessorFellSilent) {
  sim::SimFaults f;
  f.silent_after = 3;
  NetTiming t = FastTiming();
  t.silence = 5000ms;  // the silence rule does not step in; the owner shuts down
  ReadBack h({}, f, t);
  ASSERT_TRUE(h.Connect());
  h.workers.StartReadBack();
  ASSERT_TRUE(WaitFor([&] { return h.sim.RequestCount() >= 4; }));
  const auto t0 = std::chrono::steady_clock::now();
  h.net.NetDisconnect(false);
  h.workers.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
  EXPECT_EQ(h.workers.Running(), 0);
}

}  // namespace
}  // namespace rb482::e2e
