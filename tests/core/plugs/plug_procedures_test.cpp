// SPDX-License-Identifier: GPL-3.0-or-later
// The plug procedures and the add / remove handshake against the simulated processor's
// Z-Wave module, over USB and over TCP.
#include "core/plugs/plug_procedures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/plugs/key_files.h"
#include "core/plugs/plug_handshake.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"
#include "support/plug_rig.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using namespace std::chrono_literals;
using testing_support::PlugRig;
using testing_support::TempDir;
using testing_support::WaitUntil;
using testing_support::Wire;
using Clock = std::chrono::steady_clock;

// Runs plug reading, scenes, key learning, reset and the add / remove handshake end to end against
// a simulated Z-Wave module. A test fills the module's node list and plug memory through PlugRig,
// usually calls ReadPlugs to load the device's own tables, then starts a procedure and compares
// three views of it: the frames the module logged, the device state and the messages the view got.
// Steps builds a scene from its first steps and leaves the rest zero. The PlugE2E tests run once
// per wire, with shortened timings in the rig.
Scene Steps(std::initializer_list<SceneStep> steps) {
  Scene s{};
  std::copy(steps.begin(), steps.end(), s.begin());
  return s;
}

// The index of the first log line starting with `prefix`, or -1.
int LogIndex(const std::vector<std::string>& log, const std::string& prefix) {
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}

class PlugE2E : public testing::TestWithParam<Wire> {
 protected:
  // Plugs 2 (switch "Fan") and 3 (knob "Lamp") in the controller and in plug memory.
  void TwoPlugs(PlugRig& r) {
    // The node list and the plug memory are separate stores: AddNode makes a node present, while
    // NamePlug gives it the record with its type and name. A plug needs both to show up complete
    // after a read.
    r.Module().AddNode(2);
    r.Module().AddNode(3);
    r.NamePlug(2, kTypeSwitch, "Fan");
    r.NamePlug(3, kTypeKnob, "Lamp");
  }
  // Plays the plug dialog: every 3024 of the handshake goes to OnHandshakeEvent until one
  // closes the wait dialog.
  HandshakeStep Pump(PlugRig& r, const PlugKeyFiles& keys, std::vector<std::string>& texts) {
    // Kept outside the lambda so that each poll goes on after the last message handled. Starting
    // again at 0 would pass old events to OnHandshakeEvent a second time.
    size_t seen = 0;
    HandshakeStep last;
    const bool done = WaitUntil([&] {
      // A snapshot: the link's threads may add messages while this one is being walked, and the
      // next poll picks those up.
      const auto msgs = r.view.Messages();
      for (; seen < msgs.size(); ++seen) {
        const auto& m = msgs[seen];
        if (m.msg != kMsgZWaveEvent || (m.wparam != kFnAddNode && m.wparam != kFnRemoveNode))
          continue;
        last = OnHandshakeEvent(r.dev, keys, int(m.wparam), m.lparam);
        if (!last.text.empty()) texts.push_back(last.text);
        // The dialog ends in two ways: at once, or after a delay of 0 ms or more. A negative delay
        // means it stays open and the pump goes on.
        if (last.close || last.close_after_ms >= 0) return true;
      }
      return false;
    });
    // An ASSERT cannot be used here, since gtest's fatal checks return without a value and this
    // function returns a step.
    EXPECT_TRUE(done) << "the wait dialog never closed";
    return last;
  }
};

TEST_P(PlugE2E, PlugReadBringsTheNodeTableNamesAndScenes) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  const Scene movie = Steps({{2, 99}, {kStepDelay, 2}, {3, 50}});
  r.StoreScene(1, movie);
  ASSERT_TRUE(r.ReadPlugs());
  EXPECT_TRUE(r.dev.plug.data_valid);
  // TwoPlugs adds only nodes 2 and 3. Node 1 is the controller, which is in its own list.
  EXPECT_EQ(PresentNodes(r.dev), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(NodeName(r.dev, 2), "Fan");
  EXPECT_EQ(NodeType(r.dev, 3), kTypeKnob);
  EXPECT_EQ(NodeName(r.dev, 3), "Lamp");
  EXPECT_EQ(EncodeScene(GetScene(r.dev, 1)), EncodeScene(movie));
  // The end message is sent, so the view has redrawn before the worker goes on.
  const auto msgs = r.view.Messages();
  ASSERT_EQ(r.Count(kMsgPlugProgress, kPlugProgressRead), 1);
  EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const auto& m) {
    return m.msg == kMsgPlugProgress && m.wparam == kPlugProgressRead && m.sent;
  }));
  // The node list request went out as the table has it and its answer was acknowledged.
  const auto host = r.Module().HostFrames();
  ASSERT_GE(host.size(), 2u);
  // Length 3, type 00, function 02, then the checksum: FF ^ 03 ^ 00 ^ 02 = FE.
  EXPECT_EQ(host[0], "01 03 00 02 FE");
  EXPECT_EQ(host[1], "06");
}

