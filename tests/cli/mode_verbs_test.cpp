// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl's mode-file, machine-mode and remote verbs, run as the user runs them, against
// the simulated processor over TCP.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/identity.h"
#include "core/modes/mode_files.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using Result = testing_support::CtlResult;

// One simulated processor lives through a whole test, so what one run of the program stores is
// there for the next run to find.
class ModeVerbs : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
  }
  void TearDown() override { server.Stop(); }

  Result Ctl(const std::string& args) {
    const Result r = testing_support::RunCtl("--host 127.0.0.1 --port " +
                                             std::to_string(server.Port()) + " " + args);
    // The simulator serves one host at a time: let it see this one go.
    server.WaitForNoHost(std::chrono::milliseconds(3000));
    return r;
  }

  sim::ProcessorSim processor;
  sim::SimTcpServer server{processor};
  TempDir dir;
};

TEST_F(ModeVerbs, ReadThenWriteRestoresTheBlockAndStoresTheNamedMode) {
  auto original = processor.Block();
  // Makes the block differ from the one the processor started with, so a file filled from the
  // defaults would not pass.
  original[2000] = 0x42;
  processor.SetBlock(original);
  const std::string path = dir.File("M2.mode");
  Result r = Ctl("read --out '" + path + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto file = ReadBytes(path);
  ASSERT_EQ(file.size(), kModeFileSize);
  // The file opens with the command set: 0x17 is 23.
  EXPECT_EQ(HexBytes(std::span(file).first(4)), "17 00 00 00");
  EXPECT_TRUE(std::equal(original.begin(), original.end(), file.begin() + kIdentitySize));

  auto changed = original;
  // Undoes the edit on the processor, so that the comparison after the write can succeed only if
  // the file's contents arrived.
  changed[2000] = 0;
  processor.SetBlock(changed);
  r = Ctl("write '" + path + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(processor.Block(), original);
  // The name M2.mode selects the second mode, which has index 1 here. The write must change the
  // running block, store it under that mode and make the mode current.
  EXPECT_EQ(processor.Mode(1), original);
  EXPECT_EQ(processor.CurrentMode(), 1);
}

TEST_F(ModeVerbs, FileOfAnotherCommandSetIsRefused) {
  std::vector<uint8_t> f(kModeFileSize, 0);
  // Decimal 17, where command set 23 is wanted. The size is right, so the command set alone causes
  // the refusal.
  f[0] = 17;
  WriteBytes(dir.File("m1.mode"), f);
  const auto before = processor.Block();
  // Forgets earlier requests, so the loop below judges this run alone.
  processor.ClearRequests();
  const Result r = Ctl("write '" + dir.File("m1.mode") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "rb482ctl: " + dir.File("m1.mode") + " is not a mode file of command set 23\n");
  EXPECT_EQ(processor.Block(), before);
  for (const auto& req : processor.Requests()) EXPECT_NE(req[0], 0x31);  // nothing written
}

// A processor that hangs up part way through the write-back has not taken the file.
TEST(ModeVerbsFaults, ProcessorLostDuringTheWriteBackFails) {
  TempDir dir;
  sim::ProcessorSim processor;
  std::vector<uint8_t> f(kModeFileSize, 0);
  // A file of zeros with the accepted command set passes the check on the file, so the run gets as
  // far as the processor.
  f[0] = 23;
  WriteBytes(dir.File("m2.mode"), f);
  // The read-back takes well under 100 requests; the write-back 71 more.
  sim::SimFaults faults;
  // Must stay above the number of requests in the read-back and below that of both stages
  // together. A change to how many requests either stage sends can move the hang-up out of the
  // write-back.
  faults.close_after = 120;
  sim::SimTcpServer server(processor, faults);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  const Result r =
      testing_support::RunCtl("--host 127.0.0.1 --port " + std::to_string(server.Port()) +
                              " write '" + dir.File("m2.mode") + "'");
  server.Stop();
  EXPECT_EQ(r.status, 1) << r.out;
  // The exit status alone is not enough: the program must not tell the user that the file was
  // written either.
  EXPECT_EQ(r.out.find("written"), std::string::npos) << r.out;
}

TEST_F(ModeVerbs, MachineModesSaveLoadAndReset) {
  auto edited = processor.Block();
  edited[3000] = 0x99;
  processor.SetBlock(edited);
  ASSERT_EQ(Ctl("mode save 4").status, 0);
  // The command line counts modes from 1 and the simulator from 0, so mode 4 is index 3.
  EXPECT_EQ(processor.Mode(3), edited);
  Result r = Ctl("mode reset 1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("M1"), std::string::npos) << r.out;
  // The reset must also replace the running block. Otherwise the load that follows would have
  // nothing to restore, and its check would pass without proving anything.
  EXPECT_NE(processor.Block()[3000], 0x99);
  r = Ctl("mode load 4");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "loaded M4\n");
  EXPECT_EQ(processor.Block(), edited);
  EXPECT_EQ(processor.CurrentMode(), 3);
  // A mode number that is not accepted is a usage error (2), unlike a failure during the run.
  EXPECT_EQ(Ctl("mode load 5").status, 2);
}

TEST_F(ModeVerbs, RemoteGetAndPut) {
  const std::string path = dir.File("keys.remo");
  ASSERT_EQ(Ctl("remote get --out '" + path + "'").status, 0);
  const auto got = ReadBytes(path);
  ASSERT_EQ(got.size(), 30u);
  const auto remote = processor.Remote();
  // Compares the first 16 bytes of the file; the put below is compared over everything the
  // simulator returns.
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 16, remote.begin()));

  std::vector<uint8_t> keys(30);
  // Gives 30 different values, 0xA0 to 0xBD, so keys stored in the wrong order would show.
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = uint8_t(0xA0 + i);
  WriteBytes(path, keys);
  ASSERT_EQ(Ctl("remote put '" + path + "'").status, 0);
  const auto after = processor.Remote();
  EXPECT_TRUE(std::equal(after.begin(), after.end(), keys.begin()));
  // Refused before anything is sent: a missing file, and a file of the wrong size.
  const Result missing = Ctl("remote put '" + dir.File("none.remo") + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
  // A file of the wrong size must be refused as a whole. The last check of the test confirms that
  // neither refused put altered the stored keys.
  WriteBytes(path, {0xA0, 0xA1, 0xA2});
  const Result short_file = Ctl("remote put '" + path + "'");
  EXPECT_EQ(short_file.status, 1);
  EXPECT_NE(short_file.out.find("exactly 30 bytes"), std::string::npos) << short_file.out;
  EXPECT_TRUE(processor.Remote() == after);
}

}  // namespace
}  // namespace rb482
