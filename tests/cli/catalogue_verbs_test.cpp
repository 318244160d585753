// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl's catalogue verbs and the traps of scripting, run as the user runs them against
// the simulated processor: set with the editor's limits, params, output N, backup and
// restore, probe and --timeout, sim --plugs and the --json failure object.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::CtlResult;
using testing_support::RunCtl;
using testing_support::TempDir;

// Runs rb482ctl with real command lines and checks its exit status and output, often to the
// letter, against what a simulated processor received or now holds. The CatalogueVerbs fixture
// gives each test a new ProcessorSim behind a local TCP server; Ctl puts the server's address
// before the arguments, while the test looks into the same ProcessorSim directly. The
// CatalogueVerbsOffline tests do without the fixture: they need no processor, or set up their own
// peer or simulator process. Within a test the runs share one processor, so later checks can
// depend on earlier commands.
const std::string kCtl = std::string(RB482_BINARY_DIR) + "/rb482ctl";

class CatalogueVerbs : public testing::Test {
 protected:
  void SetUp() override {
    processor = std::make_unique<sim::ProcessorSim>();
    server = std::make_unique<sim::SimTcpServer>(*processor);
    std::string error;
    // Port 0 lets the system pick a free port, which Host() then reads back. If the start fails,
    // the test body does not run.
    ASSERT_TRUE(server->Start(0, error)) << error;
  }
  void TearDown() override { server->Stop(); }
  std::string Host() const { return "--host=127.0.0.1:" + std::to_string(server->Port()) + " "; }
  CtlResult Ctl(const std::string& args) {
    CtlResult r = RunCtl(Host() + args);
    // Waits up to 3 s for the connection of this run to end, so that it does not overlap the next
    // run or the checks on the processor.
    server->WaitForNoHost(std::chrono::milliseconds(3000));
    return r;
  }
  // The DSP writes (0x09) the processor received, as hex.
  std::vector<std::string> Writes() const {
    // Keeps the order of arrival and leaves out every other request, so a test can compare the
    // writes alone.
    std::vector<std::string> out;
    for (const auto& p : processor->Requests()) {
      if (!p.empty() && p[0] == 0x09) out.push_back(HexBytes(p));
    }
    return out;
  }
  // Hands the settings straight to the simulator, without a connection. After the command byte the
  // two maxima are data bytes 5 and 6, so 60 and 70 land in settings[6] and settings[7]; all the
  // rest is zero.
  void SetMaxima(int mic, int music) {
    std::vector<uint8_t> settings(15, 0);
    settings[0] = 0x91;
    settings[1 + 5] = uint8_t(mic);
    settings[1 + 6] = uint8_t(music);
    processor->Handle(settings);
  }
  // Declared before the server that is built on it: members are destroyed in reverse order, so the
  // server goes first.
  std::unique_ptr<sim::ProcessorSim> processor;
  std::unique_ptr<sim::SimTcpServer> server;
};