TEST_P(PlugE2E, PlugReadGivesUpWithoutANodeList) {
  PlugRig r(GetParam());
  r.Module().SetFitted(false);  // no Z-Wave module: the tunnel stays silent
  r.timing.node_list_poll = 1ms;
  // Set beforehand so that finding it false afterwards proves the failed read cleared it.
  r.dev.plug.data_valid = true;
  const auto start = Clock::now();
  EXPECT_FALSE(r.ReadPlugs());
  EXPECT_GE(Clock::now() - start, 200 * 1ms);  // all 200 polls
  EXPECT_FALSE(r.dev.plug.data_valid);
  const auto msgs = r.view.Messages();
  ASSERT_EQ(r.Count(kMsgPlugProgress, kPlugProgressRead), 1);
  EXPECT_FALSE(msgs.back().sent);  // posted
  // 0x14 is the plug memory read. Without a node list no record or scene may be asked for.
  for (const auto& req : r.processor.Requests()) EXPECT_NE(req[0], 0x14);
}

TEST_P(PlugE2E, AFrameWithABadChecksumIsRefusedAndSentAgain) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  r.Module().CorruptNextFrame();  // the node list answer
  ASSERT_TRUE(r.ReadPlugs());
  EXPECT_EQ(r.Module().NaksReceived(), 1);
  EXPECT_EQ(PresentNodes(r.dev), (std::vector<int>{1, 2, 3}));
  const auto host = r.Module().HostFrames();
  // Three host frames are expected in order: the request, 15 to refuse the damaged answer, and 06
  // for the repeat. The size is asserted first because the lines below index into the list.
  ASSERT_GE(host.size(), 3u);
  EXPECT_EQ(host[1], "15");
  EXPECT_EQ(host[2], "06");  // the good copy
}

TEST_P(PlugE2E, ADelayStepOfThreeSecondsSendsNothingAndWaits) {
  PlugRig r(GetParam());
  ASSERT_TRUE(r.ReadPlugs());
  SetScene(r.dev, 0, Steps({{kStepDelay, 3}}));
  // Drops the frames of the plug read, so what is left in the log comes from the scene alone.
  r.Module().ClearLog();
  const auto start = Clock::now();
  const SceneRunReport rep = RunScene(r.dev, 0, r.timing, r.stop);
  // Only a lower bound is tested, as a loaded machine may take longer than the three scaled
  // seconds.
  EXPECT_GE(Clock::now() - start, 3 * r.timing.second);
  EXPECT_EQ(rep.delay_seconds, 3);
  EXPECT_EQ(rep.sent, 0);
  EXPECT_TRUE(r.Module().HostFrames().empty());
}

TEST_P(PlugE2E, AnAbsentNodeIsSkippedWithoutWaiting) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  ASSERT_TRUE(r.ReadPlugs());
  // In order: node 7 is absent, the HDMI step is skipped, node 2 is sent 99, node 0 is passed
  // over, node 3 is sent 40, and the last value is refused because 230 - 192 = 38 lies above the
  // highest learnable key, 31.
  SetScene(r.dev, 2, Steps({{7, 99}, {kStepHdmi, 1}, {2, 99}, {0, 0}, {3, 40}, {3, 230}}));
  r.Module().ClearLog();
  const auto start = Clock::now();
  const SceneRunReport rep = RunScene(r.dev, 2, r.timing, r.stop);
  // One step time-out is 600 polls; the whole run takes far less.
  EXPECT_LT(Clock::now() - start, r.timing.step_poll * r.timing.step_polls / 2);
  EXPECT_EQ(rep.skipped_absent, 1);
  EXPECT_EQ(rep.skipped_hdmi, 1);
  EXPECT_EQ(rep.sent, 2);
  EXPECT_EQ(rep.completed, 2);
  EXPECT_EQ(rep.refused, 1);  // 230 would learn key 38
  EXPECT_EQ(r.HostFramesStarting("01 0A 00 13 07"), 0);
  // E6 is 230, so this prefix would be the refused step going out to node 3. The mirror below
  // still holding 40 shows that the refusal did not overwrite the value either.
  EXPECT_EQ(r.HostFramesStarting("01 0A 00 13 03 03 20 01 E6"), 0);
  // A step with node 0 ends nothing: the step after it still runs.
  EXPECT_EQ(r.Module().NodeValue(2), 99);
  EXPECT_EQ(r.Module().NodeValue(3), 40);
  EXPECT_EQ(NodeValue(r.dev, 3), 40);
}

