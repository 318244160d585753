// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge on rb482d's room, the room on the simulated processor over TCP, and a real
// mosquitto broker between the bridge and the test.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/link/commands.h"
#include "core/model/param_model.h"
#include "core/settings/volume_limits.h"
#include "service/mqtt/bridge.h"
#include "service/mqtt/room_adapter.h"
#include "service/room.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/mosquitto_broker.h"

namespace rb482::mqtt {
namespace {

using nlohmann::json;
using testing_support::MosquittoBroker;
using testing_support::MqttProbe;
using namespace std::chrono_literals;

// Runs the whole chain: a test client publishes to a mosquitto broker, the bridge passes the
// command through its adapter to the room, and the room writes to the simulated processor over
// TCP; state comes back the same way. Results are checked on the broker and in the simulator's
// memory. The hops run on their own time, so nearly every check waits with a limit. The fixture
// brings the room to a connected state before the bridge starts, and stops the bridge before the
// room.
std::string T(const std::string& leaf) { return "rb482/bar/" + leaf; }

// Polls f every 10 ms until it holds or the limit passes. The last call after the deadline catches
// a condition that came true during the final sleep. As f runs many times, it should only look and
// not change anything.
template <class F>
bool Eventually(F f, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (f()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return f();
}

class BridgeRoomE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(broker.Start());
    probe_ = std::make_unique<MqttProbe>(broker.port());
    std::string error;
    // Port 0 lets the system pick a free port, so the real one can be read only after Start.
    ASSERT_TRUE(server.Start(0, error)) << error;
    service::RoomOptions ro;
    ro.target = service::RoomOptions::Target::kHost;
    ro.port = server.Port();
    ro.first_retry = 100ms;
    ro.max_retry = 200ms;
    ro.attempts_before_lost = 2;
    ro.read_plugs = false;
    ro.log = [](const std::string&) {};
    room = std::make_unique<service::Room>(ro);
    room->Start();
    // The bridge is created after this, so the first state it publishes is that of a connected
    // room.
    ASSERT_TRUE(Eventually([&] { return room->Phase() == service::LinkPhase::kConnected; }, 30s));
    adapter = std::make_unique<RoomAdapter>(*room);
    BridgeOptions bo;
    bo.port = broker.port();
    bo.room = "bar";
    bo.log = [](const std::string&) {};
    bridge = std::make_unique<Bridge>(*adapter, bo);
    ASSERT_TRUE(bridge->Start(error)) << error;
    ASSERT_TRUE(probe_->Subscribe("#"));
    ASSERT_TRUE(probe_->WaitForPayload(T("availability"), "online", 10s));
  }
  // Runs even when an ASSERT in SetUp gave up halfway, so either pointer may still be null.
  void TearDown() override {
    if (bridge) bridge->Stop();
    if (room) room->Stop();
  }

  // Decodes a fresh copy of the simulator's block on each call, so it shows the processor's memory
  // and not the room's mirror of it.
  int SimLevel(int index) {
    ParamModel m;
    m.block = sim.Block();
    DecodeDeviceBlock(m);
    return DecodedInt(m, Level(index).module, Level(index).param);
  }
  int DspWrites() {
    int n = 0;
    for (const auto& r : sim.Requests()) n += !r.empty() && r[0] == +Cmd::kWriteDsp;
    return n;
  }

  // Members are destroyed in reverse order, so the bridge goes before its adapter, the adapter
  // before the room, and the server before the simulator it serves. Keep that in mind when moving
  // them.
  MosquittoBroker broker;
  sim::ProcessorSim sim;
  sim::SimTcpServer server{sim};
  std::unique_ptr<service::Room> room;
  std::unique_ptr<RoomAdapter> adapter;
  std::unique_ptr<Bridge> bridge;
  std::unique_ptr<MqttProbe> probe_;
};

TEST_F(BridgeRoomE2e, CommandReachesTheProcessorsMemory) {
  probe_->Publish(T("set/volume/music"), "42");
  EXPECT_TRUE(Eventually([&] { return SimLevel(kLevelMusic) == 42; }));
  EXPECT_TRUE(probe_->WaitForPayload(T("volume/music"), "42"));
  probe_->Publish(T("set/mute/music"), "ON");
  EXPECT_TRUE(probe_->WaitForPayload(T("mute/music"), "ON"));
  probe_->Publish(T("set/mode"), "M2");
  EXPECT_TRUE(probe_->WaitForPayload(T("mode"), "M2", 30s));
  // The simulator counts modes from 0, so M2 is index 1.
  EXPECT_TRUE(Eventually([&] { return sim.CurrentMode() == 1; }));
}

TEST_F(BridgeRoomE2e, RefusedCommandSendsNothing) {
  sim.ClearRequests();
  for (const char* bad : {"150", "-3", "4.5", "loud"}) {
    // Taken before publishing, so that the error left by the previous row can't count as the
    // answer to this one.
    const size_t from = probe_->Count();
    probe_->Publish(T("set/volume/mic"), bad);
    std::chrono::steady_clock::time_point when;
    ASSERT_TRUE(probe_->ArrivalAfter(from, T("error"), when)) << bad;
    EXPECT_EQ(json::parse(probe_->Last(T("error")))["error"], "bad-value") << bad;
  }
  EXPECT_EQ(DspWrites(), 0);
}

TEST_F(BridgeRoomE2e, ChangesFromOtherClientsReachTheBroker) {
  // As the web remote would: through the room, not the bridge.
  ASSERT_TRUE(room->Write("volume/echo", 17).Ok());
  EXPECT_TRUE(probe_->WaitForPayload(T("volume/echo"), "17"));
  const json config =
      json::parse(probe_->Last("homeassistant/number/rb482_bar/volume_music/config"));
  // Compared with the room's own maximum, not a fixed number, since the bridge must pass on
  // whatever limit the room reports.
  EXPECT_EQ(config["max"], room->Snapshot()["maxima"]["volume/music"]);
  EXPECT_EQ(json::parse(probe_->Last(T("status")))["model"], room->Snapshot()["model"]);
}

TEST_F(BridgeRoomE2e, LostProcessorTakesTheRoomOffline) {
  server.Stop();
  EXPECT_TRUE(probe_->WaitForPayload(T("availability"), "offline", 15s));
  // Accepts anything but "connected", because the room may be reconnecting or already lost when
  // this looks.
  EXPECT_TRUE(probe_->WaitFor(T("link"), [](const std::string& s) { return s != "connected"; }));
  std::string error;
  ASSERT_TRUE(server.Start(0, error));  // a new port: the room keeps trying the old one
}

}  // namespace
}  // namespace rb482::mqtt