TEST_F(CatalogueVerbs, SetAppliesTheEditorsLimits) {
  // The two maxima differ so that a mix-up shows: 80 for the microphone must come down to 60, and
  // 90 for the music to 70. In contrast, 1000 is outside the parameter's own range and is refused,
  // not lowered.
  SetMaxima(60, 70);
  struct Case {
    const char* args;
    int status;
    const char* out;           // the whole output, stderr first
    const char* write_prefix;  // the DSP write that reached the processor; "" for none
    const char* shown;         // what `get` then reads back; "" to skip
  } const kCases[] = {
      {"set 1 14 50", 0, "(1, 14) Mic Vol = 50: acknowledged\n", "09 00 01 0E 01",
       "(1, 14) Mic Vol = 50\n"},
      {"set 1 14 80", 0,
       "rb482ctl: Mic vol can't over max value!\n"
       "(1, 14) Mic Vol = 60: acknowledged (lowered from 80 to the maximum)\n",
       "09 00 01 0E 01", "(1, 14) Mic Vol = 60\n"},
      {"set 'Music Vol' 90", 0,
       "rb482ctl: Mic vol can't over max value!\n"
       "(4, 34) Music Vol = 70: acknowledged (lowered from 90 to the maximum)\n",
       "09 00 04 22 01", "(4, 34) Music Vol = 70\n"},
      {"set 1 14 1000", 2, "rb482ctl: Mic Vol is 0 to 99: 1000\n", "", ""},
      {"set 'CH 1 delay' 2.5", 0, "(5, 18) CH 1 delay = 2.5 ms: acknowledged\n",
       "09 00 05 12 01 00 00 00 78", ""},
      {"set 'CH 1 delay' 150", 2, "rb482ctl: CH 1 delay is 1.4 to 100 ms in steps of 0.1: 150\n",
       "", ""},
      {"set 'CH 1 mute' maybe", 2, "rb482ctl: CH 1 mute cannot take maybe\n", "", ""},
      {"set --raw 1 14 120", 0,
       "rb482ctl: --raw: the editor's limits are not applied\n(1, 14) = 120: acknowledged\n",
       "09 00 01 0E 01", "(1, 14) Mic Vol = 120\n"},
      {"set 0 20 50", 2, "rb482ctl: module 0 has no parameter 20\n", "", ""},
      {"get 0 20", 2, "rb482ctl: module 0 has no parameter 20\n", "", ""},
      {"set 'no such control' 5", 2,
       "rb482ctl: no parameter named \"no such control\" (rb482ctl params lists them)\n", "", ""},
  };
  for (const Case& c : kCases) {
    processor->ClearRequests();
    const CtlResult r = Ctl(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out, c.out) << c.args;
    const std::vector<std::string> w = Writes();
    if (std::string(c.write_prefix).empty()) {
      // The request list must be empty altogether, reads included, not just free of writes.
      EXPECT_TRUE(processor->Requests().empty()) << c.args;  // refused before connecting
    } else {
      ASSERT_EQ(w.size(), 1u) << c.args;
      // rfind with position 0 tests for a prefix. The volume rows stop after the address bytes and
      // leave the encoded level to the read-back; the delay row spells out its value too.
      EXPECT_EQ(w[0].rfind(c.write_prefix, 0), 0u) << c.args << ": " << w[0];
    }
    if (*c.shown) {
      // "(1, 14) Mic Vol = 60": read back by its numbers.
      std::string pair = std::string(c.shown).substr(1, std::string(c.shown).find(')') - 1);
      // For "(1, 14) Mic Vol = 60" the cut gives "1, 14", and this makes it "1 14", the two
      // arguments of get.
      pair.replace(pair.find(", "), 2, " ");
      EXPECT_EQ(Ctl("get " + pair).out, c.shown) << c.args;
    }
  }
}

// Output 3 is module 7 and output 4 is module 8, so the third byte of a write shows which output
// it reached. The delay of 2.5 ms travels as 0x78 = 120, which is 48 counts per millisecond.
TEST_F(CatalogueVerbs, OutputEditsTheShownOutputAndItsLinkedPartner) {
  // CH 3 and CH 4 are a pair of the factory roles: a send reaches both, the delay
  // only the shown output, --unlinked keeps a send to one.
  struct Case {
    const char* args;
    std::vector<std::string> writes;
  } const kCases[] = {
      {"output 3 delay 2.5", {"09 00 07 12 01 00 00 00 78"}},
      {"output 3 mute on", {"09 00 07 1A 01 00 00 00 00"}},
      {"output 3 direct 50", {"09 00 07 14 01 3F 00 00 02", "09 00 08 14 01 3F 00 00 02"}},
      {"output 3 --unlinked direct 50", {"09 00 07 14 01 3F 00 00 02"}},
      {"output 6 role CH-SUB", {"09 00 09 10 01 00 00 00 04"}},  // the sixth button: output 4
  };
  for (const Case& c : kCases) {
    processor->ClearRequests();
    const CtlResult r = Ctl(c.args);
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.out;
    // The whole list is compared, so an extra write to the partner, an absent one or a changed
    // order fails.
    EXPECT_EQ(Writes(), c.writes) << c.args;
  }
  // An output that does not exist, a delay below the 1.4 ms minimum and an unknown control: each
  // must end with status 2 and send nothing.
  for (const char* bad : {"output 9", "output 3 delay 0.5", "output 3 loudness 3"}) {
    processor->ClearRequests();
    EXPECT_EQ(Ctl(bad).status, 2) << bad;
    EXPECT_TRUE(processor->Requests().empty()) << bad;
  }
  // Reads what the first loop left behind: the mute and the 2.5 ms delay come from its first two
  // rows, so changing those rows changes the expected text here.
  const CtlResult shown = Ctl("--json output 3");
  EXPECT_EQ(shown.status, 0) << shown.out;
  EXPECT_EQ(shown.out.rfind("{\"ok\":true,\"output\":3,\"name\":\"CH 3\",\"role\":\"CH-SBR\","
                            "\"mute\":true,\"phase_180\":false,",
                            0),
            0u)
      << shown.out;
  EXPECT_NE(shown.out.find("\"delay\":2.5,"), std::string::npos) << shown.out;
}