TEST_P(PlugE2E, EmittingAKeyCompletesOnTheNodesReportNotOnTheCallback) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  ASSERT_TRUE(r.ReadPlugs());
  SetScene(r.dev, 3, Steps({{2, uint8_t(kValueEmitBase + 5)}, {3, 99}}));
  r.Module().ClearLog();
  const SceneRunReport rep = RunScene(r.dev, 3, r.timing, r.stop);
  EXPECT_EQ(rep.completed, 2);
  const auto log = r.Module().Log();
  const int callback = LogIndex(log, "M 01 05 00 13 44 00");
  const int report = LogIndex(log, "M 01 09 00 04 00 02 03 20 03 07");  // key 5 not learned
  const int next = LogIndex(log, "H 01 0A 00 13 03");
  // LogIndex gives -1 for a missing line, and -1 would pass the "less than" checks below. Each
  // index is therefore shown to exist first.
  ASSERT_GE(callback, 0);
  ASSERT_GE(report, 0);
  ASSERT_GE(next, 0);
  EXPECT_LT(callback, report);
  EXPECT_LT(report, next);  // the next step waited for the report
}

TEST_P(PlugE2E, AStepWithoutAnswerIsAbandonedAndTheNextRuns) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  ASSERT_TRUE(r.ReadPlugs());
  // The module goes silent only after the read. The nodes still count as present, so both steps
  // are sent and then time out instead of being skipped.
  r.Module().SetFitted(false);
  r.timing.step_polls = 30;
  SetScene(r.dev, 0, Steps({{2, 0}, {3, 0}}));
  const SceneRunReport rep = SceneThreadProc(r.dev, 0, r.timing, r.stop);
  EXPECT_EQ(rep.sent, 2);
  EXPECT_EQ(rep.timed_out, 2);
  const auto msgs = r.view.Messages();
  ASSERT_EQ(r.Count(kMsgPlugProgress, kPlugProgressScene), 2);
  // The scene procedure reports twice: lparam 0 when it starts and 1 when it ends, also when its
  // steps timed out.
  EXPECT_EQ(msgs[msgs.size() - 2].lparam, 0);
  EXPECT_EQ(msgs.back().lparam, 1);
}

TEST_P(PlugE2E, LearningAKeyThroughThePlug) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  ASSERT_TRUE(r.ReadPlugs());
  r.dev.plug.step_done = false;
  ASSERT_TRUE(LearnKey(r.dev, 2, 4));
  ASSERT_TRUE(WaitUntil([&] { return r.Events(kFnNodeReport).size() >= 2; }));
  const auto ev = r.Events(kFnNodeReport);
  // The node is in the upper 16 bits and the status in the lower ones, so status 2 from node 2 is
  // 0x20002.
  EXPECT_EQ(ev[0].lparam, 2 << 16 | 2);  // ready: press the remote's key
  EXPECT_EQ(ev[1].lparam, 2 << 16 | 3);  // learned
  EXPECT_TRUE(KeyReportFor(uint8_t(ev[1].lparam)).learned);
  EXPECT_TRUE(r.Module().KeyLearned(2, 4));
  ASSERT_TRUE(EmitKey(r.dev, 2, 4));
  ASSERT_TRUE(WaitUntil([&] { return r.Events(kFnNodeReport).size() >= 3; }));
  EXPECT_EQ(r.Events(kFnNodeReport)[2].lparam, 2 << 16 | 6);  // sent
}

