// SPDX-License-Identifier: GPL-3.0-or-later
// The TCP transport against the simulated processor over 127.0.0.1: framing on a real
// socket, heartbeat, busy notice, write queue, silence and disconnection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "support/loopback.h"

namespace rb482::e2e {
namespace {

using Strings = std::vector<std::string>;

// The raw chunks the tests send: answers a host can observe in its state.
const char* const kModeTwo = "55 04 81 07 02 7F";    // current machine mode = 2
const char* const kModelX = "55 05 81 80 58 00 A3";  // model name "X"

struct Connected : Loopback {
  using Loopback::Loopback;
  void SetUpLink() {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(server.WaitForHost(2000ms));
  }
  std::string Model() const {
    std::lock_guard lk(dev.model_mutex);
    return dev.identity.ModelName();
  }
};

TEST(NetLink, HeartbeatAloneIsAnsweredAndDispatchesNothing) {
  Connected h;
  h.SetUpLink();
  ASSERT_TRUE(h.server.SendRaw(Hex("24 48 42 24")));  // "$HB$"
  ASSERT_TRUE(WaitFor([&] { return h.server.HeartbeatsReceived() == 1; }));
  EXPECT_EQ(h.dev.current_mode, 0);
  EXPECT_EQ(h.Model(), "Unknown");
}

TEST(NetLink, HeartbeatFollowedByAFrameInOneChunk) {
  Connected h;
  h.SetUpLink();
  ASSERT_TRUE(h.server.SendRaw(Hex(std::string("24 48 42 24 ") + kModeTwo)));
  ASSERT_TRUE(WaitFor([&] { return h.dev.current_mode == 2; }));
  EXPECT_TRUE(WaitFor([&] { return h.server.HeartbeatsReceived() == 1; }));
}

TEST(NetLink, TwoFramesInOneChunkAreBothDispatched) {
  Connected h;
  h.SetUpLink();
  ASSERT_TRUE(h.server.SendRaw(Hex(std::string(kModeTwo) + " " + kModelX)));
  ASSERT_TRUE(WaitFor([&] { return h.Model() == "X"; }));
  EXPECT_EQ(h.dev.current_mode, 2);
}

TEST(NetLink, FrameSplitInTwoIsDispatchedWhenTheSecondPartArrives) {
  Connected h;
  h.SetUpLink();
  ASSERT_TRUE(h.server.SendRaw(Hex("55 05 81 80")));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(h.Model(), "Unknown");
  ASSERT_TRUE(h.server.SendRaw(Hex("58 00 A3")));
  EXPECT_TRUE(WaitFor([&] { return h.Model() == "X"; }));
}

TEST(NetLink, BadChecksumIsDroppedAndTheNextFrameStillProcessed) {
  Connected h;
  h.SetUpLink();
  ASSERT_TRUE(h.server.SendRaw(Hex(std::string("55 04 81 07 02 7E ") + kModelX)));
  ASSERT_TRUE(WaitFor([&] { return h.Model() == "X"; }));
  EXPECT_EQ(h.dev.current_mode, 0);
}

TEST(NetLink, BusyNoticeFromTheProcessorPostsPeerBusy) {
  Connected first;
  first.SetUpLink();
  // A second host on the same processor is told it is busy, then hung up on.
  Device dev2;
  RecordingView view2;
  dev2.view = &view2;
  NetTransport net2(dev2, FastTiming());
  dev2.link.network_mode = true;
  dev2.link.transport = &net2;
  ASSERT_TRUE(net2.NetConnect("127.0.0.1", first.server.Port()).Connected());
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& m : view2.Messages())
      if (m.msg == kMsgPeerBusy) return true;
    return false;
  }));
  EXPECT_TRUE(WaitFor([&] { return !dev2.link.connected; }));
  net2.NetDisconnect(false);
  EXPECT_EQ(first.server.BusyNotices(), 1);
  EXPECT_TRUE(first.dev.link.connected);
  EXPECT_TRUE(first.server.HostConnected());
}

