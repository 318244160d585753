// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl's sim, info, dump-block and set, run as the user runs them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/param_table.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"

namespace rb482 {
namespace {

using Result = testing_support::CtlResult;
using testing_support::RunCtl;

// The path of the built program, needed by the sim test below, which has to start it and talk to
// it while it is still running.
const std::string kCtl = std::string(RB482_BINARY_DIR) + "/rb482ctl";

// Runs a simulated processor behind a TCP server inside the test process, so a test can set its
// state, run the program and then read what the processor received.
class LinkVerbs : public testing::Test {
 protected:
  // Called by each test rather than from SetUp, so a test can pass its own configuration. Port 0
  // lets the system choose a free port, which Ctl then asks the server for.
  void Start(sim::SimConfig cfg = {}) {
    processor = std::make_unique<sim::ProcessorSim>(cfg);
    server = std::make_unique<sim::SimTcpServer>(*processor);
    std::string error;
    ASSERT_TRUE(server->Start(0, error)) << error;
  }
  void TearDown() override {
    // The server is null if the test ended before Start created it.
    if (server) server->Stop();
  }
  Result Ctl(const std::string& args) {
    Result r = RunCtl("--host 127.0.0.1 --port " + std::to_string(server->Port()) + " " + args);
    server->WaitForNoHost(std::chrono::milliseconds(3000));  // one host at a time
    return r;
  }
  std::unique_ptr<sim::ProcessorSim> processor;
  // Declared after the processor it serves, and so destroyed before it.
  std::unique_ptr<sim::SimTcpServer> server;
};

TEST_F(LinkVerbs, InfoPrintsTheIdentityAndTheMode) {
  Start();
  // Puts the processor in its fourth mode before the program connects. The byte counts from zero,
  // so 03 is printed as M4.
  processor->Handle(std::vector<uint8_t>{0x05, 0x03});
  const Result r = Ctl("info");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "model: RB482\ncommand-set: 23\nmcu: 2019-04-02\ndsp: 2019-03-28\nmode: M4\n");
  // The session must end with the goodbye. Ctl has waited for the host to leave, so the list of
  // requests is complete by now.
  EXPECT_EQ(HexBytes(processor->Requests().back()), "8A");
}

TEST_F(LinkVerbs, InfoRefusesAnotherCommandSet) {
  sim::SimConfig cfg;
  cfg.cmd_version = 17;
  Start(cfg);
  const Result r = Ctl("info");
  EXPECT_EQ(r.status, 1);
  // One English line.
  EXPECT_EQ(r.out,
            "rb482ctl: the processor (RB482) speaks command set 17; this program speaks 23\n");
  EXPECT_EQ(r.out.find("model:"), std::string::npos);
}

TEST_F(LinkVerbs, DumpBlockWritesTheProcessorsBlock) {
  Start();
  auto block = processor->Block();
  // Marks every 13th byte with the low byte of its offset, for instance 4 at offset 260. A dump
  // with shifted or missing parts then does not match.
  for (size_t i = 0; i < block.size(); i += 13) block[i] = uint8_t(i);
  processor->SetBlock(block);
  // The process id keeps test runs going on at the same time from sharing the file.
  const auto path =
      std::filesystem::temp_directory_path() / ("rb482-dump-" + std::to_string(getpid()) + ".bin");
  const Result r = Ctl("dump-block --out " + path.string());
  EXPECT_EQ(r.status, 0) << r.out;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  // Must hold before the comparison, which takes its length from the file and would otherwise read
  // past the end of the block.
  ASSERT_EQ(got.size(), kBlockSize);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), block.begin()));
  EXPECT_EQ(Ctl("dump-block").status, 2);
}

TEST_F(LinkVerbs, SetWritesOneParameterAndSaysGoodbye) {
  Start();
  const Result r = Ctl("set 4 34 25");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto req = processor->Requests();
  // Keeps the index size() - 2 below from wrapping round.
  ASSERT_GE(req.size(), 2u);
  // Type 4, id 0x22 (34), one word. 25 travels as a fraction: 3E 80 00 00 is 0.25, and the word
  // sent is three steps above it in the last place.
  EXPECT_EQ(HexBytes(req[req.size() - 2]), "09 00 04 22 01 3E 80 00 03");
  EXPECT_EQ(HexBytes(req.back()), "8A");
  const DspRecordDef* rec = FindDspRecord(4, 34);
  ASSERT_NE(rec, nullptr);
  const auto block = processor->Block();
  EXPECT_EQ(HexBytes(std::span(block).subspan(rec->address + 3u, 4)), "3E 80 00 03");
  // A pair without a single-value row is refused before anything is connected.
  EXPECT_EQ(Ctl("set 4 36 1").status, 2);
}

TEST(LinkVerbsNoProcessor, ConnectionFailureIsExitStatusOne) {
  sim::ProcessorSim processor;
  sim::SimTcpServer server(processor);
  std::string error;
  ASSERT_TRUE(server.Start(0, error));
  const uint16_t port = server.Port();
  // Starting and stopping a server yields a port that was free a moment ago and now has no
  // listener, so the connection is refused.
  server.Stop();
  const Result r = RunCtl("--host 127.0.0.1 --port " + std::to_string(port) + " info");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot connect to 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << r.out;
}

TEST(LinkVerbsSim, PrintsItsPortFirstAndServesUntilInterrupted) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's stdout becomes the pipe. Both original descriptors are then closed, so the copy
    // on descriptor 1 is the one write end the child has left.
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(kCtl.c_str(), kCtl.c_str(), "sim", "--port", "0", "--model", "N936", nullptr);
    // Reached only if execl fails. _exit leaves without running the test program's own exit
    // handlers in the child.
    _exit(127);
  }
  // With the parent's write end closed, the read below sees the end of the pipe if the child dies
  // before printing, instead of waiting for ever.
  close(out[1]);
  std::string first;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
  // Drops the five characters of "PORT " and keeps the number.
  const Result r = RunCtl("--host 127.0.0.1 --port " + first.substr(5) + " info");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("model: N936\n", 0), 0u) << r.out;
  kill(pid, SIGINT);
  int st = 0;
  waitpid(pid, &st, 0);
  // The read end stays open until the child has gone, so anything it prints while stopping cannot
  // raise SIGPIPE.
  close(out[0]);
  // False if the signal itself killed the program: it must catch the interrupt and exit with 0.
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
}  // namespace rb482