TEST(CatalogueVerbsOffline, ParamsListsTheCatalogue) {
  const CtlResult json = RunCtl("--json params 'CH 1'", false);
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("{\"module_name\":\"CH 1\",\"module\":5,\"param\":18,\"name\":\"CH 1 "
                          "delay\",\"name_zh\":\"通道1 延时\",\"unit\":\"ms\",\"kind\":\"number\","
                          "\"min\":1.4,\"max\":100,\"step\":0.1,\"by_number\":true}"),
            std::string::npos)
      << json.out;
  const CtlResult zh = RunCtl("params mic --lang zh", false);
  EXPECT_EQ(zh.status, 0);
  EXPECT_NE(zh.out.find("话筒音量"), std::string::npos) << zh.out;
  EXPECT_NE(RunCtl("params", false).out.find("Mic Max Bass"), std::string::npos);
  // A filter that matches nothing is a usage error, not an empty list.
  EXPECT_EQ(RunCtl("params nowhere").status, 2);
}

// The output must be the JSON object and its newline with nothing around it. An unknown option
// fails without a verb, so that object has no "verb" member.
TEST(CatalogueVerbsOffline, EveryFailureIsOneJsonObjectWithJson) {
  struct Case {
    const char* args;
    const char* out;
  } const kCases[] = {
      {"--json --dry-run set 0 20 50",
       "{\"verb\":\"set\",\"ok\":false,\"exit\":2,\"message\":\"module 0 has no parameter 20\"}\n"},
      {"--json --frob", "{\"ok\":false,\"exit\":2,\"message\":\"unknown option: --frob\"}\n"},
      {"--json info",
       "{\"verb\":\"info\",\"ok\":false,\"exit\":2,\"message\":\"info talks to a processor: use "
       "--host ADDR[:PORT] or --usb\"}\n"},
      {"--json default-block",
       "{\"verb\":\"default-block\",\"ok\":false,\"exit\":2,\"message\":\"default-block needs "
       "--out "
       "FILE\"}\n"},
  };
  for (const Case& c : kCases) {
    const CtlResult r = RunCtl(c.args, false);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

// The listening socket is never accepted from, yet the system completes the connection from the
// backlog. The command therefore connects and then waits for an answer that does not come.
TEST(CatalogueVerbsOffline, TimeoutBoundsTheWaitForASilentPeer) {
  // A peer that takes the connection and never says a word.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the address is zero, so bind picks a free one; getsockname below fetches it for
  // the command line.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const auto start = std::chrono::steady_clock::now();
  const CtlResult r = RunCtl(
      "--json --timeout 1 --host 127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + " info", false);
  const auto took = std::chrono::steady_clock::now() - start;
  // Closed only after the run: closing earlier would end the connection, and the command would
  // fail for that reason instead of the time limit.
  close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "{\"ok\":false,\"exit\":1,\"message\":\"the command did not finish within 1 s "
            "(--timeout)\"}\n");
  // Without the limit the read-back gives up after 16 s.
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(CatalogueVerbsOffline, SimWithDemonstrationPlugs) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    // Its standard output is now the pipe, through which the parent learns the port.
    execl(kCtl.c_str(), kCtl.c_str(), "sim", "--port", "0", "--plugs", "3", nullptr);
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    _exit(127);
  }
  // With its own copy of the write end open, the parent would never see end of file and would wait
  // forever if the child died before printing a line.
  close(out[1]);
  std::string first;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
  // substr(5) drops "PORT " and leaves the number.
  const std::string host = "--host 127.0.0.1 --port " + first.substr(5) + " ";
  const CtlResult list = RunCtl(host + "plugs list");
  EXPECT_EQ(list.status, 0) << list.out;
  // The three plugs start at id 2 because node 1 is the controller itself.
  EXPECT_EQ(list.out,
            "  2  Switch  Switch 2       OFF\n"
            "  3  Knob    Knob 3         OFF\n"
            "  4  Switch  IR 4           OFF\n");
  const CtlResult scene = RunCtl(host + "scene run 1");
  EXPECT_EQ(scene.status, 0) << scene.out;
  EXPECT_EQ(scene.out,
            "scene 1 (TV): 2 sent, 2 done, 0 timed out, 0 absent skipped, 0 s of delays\n");
  // An interrupt is the ordinary way to stop the simulator, so it must end with status 0. The read
  // end of the pipe stays open until then, so late output cannot meet a broken pipe.
  kill(pid, SIGINT);
  int st = 0;
  waitpid(pid, &st, 0);
  close(out[0]);
  EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST_F(CatalogueVerbs, BackupThenRestoreGivesBackEveryModeAndTheWorkingSettings) {
  // An ASSERT returns only from the function it stands in, here the lambda, so a failed step is
  // reported but the test goes on.
  auto Ok = [this](const std::string& args) {
    const CtlResult r = Ctl(args);
    ASSERT_EQ(r.status, 0) << args << "\n" << r.out;
  };
  TempDir dir;
  // The space in the name checks that the quoted path survives as one argument.
  const std::string folder = dir.File("room 12");
  // Distinct content: M2 and the unsaved working settings differ from the factory modes.
  Ok("mode load 2");
  // 41 is saved in mode 2 and 33 stays only in the working settings, so a backup that mixes up the
  // two is noticed.
  Ok("set 'Mic Vol' 41");
  Ok("mode save 2");
  Ok("set 'Mic Vol' 33");
  const auto modes_before =
      std::vector{processor->Mode(0), processor->Mode(1), processor->Mode(2), processor->Mode(3)};
  const auto working_before = processor->Block();
  const CtlResult b = Ctl("backup '" + folder + "'");
  ASSERT_EQ(b.status, 0) << b.out;
  for (const char* f :
       {"current.mode", "M1.mode", "M2.mode", "M3.mode", "M4.mode", "manifest.json"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + f)) << f;
  // The processor is left as it was: its mode and its unsaved working settings.
  EXPECT_EQ(processor->CurrentMode(), 1);
  EXPECT_EQ(processor->Block(), working_before);

  // Everything changed, then restored.
  Ok("set 'Mic Vol' 7");
  Ok("mode save 2");
  // Leaves another mode current, so the restore must also bring back M2 as the selected one.
  Ok("mode load 4");
  const CtlResult r = Ctl("restore '" + folder + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, folder + " restored: M1..M4 and the working settings (M2), verified\n");
  for (int m = 0; m < 4; ++m) EXPECT_EQ(processor->Mode(m), modes_before[size_t(m)]) << m;
  EXPECT_EQ(processor->Block(), working_before);
  // 33, not the 41 saved in mode 2: the working settings must go back after the modes.
  EXPECT_EQ(Ctl("get 'Mic Vol'").out, "(1, 14) Mic Vol = 33\n");

  // A folder that is no backup, or a damaged file: refused before anything is sent.
  processor->ClearRequests();
  EXPECT_EQ(Ctl("restore '" + dir.File("nothing") + "'").status, 1);
  // The third mode file is the damaged one, so the empty request list below shows that the files
  // are checked before the first is sent.
  testing_support::WriteBytes(folder + "/M3.mode", {1, 2, 3});
  const CtlResult bad = Ctl("restore '" + folder + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "rb482ctl: " + folder + "/M3.mode is not a mode file of command set 23\n");
  EXPECT_TRUE(processor->Requests().empty());
}

}  // namespace
}  // namespace rb482