// A client that connects and never answers the heartbeat would keep every other host out:
// the processor drops it after its silence time-out, and the next host is served.
TEST(NetLink, ASilentClientIsDroppedAndTheNextHostServed) {
  sim::ProcessorSim sim;
  sim::SimServerTiming st;
  st.heartbeat = std::chrono::milliseconds(20);
  st.host_silence = std::chrono::milliseconds(150);
  sim::SimTcpServer server(sim, {}, st);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  const int mute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(server.Port());
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(mute, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_TRUE(server.WaitForHost(std::chrono::seconds(2)));
  ASSERT_TRUE(server.WaitForNoHost(std::chrono::seconds(2)));
  EXPECT_EQ(server.HostsDropped(), 1);
  ::close(mute);

  Device dev;
  NetTransport net(dev, FastTiming());
  dev.link.network_mode = true;
  dev.link.transport = &net;
  ASSERT_TRUE(net.NetConnect("127.0.0.1", server.Port()).Connected());
  ASSERT_TRUE(server.WaitForHost(std::chrono::seconds(2)));
  // A host that answers the heartbeat stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(server.HostConnected());
  EXPECT_EQ(server.BusyNotices(), 0);
  net.NetDisconnect(false);
  server.Stop();
}

TEST(NetLink, QueueKeepsTheNewestValueOfEachTargetUnlessCoalescingIsSuspended) {
  for (bool coalescing : {true, false}) {
    sim::SimFaults f;
    f.drop_answer = 1;  // the writer waits for an answer that never comes
    Connected h({}, f);
    h.SetUpLink();
    h.dev.link.coalescing = coalescing;
    h.net.NetQueueWrite(Hex("81 07"));
    ASSERT_TRUE(WaitFor([&] { return h.sim.RequestCount() == 1; }));
    h.net.NetQueueWrite(Hex("81 09 00 01 05 01 3F 80 00 00"));
    h.net.NetQueueWrite(Hex("81 09 00 01 05 01 00 00 00 00"));  // same first five bytes
    h.net.NetQueueWrite(Hex("81 0E"));
    const Strings want = coalescing ? Strings{"07", "09 00 01 05 01 00 00 00 00", "0E"}
                                    : Strings{"07", "09 00 01 05 01 3F 80 00 00",
                                              "09 00 01 05 01 00 00 00 00", "0E"};
    EXPECT_EQ(h.net.QueueSize(), want.size() - 1) << coalescing;
    ASSERT_TRUE(WaitFor([&] { return h.sim.RequestCount() == int(want.size()); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(h.Requests(), want) << coalescing;
  }
}

TEST(NetLink, WriterSendsOneFramePerAnswer) {
  Connected h;
  h.SetUpLink();
  for (int i = 0; i < 5; ++i) h.net.NetQueueWrite(Hex("81 0E 0" + std::to_string(i)));
  ASSERT_TRUE(WaitFor([&] { return h.sim.RequestCount() == 5; }));
  EXPECT_EQ(h.net.SyncTimeouts(), 0);
  // Every status answer was dispatched: the record holds the last one.
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard lk(h.dev.model_mutex);
    return h.dev.status == h.sim.Status();
  }));
}

TEST(NetLink, HeartbeatsKeepAnIdleLinkAlive) {
  sim::SimServerTiming st;
  st.heartbeat = 60ms;
  Connected h({}, {}, FastTiming(), st);
  h.SetUpLink();
  std::this_thread::sleep_for(700ms);  // well past the 250 ms silence of FastTiming
  EXPECT_TRUE(h.dev.link.connected);
  EXPECT_GE(h.server.HeartbeatsReceived(), 5);
  EXPECT_EQ(h.Count(kMsgNetSilence, 0), 0);
}

TEST(NetLink, SilenceDropsTheLinkWithMessage1003) {
  sim::SimFaults f;
  f.silent_after = 2;
  sim::SimServerTiming st;
  st.heartbeat = 60ms;  // would keep the link alive if the processor did not fall silent
  Connected h({}, f, FastTiming(), st);
  h.SetUpLink();
  h.dev.link.synchronised = false;
  SendCommand(h.dev, {0x07, -1});
  SendCommand(h.dev, {0x07, -1});
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(h.WaitMessage(kMsgNetSilence, 0));
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_FALSE(h.dev.link.connected);
  EXPECT_EQ(h.Count(kMsgNetSilence, 0), 1);
  EXPECT_EQ(h.sim.RequestCount(), 2);
  // Dropped on the sixth 20 ms check that finds more than 250 ms of silence.
  EXPECT_GE(took, 340ms);
  EXPECT_TRUE(h.server.WaitForNoHost(2000ms));
}

TEST(NetLink, AnyReceivedDataKeepsTheLinkAliveEvenWithoutAGoodFrame) {
  sim::SimServerTiming st;
  st.heartbeat = 60000ms;  // no heartbeat during the test
  Connected h({}, {}, FastTiming(), st);
  h.SetUpLink();
  // Frames with a wrong checksum every 60 ms, for well past 250 ms plus six checks.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(h.server.SendRaw(Hex("55 04 81 07 02 7E")));
    std::this_thread::sleep_for(60ms);
  }
  EXPECT_TRUE(h.dev.link.connected);
  EXPECT_EQ(h.Count(kMsgNetSilence, 0), 0);
  EXPECT_EQ(h.dev.current_mode, 0);
}