TEST_P(PlugE2E, ResetEmptiesTheControllerAndTheScenes) {
  PlugRig r(GetParam());
  TwoPlugs(r);
  r.StoreScene(4, Steps({{2, 99}}));
  ASSERT_TRUE(r.ReadPlugs());
  SynchronizeResetThreadProc(r.dev, r.timing, r.stop);
  EXPECT_EQ(r.Module().Nodes(), (std::vector<int>{1}));
  EXPECT_EQ(PresentNodes(r.dev), (std::vector<int>{1}));
  const auto mem = r.Module().Memory();
  EXPECT_TRUE(
      std::all_of(mem.begin() + long(SceneOffset(0)), mem.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(r.HostFramesStarting("01 04 00 42 02 BB"), 1);
  // One end message comes from ReadPlugs above and one from the read that follows the reset.
  EXPECT_EQ(r.Count(kMsgPlugProgress, kPlugProgressRead), 2);
}

TEST_P(PlugE2E, AddingAPlugExcludesThenIncludesAndStoresItsRecord) {
  PlugRig r(GetParam());
  TempDir docs;
  PlugKeyFiles keys(docs.path());
  ASSERT_TRUE(r.ReadPlugs());
  // A new plug can get the number of a removed one. The old key file must then go, or the new plug
  // would show the learned keys of its predecessor.
  ASSERT_TRUE(keys.CreateKeyFile(2));  // left over from an earlier plug 2
  StartAddPlug(r.dev, kTypeKnob, "Desk lamp");
  std::vector<std::string> texts;
  const HandshakeStep last = Pump(r, keys, texts);
  EXPECT_TRUE(last.close);
  EXPECT_TRUE(last.refresh);
  EXPECT_EQ(texts.front(), "Press and hold 3 second");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Confirmed! Please wait..."), texts.end());
  EXPECT_EQ(r.Module().Nodes(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(NodePresent(r.dev, 2));
  EXPECT_FALSE(keys.Exists(2));
  // The record reached plug memory once the processor took it.
  ASSERT_TRUE(WaitUntil([&] {
    const auto m = r.Module().Memory();
    return DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize>(
                                m.data() + NodeRecordOffset(2), kPlugRecordSize))
               .name == u"Desk lamp";
  }));
  // One exclusion start, one exclusion stop and one inclusion start: a step of the handshake that
  // ran twice would raise a count.
  EXPECT_EQ(r.HostFramesStarting("01 05 00 4B 01 09 B9"), 1);
  EXPECT_EQ(r.HostFramesStarting("01 04 00 4B 05 B5"), 1);
  EXPECT_EQ(r.HostFramesStarting("01 05 00 4A 01 30 81"), 1);
}

TEST_P(PlugE2E, AFailedExclusionNeverStartsInclusion) {
  PlugRig r(GetParam());
  TempDir docs;
  PlugKeyFiles keys(docs.path());
  ASSERT_TRUE(r.ReadPlugs());
  r.Module().FailNextExclusion();
  StartAddPlug(r.dev, kTypeSwitch, "Fan");
  std::vector<std::string> texts;
  const HandshakeStep last = Pump(r, keys, texts);
  EXPECT_EQ(last.text, "Remove failed,please retry");
  EXPECT_EQ(last.rgb, kFailureRgb);
  EXPECT_EQ(last.close_after_ms, 1000);
  // That a frame is absent cannot be waited for, so a late inclusion gets 50 ms to appear before
  // the count is taken.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(r.HostFramesStarting("01 05 00 4A"), 0);
  EXPECT_EQ(r.Module().Nodes(), (std::vector<int>{1}));
}

TEST_P(PlugE2E, RemovingAPlugDeletesItsKeyFile) {
  PlugRig r(GetParam());
  TempDir docs;
  PlugKeyFiles keys(docs.path());
  TwoPlugs(r);
  ASSERT_TRUE(r.ReadPlugs());
  ASSERT_TRUE(keys.CreateKeyFile(3));
  ASSERT_TRUE(keys.CreateKeyFile(2));
  r.Module().SetExclusionTarget(3);  // the user presses the lamp's button
  StartRemovePlug(r.dev);
  std::vector<std::string> texts;
  const HandshakeStep last = Pump(r, keys, texts);
  EXPECT_TRUE(last.close);
  EXPECT_FALSE(keys.Exists(3));
  // Plug 2 keeps its file, which shows that the deletion follows the node reported as removed.
  EXPECT_TRUE(keys.Exists(2));
  EXPECT_FALSE(NodePresent(r.dev, 3));
  EXPECT_EQ(r.Module().Nodes(), (std::vector<int>{1, 2}));
  // The stop is on its way when the dialog closes.
  EXPECT_TRUE(WaitUntil([&] { return r.HostFramesStarting("01 04 00 4B 05 B5") == 1; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(r.HostFramesStarting("01 05 00 4A"), 0);
}

TEST_P(PlugE2E, AnAbortedInclusionAddsNothing) {
  PlugRig r(GetParam());
  ASSERT_TRUE(r.ReadPlugs());
  sim::ZWaveTiming slow;
  // The press has to come later than the abort. With the module ready and the press 300 ms away,
  // the cancel gets in first; the 400 ms sleep further down then outlasts the press, so a node
  // that was still added would be seen.
  slow.press = 300ms;  // the user takes a while
  r.Module().SetTiming(slow);
  StartInclusion(r.dev);
  ASSERT_TRUE(WaitUntil([&] { return r.Events(kFnAddNode).size() == 1; }));  // ready
  AbortOperation(r.dev, kFnAddNode);  // the wait dialog's cancel
  ASSERT_TRUE(WaitUntil([&] { return r.HostFramesStarting("01 05 00 4A 05 00 B5") == 1; }));
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(r.Events(kFnAddNode).size(), 1u);
  EXPECT_EQ(r.Module().Nodes(), (std::vector<int>{1}));
  EXPECT_EQ(PresentNodes(r.dev), (std::vector<int>{1}));
}

TEST_P(PlugE2E, ADroppedLinkEndsALongDelayAtOnce) {
  PlugRig r(GetParam());
  ASSERT_TRUE(r.ReadPlugs());
  r.timing.second = 1000ms;  // the real length: 200 s of delay
  SetScene(r.dev, 0, Steps({{kStepDelay, 200}, {kStepDelay, 200}}));
  // Drops the link from a second thread while RunScene blocks this one. The 30 ms let the run get
  // into its first delay, and only the link that this wire uses is set.
  std::thread drop([&] {
    std::this_thread::sleep_for(30ms);
    if (r.usb) r.usb->DisconnectUsb(false);
    if (r.net) r.net->NetDisconnect(false);
  });
  const auto start = Clock::now();
  const SceneRunReport rep = RunScene(r.dev, 0, r.timing, r.stop);
  // A std::thread that is still joinable when destroyed ends the program, and the lambda refers to
  // locals of this test.
  drop.join();
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_TRUE(rep.stopped);
}

TEST_P(PlugE2E, WorkersStopAtOnceEvenInALongDelay) {
  PlugRig r(GetParam());
  PlugTiming t = r.timing;
  t.second = 1000ms;
  PlugWorkers workers(r.dev, t);
  workers.StartPlugRead();
  // The read must be over before the scene is set, since it loads the scenes from plug memory and
  // could overwrite this one.
  ASSERT_TRUE(WaitUntil([&] { return r.Count(kMsgPlugProgress, kPlugProgressRead) == 1; }));
  EXPECT_TRUE(r.dev.plug.data_valid);
  SetScene(r.dev, 5, Steps({{kStepDelay, 250}}));
  workers.StartScene(5);
  // The first scene message marks the start, so Stop meets a worker that is already running its
  // 250 s delay.
  ASSERT_TRUE(WaitUntil([&] { return r.Count(kMsgPlugProgress, kPlugProgressScene) == 1; }));
  const auto start = Clock::now();
  workers.Stop();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(workers.Running(), 0);
  // Counted without waiting: by the time Stop returns, the worker has sent its end message.
  EXPECT_EQ(r.Count(kMsgPlugProgress, kPlugProgressScene), 2);  // the end is still told
}

TEST(PlugTcp, QueuedTunnelFramesNeverReplaceEachOther) {
  PlugRig r(Wire::kTcp);
  r.Module().AddNode(2);
  r.Module().AddNode(3);
  ASSERT_TRUE(r.ReadPlugs());
  // The processor answers a key learning command only after a while: the writer holds
  // everything queued behind it until then.
  SendCommand(r.dev, {+Cmd::kLearnKey, 1, -1});
  // Only once the writer is held by the unanswered command do the next two frames have to queue.
  // Sent earlier, they could leave at once and the queue size would not be 2.
  ASSERT_TRUE(WaitUntil([&] { return r.net->AwaitingAnswer(); }));
  SetNodeValue(r.dev, 2, 99);
  SetNodeValue(r.dev, 3, 99);  // the same first five bytes as the frame before
  EXPECT_EQ(r.net->QueueSize(), 2u);
  ASSERT_TRUE(WaitUntil([&] { return r.Module().NodeValue(3) == 99; }));
  // Had the second frame taken the place of the first in the queue, node 3 would be set and node 2
  // would have kept its old value.
  EXPECT_EQ(r.Module().NodeValue(2), 99);
}

// Runs each PlugE2E test once over USB and once over TCP, with the wire in the test's name.
INSTANTIATE_TEST_SUITE_P(Wires, PlugE2E, testing::Values(Wire::kUsb, Wire::kTcp),
                         testing_support::WireName);

}  // namespace
}  // namespace rb482
