// SPDX-License-Identifier: GPL-3.0-or-later
// What rb482ctl reports when the processor loses, withholds or never gives answers, and when
// a local input is no proper file: one table, each case a fault and a verb, run as the user
// runs them against the simulated processor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/modes/mode_files.h"
#include "core/plugs/plug_model.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Requests of a complete read-back: identity (4), mode, 70 pieces, settings, remote data.
constexpr int kReadBackRequests = 77;

struct TruthCase {
  const char* name;
  sim::SimFaults faults;
  // The verb and its arguments; "OLD" names a file that exists before the run, "FIFO" a
  // named pipe, "SHORT" a 160-byte mode file of the right version, "DIR" a folder.
  const char* verb;
  bool dry_run;
  int status;
  const char* says;        // part of the output
  const char* never_says;  // not in the output ("" for nothing)
  int cmd_version = 23;    // the command set the processor speaks
  bool plugs = false;      // a plug at node 2 and its record
};

void PrintTo(const TruthCase& c, std::ostream* os) { *os << c.name; }

sim::SimFaults LosePiece(int piece, int times) {
  sim::SimFaults f;
  f.lose_piece = piece;
  f.lose_piece_times = times;
  return f;
}

sim::SimFaults SilentAfter(int n) {
  sim::SimFaults f;
  f.silent_after = n;
  return f;
}

sim::SimFaults NoAnswers() {
  sim::SimFaults f;
  f.no_answers = 1;
  return f;
}

sim::SimFaults Noise() {
  sim::SimFaults f;
  f.noise = 482;
  return f;
}

sim::SimFaults DropAnswer(int n) {
  sim::SimFaults f;
  f.drop_answer = n;
  return f;
}

