// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge on brokers that want a password or TLS: the right credentials and authority
// bring the room online, wrong ones never do.
#include <gtest/gtest.h>

#include "service/mqtt/bridge.h"
#include "service/mqtt/fake_room.h"
#include "support/mosquitto_broker.h"
#include "support/temp_dir.h"

namespace rb482::mqtt {
namespace {

using testing_support::FakeRoom;
using testing_support::MosquittoBroker;
using testing_support::MqttProbe;
using testing_support::TempDir;
using namespace std::chrono_literals;

// Starts a bridge against a real mosquitto broker once with a bad credential or authority and once
// with the right one, then judges it from outside. A separate probe client, subscribed before the
// bridge starts, waits for "online" on the room's availability topic, and the result must equal
// the row's flag. The room itself is a FakeRoom shared by both rows, with a fresh Bridge for each.
// Eventually supports the TLS test by polling a condition up to 500 times, 10 ms apart, so it
// gives up after about 5 s.
template <class F>
bool Eventually(F f) {
  for (int i = 0; i < 500; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

BridgeOptions Options(int port, std::vector<std::string>* log = nullptr) {
  BridgeOptions o;
  o.port = port;
  o.room = "vip";
  o.reconnect_min_s = 1;
  o.reconnect_max_s = 1;
  // The callback keeps the raw pointer, so the vector must outlive the bridge; a null log drops
  // the lines.
  o.log = [log](const std::string& line) {
    if (log) log->push_back(line);
  };
  return o;
}

TEST(BrokerAuth, PasswordDecidesWhetherTheRoomComesOnline) {
  TempDir dir;
  const std::string pw = dir.File("passwd");
  ASSERT_TRUE(testing_support::MakePasswordFile(pw, {{"room", "s3cret"}, {"probe", "p"}}));
  MosquittoBroker broker("password_file " + pw + "\n", false);
  ASSERT_TRUE(broker.Start());
  MqttProbe p(broker.port(), "probe", "probe", "p");
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  FakeRoom room;
  for (const auto& [password, online] : {std::pair{"wrong", false}, std::pair{"s3cret", true}}) {
    SCOPED_TRACE(password);
    std::vector<std::string> log;
    BridgeOptions o = Options(broker.port(), &log);
    o.user = "room";
    o.password = password;
    Bridge b(room, o);
    std::string error;
    // Start succeeds in both rows: a wrong password shows only later, as a missing "online" and a
    // logged refusal.
    ASSERT_TRUE(b.Start(error)) << error;
    EXPECT_EQ(p.WaitForPayload("rb482/vip/availability", "online", online ? 5000ms : 1500ms),
              online);
    // The callback appends without a lock, so the bridge is stopped before the log is read.
    b.Stop();
    if (!online) {
      ASSERT_FALSE(log.empty());
      EXPECT_NE(log.front().find("refused"), std::string::npos) << log.front();
    }
  }
}

TEST(BrokerAuth, TlsNeedsTheRightAuthority) {
  TempDir dir;
  const std::string d = dir.path();
  ASSERT_TRUE(testing_support::MakeTestCertificates(d));
  const int tls_port = testing_support::FreeLoopbackPort();
  MosquittoBroker broker(testing_support::TlsListener(tls_port, d));
  ASSERT_TRUE(broker.Start());
  // The TLS port is polled separately, so that a row that stays offline can be put down to the
  // authority and not to a listener that was still coming up.
  ASSERT_TRUE(Eventually([&] { return testing_support::PortAccepts(tls_port); }));
  MqttProbe p(broker.port());  // on the plain listener
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  FakeRoom room;
  for (const auto& [ca, online] : {std::pair{"other.crt", false}, std::pair{"ca.crt", true}}) {
    SCOPED_TRACE(ca);
    BridgeOptions o = Options(tls_port);
    o.tls = true;
    o.ca_file = d + "/" + ca;
    Bridge b(room, o);
    std::string error;
    ASSERT_TRUE(b.Start(error)) << error;
    EXPECT_EQ(p.WaitForPayload("rb482/vip/availability", "online", online ? 5000ms : 1500ms),
              online);
    b.Stop();
  }
}

}  // namespace
}  // namespace rb482::mqtt