TEST(NetLink, ProcessorClosingTheConnectionEndsTheLink) {
  sim::SimFaults f;
  f.close_after = 1;
  Connected h({}, f);
  h.SetUpLink();
  h.dev.link.synchronised = false;
  SendCommand(h.dev, {0x07, -1});
  ASSERT_TRUE(WaitFor([&] { return !h.dev.link.connected; }));
  EXPECT_TRUE(h.dev.link.read_thread_end);
  EXPECT_FALSE(h.dev.link.status_polling);
  // A sender waiting now is not held up.
  const auto t0 = std::chrono::steady_clock::now();
  h.net.NetSendSync(Hex("81 07"));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
}

TEST(NetLink, DisconnectWithNoticeSendsQueuedWritesThen8A) {
  Connected h;
  h.SetUpLink();
  h.net.NetQueueWrite(Hex("81 09 00 01 05 01 3F 80 00 00"));
  h.net.NetQueueWrite(Hex("81 0E"));
  h.net.NetDisconnect(true);
  EXPECT_FALSE(h.dev.link.connected);
  ASSERT_TRUE(WaitFor([&] { return h.sim.RequestCount() == 3; }));
  EXPECT_EQ(h.Requests(), (Strings{"09 00 01 05 01 3F 80 00 00", "0E", "8A"}));
  EXPECT_TRUE(h.server.WaitForNoHost(2000ms));
  // Reconnecting works on the same transport.
  ASSERT_TRUE(h.Connect());
  EXPECT_TRUE(h.dev.link.connected);
}

TEST(NetLink, ConnectFailuresReturnTheSocketError) {
  Device dev;
  NetTiming t = FastTiming();
  t.connect_timeout = 200ms;
  NetTransport net(dev, t);
  // A port nobody listens on: refused at once.
  sim::ProcessorSim sim;
  sim::SimTcpServer server(sim);
  std::string error;
  ASSERT_TRUE(server.Start(0, error));
  const uint16_t port = server.Port();
  server.Stop();
  const NetConnectResult refused = net.NetConnect("127.0.0.1", port);
  EXPECT_EQ(refused.outcome, NetConnectOutcome::kConnectFailed);
  EXPECT_EQ(refused.error, ECONNREFUSED);
  EXPECT_FALSE(dev.link.connected);
  const NetConnectResult unknown = net.NetConnect("no-such-host.invalid", port);
  EXPECT_EQ(unknown.outcome, NetConnectOutcome::kLookupFailed);
  EXPECT_TRUE(unknown.error == EADDRNOTAVAIL || unknown.error == ETIMEDOUT) << unknown.error;
  // An address that normally does not answer (some sandboxes do answer it): whatever
  // happens, the caller is not held longer than the connect time-out.
  const auto t0 = std::chrono::steady_clock::now();
  (void)net.NetConnect("10.255.255.1", 30303);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
  net.NetDisconnect(false);
}

}  // namespace
}  // namespace rb482::e2e