const TruthCase kCases[] = {
    {"IdentityAnswerLostIsAskedAgain", DropAnswer(1), "info", false, 0, "model: RB482", "Unknown"},
    {"PieceLostOnceIsAskedAgain", LosePiece(20, 1), "read --out OLD", false, 0, "mode M1", ""},
    {"PieceLostTwiceFailsTheRead", LosePiece(20, 2), "read --out OLD", false, 1,
     "block piece 20 (bytes 1064..1119)", "mode M1"},
    {"PieceLostTwiceFailsTheDump", LosePiece(70, 2), "dump-block --out OLD", false, 1,
     "block piece 70 (bytes 3864..3909)", "bytes written"},
    {"PieceLostTwiceFailsRemoteGet", LosePiece(1, 2), "remote get --out OLD", false, 1,
     "block piece 1 ", ""},
    {"SilentAfterStoreFailsModeSave", SilentAfter(kReadBackRequests), "mode save 2", false, 1,
     "no answer from the processor", "stored into"},
    {"SilentAfterReadFailsWrite", SilentAfter(kReadBackRequests), "write 'DIR/M3 x.mode'", false, 1,
     "no answer from the processor", "written"},
    {"SilentAfterReadFailsRemotePut", SilentAfter(kReadBackRequests), "remote put REMO", false, 1,
     "no answer from the processor", ""},
    {"SilentAfterReadFailsModeLoad", SilentAfter(kReadBackRequests), "mode load 2", false, 1,
     "no answer from the processor", "loaded"},
    {"NoAnswersFailEq", NoAnswers(), "eq 0 0 1 1000 3 1.4", false, 1,
     "no answer from the processor", ""},
    {"NoAnswersFailEqReset", NoAnswers(), "eq-reset 15", false, 1, "no answer from the processor",
     ""},
    {"HeartbeatOnlyPeerIsNoAnswer", NoAnswers(), "info", false, 1, "no answer from the processor",
     "通信版本不匹配"},
    {"FifoIsNotARegularFile", {}, "write FIFO", true, 1, "not a regular file", ""},
    {"FolderIsNotARegularFile", {}, "write DIR", true, 1, "not a regular file", ""},
    {"MissingFileSaysSo", {}, "write DIR/none.mode", true, 1, "no such file", ""},
    {"ShortModeFileIsIncomplete", {}, "write SHORT", true, 1, "Mode file is incomplete", ""},
    {"RandomBytePeerAcknowledgesNothing", Noise(), "set 1 14 80", false, 1,
     "no answer from the processor", "acknowledged"},
    {"RandomBytePeerFailsVolume", Noise(), "volume music 40", false, 1,
     "no answer from the processor", "set to"},
    {"OtherCommandSetRefusesSet",
     {},
     "set 1 14 80",
     false,
     1,
     "speaks command set 17",
     "acknowledged",
     17},
    {"OtherCommandSetRefusesEq",
     {},
     "eq 0 0 1 1000 3 1.4",
     false,
     1,
     "speaks command set 17",
     "",
     17},
    // The node list comes (the third request), then nothing: no plug data, no scene run.
    {"SilentAfterTheNodeListFailsSceneRun", SilentAfter(3), "scene run 2", false, 1,
     "no answer from the plug controller", "sent", 23, true},
    {"WriteBackAnswerLostOnceIsSentAgain", DropAnswer(kReadBackRequests + 10),
     "write 'DIR/M3 x.mode'", false, 0, "written", ""},
    {"FullDeviceOutputSaysNoSpace",
     {},
     "read --out /dev/full",
     false,
     1,
     "No space left on device",
     "mode M1"},
    {"NullDeviceOutputIsWrittenInto", {}, "read --out /dev/null", false, 0, "/dev/null", ""},
    {"FifoOutputWithoutReaderIsRefused",
     {},
     "read --out FIFO",
     false,
     1,
     "No such device or address",
     "mode M1"},
    {"RandomBodyModeFileIsRefused",
     {},
     "write RANDOM",
     true,
     1,
     "Mode file has a value the editor cannot make",
     ""},
    {"LongModeFileIsRefused", {}, "write LONG", true, 1, "longer than 3970 bytes", ""},
    {"EmptyFilterTextChangesNothing",
     {},
     "eq import 15 EMPTY --into OLD",
     true,
     1,
     "no filter line",
     "imported"},
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

class Truth : public testing::TestWithParam<TruthCase> {
 protected:
  void SetUp() override {
    // Lost answers cost 200 ms instead of 2 s.
    setenv("RB482_ANSWER_TIMEOUT_MS", "200", 1);
    // A mode file the editor could have made: version 23, the default block.
    std::vector<uint8_t> mode(kModeFileSize, 0);
    mode[0] = 23;
    {
      auto m = std::make_unique<ParamModel>();
      BuildDefaultBlock(*m);
      std::copy(m->block.begin(), m->block.end(), mode.begin() + kIdentitySize);
    }
    WriteBytes(dir.File("M3 x.mode"), mode);
    WriteBytes(dir.File("short.mode"), std::vector<uint8_t>(mode.begin(), mode.begin() + 160));
    std::vector<uint8_t> long_mode = mode;
    long_mode.push_back(0);
    WriteBytes(dir.File("long.mode"), long_mode);
    std::vector<uint8_t> random = mode;
    uint32_t x = 482;
    for (size_t i = kIdentitySize; i < random.size(); ++i) {
      x = x * 1103515245u + 12345u;
      random[i] = uint8_t(x >> 16);
    }
    WriteBytes(dir.File("random.mode"), random);
    WriteBytes(dir.File("empty.txt"), {});
    WriteBytes(dir.File("keys.remo"), std::vector<uint8_t>(30, 0x42));
    WriteBytes(dir.File("old"), old);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  }
  void TearDown() override { unsetenv("RB482_ANSWER_TIMEOUT_MS"); }

  std::string Args(const TruthCase& c, uint16_t port) const {
    std::string verb = c.verb;
    verb = Replace(verb, "OLD", "'" + dir.File("old") + "'");
    verb = Replace(verb, "FIFO", "'" + dir.File("fifo") + "'");
    verb = Replace(verb, "SHORT", "'" + dir.File("short.mode") + "'");
    verb = Replace(verb, "REMO", "'" + dir.File("keys.remo") + "'");
    verb = Replace(verb, "RANDOM", "'" + dir.File("random.mode") + "'");
    verb = Replace(verb, "LONG", "'" + dir.File("long.mode") + "'");
    verb = Replace(verb, "EMPTY", "'" + dir.File("empty.txt") + "'");
    verb = Replace(verb, "DIR", dir.File(""));
    if (c.dry_run) return "--dry-run " + verb;
    return "--host 127.0.0.1 --port " + std::to_string(port) + " " + verb;
  }

  TempDir dir;
  const std::vector<uint8_t> old = std::vector<uint8_t>(100, 0xEE);
};

TEST_P(Truth, ExitStatusAndTextSayWhatHappened) {
  const TruthCase& c = GetParam();
  sim::SimConfig cfg;
  cfg.cmd_version = c.cmd_version;
  sim::ProcessorSim processor(cfg);
  if (c.plugs) {
    processor.ZWave().AddNode(2);
    processor.ZWave().SetMemory(NodeRecordOffset(2),
                                EncodeNodeRecord(MakeNodeRecord(kTypeSwitch, "Fan")));
  }
  sim::SimTcpServer server(processor, c.faults);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  const auto r = testing_support::RunCtl(Args(c, server.Port()));
  server.Stop();
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  if (*c.never_says != '\0') {
    EXPECT_EQ(r.out.find(c.never_says), std::string::npos) << r.out;
  }
  // A failed verb never touches the file it would have written.
  if (c.status != 0) {
    EXPECT_EQ(ReadBytes(dir.File("old")), old);
  }
  // A FIFO or a device given as the output is never replaced by a regular file.
  struct stat st {};
  ASSERT_EQ(stat(dir.File("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Faults, Truth, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TruthCase>& i) { return i.param.name; });

}  // namespace
}  // namespace rb482
