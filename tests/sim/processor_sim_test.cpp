// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/processor_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/eq/eq_bank_ops.h"
#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/model/param_model.h"

namespace rb482::sim {
namespace {

// Malformed hex marks the test as failed but does not stop it; the caller goes on with whatever
// was parsed.
std::vector<uint8_t> Hex(const std::string& s) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(ParseHexBytes(s, b)) << s;
  return b;
}

// One request can yield no answer at all, so the result is a list; an empty list means the
// simulator stayed silent.
std::vector<std::string> Answers(ProcessorSim& sim, const std::string& request) {
  std::vector<std::string> out;
  for (const Payload& a : sim.Handle(Hex(request))) out.push_back(HexBytes(a));
  return out;
}

using Strings = std::vector<std::string>;

struct Exchange {
  const char* request;
  Strings answers;
};

// All rows run in order on one simulator, so state carries over: "07" expects mode 0 and therefore
// has to stand before the rows that select, store or load a mode.
TEST(ProcessorSim, AnswersEveryQueryOfTheHost) {
  const Exchange table[] = {
      {"80", {"80 52 42 34 38 32 00"}},  // "RB482"
      {"7F", {"7F 17 00 00 00 00 00 00 00"}},
      {"81", {"81 32 30 31 39 2D 30 34 2D 30 32 00"}},  // "2019-04-02"
      {"7E", {"7E 32 30 31 39 2D 30 33 2D 32 38 00"}},  // "2019-03-28"
      {"07", {"07 00"}},
      {"92", {"92 00 00 00 00 00 63 63 00 00 00 00 00 00 00"}},
      {"62", {"62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
      {"30 0F 46 10", {"30 0F 46 00"}},                             // address 3910: nothing there
      {"09 00 01 02 01 3F 80 00 00", {"0A 01 01 02"}},              // (1, 2) has no record
      {"09 00 01 04 02 3F 80 00 00 3F 80 00 00", {"0A 02 01 04"}},  // (1, 4) has one word
      {"09 00 01 04 01 3F 80 00 00", {"09"}},
      // Section 18 (microphone A, band 0): five coefficients, no record in the block.
      {"09 00 01 12 05 3F 80 00 00 00 00 00 00 3F 80 00 00 00 00 00 00 00 00 00 00", {"09"}},
      {"09 00 05 0E 05 3F 80 00 00 00 00 00 00 3F 80 00 00 00 00 00 00 00 00 00 00", {"09"}},
      {"09 00 01 12 06 3F 80 00 00 00 00 00 00 3F 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       {"0A 02 01 12"}},
      {"85 00 07 02 AA BB", {"85 00 07 02"}},
      {"31 0F 18 02 AA BB", {"31"}},
      {"32", {"32"}},
      {"03 02", {"03"}},
      {"04 02", {"04"}},
      {"05 01", {"05"}},
      {"06 09", {"06"}},
      {"61", {"61"}},
      {"8A", {"8A"}},
      {"60 03", {}},                     // the learned key comes later
      {"12 03 01 00 02", {"12 01 15"}},  // a tunnel frame without its checksum: NAK
  };
  ProcessorSim sim;
  for (const Exchange& e : table) EXPECT_EQ(Answers(sim, e.request), e.answers) << e.request;
  // Refused, unanswered and NAKed requests are counted too.
  EXPECT_EQ(sim.RequestCount(), int(std::size(table)));
}

// The host's equaliser code writes into a recording transport first; the recorded payloads are
// then replayed to the simulator.
TEST(ProcessorSim, AcceptsEveryEqualiserBandTheProgramWrites) {
  Device dev;
  RecordingTransport t;
  dev.link.transport = &t;
  dev.link.connected = true;
  int bands = 0;
  for (int bank = 0; bank < kEqBankCount; ++bank) {
    // Forty is just an upper bound for the band index: the return values add up to 250 over all
    // banks, which is the number of bands accepted.
    for (int band = 0; band < 40; ++band)
      bands += ApplyEqBand(dev, bank, band, 1, 1000, 3.0f, 2.0f);
  }
  EXPECT_EQ(bands, 250);
  ProcessorSim sim;
  const auto before = sim.Block();
  for (const SentBytes& s : t.Sent()) {
    // An answer starting with 0A is the refusal seen in the table above, for an unknown record or
    // a wrong word count.
    for (const Payload& a : sim.Handle(s.bytes)) EXPECT_NE(a[0], 0x0A) << HexBytes(s.bytes);
  }
  // The coefficients are not kept; the band records went to the image part of the block.
  const auto after = sim.Block();
  // Only the bytes from kImageSize on must be unchanged; the part before it may take the band
  // records.
  EXPECT_TRUE(std::equal(after.begin() + kImageSize, after.end(), before.begin() + kImageSize));
}

TEST(ProcessorSim, StartsWithTheDefaultBlockInEveryMode) {
  ProcessorSim sim;
  ParamModel m;
  BuildDefaultBlock(m);
  EXPECT_EQ(sim.Block(), m.block);
  for (int n = 0; n < kSimModeCount; ++n) EXPECT_EQ(sim.Mode(n), m.block);
}

TEST(ProcessorSim, BlockPiecesCoverTheBlock) {
  ProcessorSim sim;
  const auto block = sim.Block();
  // Command 30 takes a two-byte address, high byte first, and a length: 0x38 asks for 56 bytes.
  // The answer repeats those four bytes before the data.
  auto first = sim.Handle(Hex("30 00 00 38"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(first[0].size(), 4u + 56u);
  EXPECT_TRUE(std::equal(first[0].begin() + 4, first[0].end(), block.begin()));
  // The length byte of the answer tells what was really returned: the block ends at 3910, so 3910
  // - 3864 = 46, or 0x2E.
  auto last = sim.Handle(Hex("30 0F 18 38"));  // 56 asked at 3864, only 46 exist
  ASSERT_EQ(HexBytes(std::span(last[0]).first(4)), "30 0F 18 2E");
  EXPECT_TRUE(std::equal(last[0].begin() + 4, last[0].end(), block.begin() + 3864));
}

TEST(ProcessorSim, AppliesWritesToItsMemory) {
  ProcessorSim sim;
  const DspRecordDef* r = FindDspRecord(1, 4);
  ASSERT_NE(r, nullptr);
  // Section 1, index 4, one word: 3E 94 7A E4 is the float 0.29, high byte first. The record in
  // the block is the request without its first two bytes.
  sim.Handle(Hex("09 00 01 04 01 3E 94 7A E4"));
  auto block = sim.Block();
  EXPECT_EQ(HexBytes(std::span(block).subspan(r->address, 7)), "01 04 01 3E 94 7A E4");

  sim.Handle(Hex("85 00 07 02 AA BB"));
  sim.Handle(Hex("31 0F 44 03 01 02 03"));  // 3908: only two bytes fit
  block = sim.Block();
  EXPECT_EQ(HexBytes(std::span(block).subspan(7, 2)), "AA BB");
  EXPECT_EQ(HexBytes(std::span(block).subspan(3908, 2)), "01 02");

  std::vector<uint8_t> settings = Hex("91 01 01 01 10 20 50 60 01 93 00 00 02 21 00");
  sim.Handle(settings);
  EXPECT_TRUE(std::equal(settings.begin() + 1, settings.end(), sim.Settings().begin()));

  // Command 63 stores all 30 bytes, but the answer to 62 returns just the first 16, 01 to 10 in
  // hex.
  std::vector<uint8_t> remote{0x63};
  for (int i = 0; i < 30; ++i) remote.push_back(uint8_t(i + 1));
  sim.Handle(remote);
  EXPECT_TRUE(std::equal(remote.begin() + 1, remote.end(), sim.Remote().begin()));
  EXPECT_EQ(Answers(sim, "62"), Strings{"62 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10"});
}

TEST(ProcessorSim, ModesStoreLoadAndRecallFactoryContent) {
  ProcessorSim sim;
  const auto factory = sim.Block();
  // Puts 55 at address 0 as a marker, so the checks below can tell the edited block from the
  // factory one by its first byte.
  sim.Handle(Hex("85 00 00 01 55"));
  sim.Handle(Hex("03 02"));  // select: the working block stays as it is
  EXPECT_EQ(sim.CurrentMode(), 2);
  EXPECT_EQ(sim.Block()[0], 0x55);
  // Command 04 copies the working block into mode 2; mode 1 must keep its factory content.
  sim.Handle(Hex("04 02"));
  EXPECT_EQ(sim.Mode(2)[0], 0x55);
  EXPECT_EQ(sim.Mode(1), factory);

  // Command 05 loads a mode into the working block and makes it current. Mode 0 was never stored
  // to, so the marker vanishes, and loading mode 2 brings it back.
  sim.Handle(Hex("05 00"));
  EXPECT_EQ(sim.Block(), factory);
  EXPECT_EQ(Answers(sim, "07"), Strings{"07 00"});
  sim.Handle(Hex("05 02"));
  EXPECT_EQ(sim.Block()[0], 0x55);

  // Command 06 restores factory content in both the stored mode and the working block, so the
  // marker is gone from each.
  sim.Handle(Hex("06 02"));
  EXPECT_EQ(sim.Block(), factory);
  EXPECT_EQ(sim.Mode(2), factory);
  sim.Handle(Hex("06 07"));  // clamped to mode 3
  EXPECT_EQ(sim.CurrentMode(), 3);
}

TEST(ProcessorSim, StatusMetersMoveAndByteSevenCarriesFormatAndPitch) {
  SimConfig cfg;
  cfg.stream_format = 2;  // DTS
  ProcessorSim sim(cfg);
  const auto a = sim.Handle(Hex("0E"));
  const auto b = sim.Handle(Hex("0E"));
  ASSERT_EQ(a[0].size(), 31u);
  // Compares the first six status bytes of two successive polls; index 0 is skipped because it
  // holds the command.
  EXPECT_NE(std::vector(a[0].begin() + 1, a[0].begin() + 7),
            std::vector(b[0].begin() + 1, b[0].begin() + 7));
  // Status byte 7 sits at index 8, behind the command byte. Its high digit is pitch + 5 and its
  // low digit the format: pitch 0 with format 2 gives 0x52, pitch +2 gives 0x72.
  EXPECT_EQ(a[0][1 + 7], 0x52);  // pitch 0 (+5) and DTS
  // The pitch follows record (4, 43): pitch +2 is the word 7.
  sim.Handle(Hex("09 00 04 2B 01 00 00 00 07"));
  EXPECT_EQ(sim.Handle(Hex("0E"))[0][1 + 7], 0x72);
  EXPECT_EQ(sim.Status()[7], 0x72);
  EXPECT_EQ(sim.Status()[16], 1);
}

TEST(ProcessorSim, LearnedKeyArrivesAfterTheDelayAndCanBeCancelled) {
  SimConfig cfg;
  cfg.learn_delay = std::chrono::milliseconds(30);
  ProcessorSim sim(cfg);
  // Taken before the request, so the key cannot be due at t0. Passing later times to
  // TakeDueAnswers replaces real sleeping.
  const auto t0 = SimClock::now();
  EXPECT_TRUE(sim.Handle(Hex("60 05")).empty());
  ASSERT_TRUE(sim.NextDue().has_value());
  EXPECT_TRUE(sim.TakeDueAnswers(t0).empty());
  const auto due = sim.TakeDueAnswers(t0 + std::chrono::milliseconds(100));
  ASSERT_EQ(due.size(), 1u);
  // The answer names slot 05 and the learned code 45; the same code must also land in Remote()[5].
  EXPECT_EQ(HexBytes(due[0]), "60 01 05 45");
  EXPECT_EQ(sim.Remote()[5], 0x45);
  EXPECT_FALSE(sim.NextDue().has_value());

  sim.Handle(Hex("60 06"));
  // Command 61 cancels the pending learn, so no due time remains.
  sim.Handle(Hex("61"));
  EXPECT_FALSE(sim.NextDue().has_value());
}

TEST(ProcessorSim, ReportsItsConfiguredIdentity) {
  SimConfig cfg;
  cfg.model = "A-VERY-LONG-MODEL-NAME-OF-MORE-THAN-31-CHARACTERS";
  cfg.cmd_version = 17;
  cfg.extra = {0x55, 0x0F, 0x03, 0x01, 0, 0};
  ProcessorSim sim(cfg);
  // 17 appears as 0x11, followed by a zero and the six extra bytes.
  EXPECT_EQ(Answers(sim, "7F"), Strings{"7F 11 00 55 0F 03 01 00 00"});
  const auto model = sim.Handle(Hex("80"));
  // The command byte, the name cut to 31 characters, and a terminating zero.
  EXPECT_EQ(model[0].size(), 1u + 31u + 1u);
  EXPECT_EQ(model[0].back(), 0);
}

}  // namespace
}  // namespace rb482::sim
