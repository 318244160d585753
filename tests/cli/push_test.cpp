// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl push against the simulated processor: only the difference goes out, a dry run
// sends nothing, a lost write gives exit 1 naming what differs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/eq_banks.h"
#include "core/model/identity.h"
#include "core/modes/mode_files.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::CtlResult;
using testing_support::RunCtl;
using testing_support::TempDir;

// Pushes a mode file that differs from the simulated processor in one EQ band, then checks what
// goes out, what is reported and what the processor holds. PushRig builds both sides: it starts
// the server, copies the processor's block behind an identity and changes one band record in that
// copy. Tests run push through Ctl, count the recorded requests by command byte and compare blocks
// with Holds. A fault passed to the constructor goes to the server, so a test can have a write
// lost.
struct PushRig {
  explicit PushRig(sim::SimFaults f = {}) : server(processor, f) {
    std::string error;
    // EXPECT rather than ASSERT: gtest's fatal macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(server.Start(0, error)) << error;
    // The processor's block with CH2 EQ band 4 at 1200 Hz +4.5 dB Q 2.
    Identity id = DefaultIdentity();
    id.SetCommandSetVersion(kAcceptedCommandSet);
    id.SetModelName("RB482");
    file.assign(id.bytes.begin(), id.bytes.end());
    const auto block = processor.Block();
    file.insert(file.end(), block.begin(), block.end());
    // Bank 8 is CH2 EQ, and band index 3 counts from 0. The record's offset is relative to the
    // block, so the identity size is added.
    EncodeBandRecord(4.5f, 1200, 2.0f, 1, file.data() + kIdentitySize + BandRecordOffset(8, 3));
    testing_support::WriteBytes(dir.File("room.mode"), file);
  }
  ~PushRig() { server.Stop(); }
  CtlResult Ctl(const std::string& args) {
    CtlResult r = RunCtl("--host=127.0.0.1:" + std::to_string(server.Port()) + " " + args);
    server.WaitForNoHost(std::chrono::milliseconds(3000));
    return r;
  }
  int Count(uint8_t cmd) const {
    int n = 0;
    // An empty request is ruled out before its first byte is read.
    for (const auto& p : processor.Requests()) n += !p.empty() && p[0] == cmd;
    return n;
  }
  bool Holds() const {
    const auto b = processor.Block();
    // Only the block is compared; the identity in front of it belongs to the file.
    return std::equal(b.begin(), b.end(), file.begin() + kIdentitySize);
  }

  sim::ProcessorSim processor;
  sim::SimTcpServer server;
  TempDir dir;
  std::vector<uint8_t> file;
};

TEST(PushVerb, SendsTheOneBandThenHoldsTheFile) {
  PushRig rig;
  // This dry run has a host: push must read the processor to find the difference, and only the
  // writes are held back.
  const CtlResult dry = rig.Ctl("push " + rig.dir.File("room.mode") + " --dry-run");
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_NE(dry.out.find("eq CH2 EQ band 3: PEQ 250 Hz 0.0 dB Q 1.414 | PEQ 1200 Hz 4.5 dB Q "
                         "2.000\nwould send 1 record:\n09 00 06 03 05 "),
            std::string::npos)
      << dry.out;
  // 04 B0 is 1200 Hz, and 07 D0 is 2000, Q 2 in thousandths.
  EXPECT_NE(dry.out.find("\n85 03 E9 07 00 C3 04 B0 07 D0 01\n"), std::string::npos) << dry.out;
  EXPECT_EQ(rig.Count(0x09) + rig.Count(0x85) + rig.Count(0x31), 0);
  EXPECT_FALSE(rig.Holds());

  const CtlResult r = rig.Ctl("push " + rig.dir.File("room.mode"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("sent 1 record; read back: the processor holds"), std::string::npos)
      << r.out;
  // One changed band takes two writes: its coefficients (09), then its record (85).
  EXPECT_EQ(rig.Count(0x09), 1);
  EXPECT_EQ(rig.Count(0x85), 1);
  EXPECT_EQ(rig.Count(0x31), 0);  // never the full write
  EXPECT_TRUE(rig.Holds());

  const CtlResult again = rig.Ctl("push " + rig.dir.File("room.mode"));
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("already holds"), std::string::npos) << again.out;
}

TEST(PushVerb, ALostWriteIsExitOneNamingWhatDiffers) {
  sim::SimFaults f;
  f.ignore_write = 2;  // the band record, after its coefficients
  PushRig rig(f);
  const CtlResult r = rig.Ctl("push " + rig.dir.File("room.mode"));
  EXPECT_EQ(r.status, 1) << r.out;
  // The file's side comes first here; the dry run prints the processor's side first.
  EXPECT_NE(r.out.find("still different (file | processor): eq CH2 EQ band 3: PEQ 1200 Hz 4.5 dB Q "
                       "2.000 | PEQ 250 "
                       "Hz 0.0 dB Q 1.414\n"),
            std::string::npos)
      << r.out;
  // Both success messages, "the processor holds" and "already holds", contain this word, so
  // neither may appear.
  EXPECT_EQ(r.out.find("holds"), std::string::npos) << r.out;
  EXPECT_FALSE(rig.Holds());
}

TEST(PushVerb, TroubleIsExitTwo) {
  PushRig rig;
  for (const std::string& args :
       {"push " + rig.dir.File("none.mode"), std::string("push"), std::string("push a b")}) {
    EXPECT_EQ(rig.Ctl(args).status, 2) << args;
  }
  // Without a host there is nothing to compare the file with, so even a dry run is refused.
  EXPECT_EQ(RunCtl("--dry-run push " + rig.dir.File("room.mode")).status, 2);
}

}  // namespace
}  // namespace rb482
