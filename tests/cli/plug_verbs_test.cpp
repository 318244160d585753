// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl's plug and scene verbs, run as the user runs them, against the simulated
// processor's Z-Wave module over TCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/plugs/plug_model.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::CtlResult;
using testing_support::TempDir;

// Runs rb482ctl over loopback TCP against a simulated processor and checks exit status, printed
// text and the values the simulated nodes end up with. Each test gets a fresh processor and
// server, and SetUp gives it three named plugs, of which node 4 does not answer. Scenes are stored
// by the test that needs them. Commands that need a connection go through Ctl; the argument
// refusals and the dry run call RunCtl directly, with no host given.
class PlugVerbs : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    auto& z = processor.ZWave();
    z.AddNode(2);
    z.AddNode(3);
    z.AddNode(4, false);  // out of reach
    Name(2, kTypeSwitch, "Fan");
    Name(3, kTypeKnob, "Lamp");
    Name(4, kTypeSwitch, "Garden");
  }
  void TearDown() override { server.Stop(); }

  void Name(int node, uint32_t type, const std::string& name) {
    // A node and its record are set up separately, so a plug with a type and a name needs both
    // AddNode and Name.
    processor.ZWave().SetMemory(NodeRecordOffset(node),
                                EncodeNodeRecord(MakeNodeRecord(type, name)));
  }
  // s counts from 0 while the verbs count from 1: Store(1, ...) is scene 2. Steps not given stay
  // zero. There must be no more steps than a Scene holds, as the copy does not check.
  void Store(int s, std::initializer_list<SceneStep> steps) {
    Scene sc{};
    std::copy(steps.begin(), steps.end(), sc.begin());
    processor.ZWave().SetMemory(SceneOffset(s), EncodeScene(sc));
  }
  CtlResult Ctl(const std::string& args) {
    const CtlResult r = testing_support::RunCtl("--host 127.0.0.1 --port " +
                                                std::to_string(server.Port()) + " " + args);
    // Waits up to 3 s for the connection to end, so that the next command and the checks on the
    // simulator do not overlap with this one.
    server.WaitForNoHost(std::chrono::milliseconds(3000));
    return r;
  }

  sim::ProcessorSim processor;
  // Declared after processor, which it is built on and must not outlive.
  sim::SimTcpServer server{processor};
};

TEST_F(PlugVerbs, ListShowsEveryPlugWithTypeNameAndValue) {
  const CtlResult r = Ctl("plugs list");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  2  Switch  Fan"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  3  Knob    Lamp"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  4  Switch  Garden"), std::string::npos) << r.out;
}

TEST_F(PlugVerbs, SetReachesThePlug) {
  CtlResult r = Ctl("plug set 3 50");
  ASSERT_EQ(r.status, 0) << r.out;
  // The node gets 50 as given, but the text puts it on a scale where 99 is full: 50 / 99 = 50.5%,
  // shown as 51%.
  EXPECT_NE(r.out.find("plug 3 (Lamp): 51%"), std::string::npos) << r.out;
  EXPECT_EQ(processor.ZWave().NodeValue(3), 50);
  r = Ctl("plug set 2 255");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("ON"), std::string::npos) << r.out;
  EXPECT_EQ(processor.ZWave().NodeValue(2), 255);
}

TEST_F(PlugVerbs, AnUnreachablePlugOrAnUnknownNodeFails) {
  CtlResult r = Ctl("plug set 4 0");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("set timeout"), std::string::npos) << r.out;
  r = Ctl("plug set 9 0");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no plug 9"), std::string::npos) << r.out;
}

TEST_F(PlugVerbs, BadArgumentsAreRefusedBeforeAnythingIsSent) {
  // Status 2 is for refused arguments; a plug that does not answer gives 1.
  for (const char* args : {"plug set 3 100", "plug set 3 224", "plug set 1 0", "plug set 233 0",
                           "plug set 3", "scene run 7", "scene run 0", "plugs"}) {
    const CtlResult r = testing_support::RunCtl(std::string("--dry-run ") + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
  }
}

TEST_F(PlugVerbs, DryRunPrintsTheTunnelPayload) {
  const CtlResult r = testing_support::RunCtl("--dry-run plug set 3 255", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "12 0C 01 0A 00 13 03 03 20 01 FF 25 43 5E\n");
}

TEST_F(PlugVerbs, SceneShowAndRun) {
  Store(1, {{2, 99}, {240, 1}, {7, 99}, {3, 20}});
  CtlResult r = Ctl("scene show 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("scene 2 (Movie)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1  Fan              ON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  2  Delay            1s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("node 7 (absent)"), std::string::npos) << r.out;
  r = Ctl("scene run 2");
  ASSERT_EQ(r.status, 0) << r.out;
  // Nodes 2 and 3 are sent. Step 240 is a delay, not a node, and absent node 7 is skipped without
  // failing the run.
  EXPECT_NE(r.out.find("2 sent, 2 done, 0 timed out, 1 absent skipped, 1 s of delays"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(processor.ZWave().NodeValue(2), 99);
  EXPECT_EQ(processor.ZWave().NodeValue(3), 20);
}

TEST_F(PlugVerbs, InABatchTheVerbsShareOneConnection) {
  TempDir dir;
  const std::string lines = "plug set 3 10\nplugs list\nplug set 2 0\n";
  testing_support::WriteBytes(dir.File("b.txt"), std::vector<uint8_t>(lines.begin(), lines.end()));
  const CtlResult r = Ctl("batch < " + dir.File("b.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  3  Knob    Lamp           10%"), std::string::npos) << r.out;
  EXPECT_EQ(processor.ZWave().NodeValue(3), 10);
  EXPECT_EQ(server.HostsServed(), 1);
}

}  // namespace
}  // namespace rb482
