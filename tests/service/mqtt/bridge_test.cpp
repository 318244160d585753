// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge against a real mosquitto broker, with a room that records what it was asked.
#include "service/mqtt/bridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/mqtt/fake_room.h"
#include "support/mosquitto_broker.h"

namespace rb482::mqtt {
namespace {

using nlohmann::json;
using testing_support::FakeRoom;
using testing_support::MosquittoBroker;
using testing_support::MqttProbe;

// Checks the bridge from the broker's side: MqttProbe subscribes and publishes like any other
// client, while FakeRoom stands behind the bridge, notes each request as short text and lets a
// test alter its snapshot. Tests usually start the bridge first and subscribe later, which works
// because state and discovery messages are retained. The withdrawal test has to subscribe first.
// Refusals are checked by the message on the error topic together with an empty list of requests.
const std::string kRoom = "room7";
std::string T(const std::string& leaf) { return "rb482/room7/" + leaf; }

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(broker.Start()); }

  // Both reconnect bounds are 1 s so that the broker restart test doesn't have to sit through a
  // growing delay.
  BridgeOptions Options() {
    BridgeOptions o;
    o.port = broker.port();
    o.room = kRoom;
    o.reconnect_min_s = 1;
    o.reconnect_max_s = 1;
    o.log = [](const std::string&) {};
    return o;
  }
  // Uses EXPECT because ASSERT can't be used in a function that returns a value. A bridge that
  // failed to start is therefore still returned, and the test goes on with it.
  std::unique_ptr<Bridge> StartBridge(BridgeOptions o) {
    auto b = std::make_unique<Bridge>(room, o);
    std::string error;
    EXPECT_TRUE(b->Start(error)) << error;
    return b;
  }
  std::unique_ptr<Bridge> StartBridge() { return StartBridge(Options()); }

  // Parses with exceptions off: a missing or malformed config yields a discarded value, which the
  // caller's is_object check reports, instead of an exception that ends the test.
  json Config(MqttProbe& p, const std::string& topic) {
    EXPECT_TRUE(p.WaitFor(topic, [](const std::string& s) { return !s.empty(); })) << topic;
    return json::parse(p.Last(topic), nullptr, false);
  }

  // Broker and room are fixture members while each bridge is local to a test body, so the bridge
  // is gone before either of them.
  MosquittoBroker broker;
  FakeRoom room;
};

TEST_F(BridgeTest, DiscoveryDescribesEveryEntityAsHomeAssistantReadsIt) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("homeassistant/#"));
  struct Case {
    const char* component;
    const char* object;
    const char* state;    // "" when the entity has no state topic
    const char* command;  // "" when it takes no commands
  };
  // Plug 2 is announced as a switch and plug 3 as a light, which is why only plug 3 has brightness
  // topics below.
  const Case cases[] = {
      {"number", "volume_mic", "volume/mic", "set/volume/mic"},
      {"number", "volume_music", "volume/music", "set/volume/music"},
      {"switch", "mute_echo", "mute/echo", "set/mute/echo"},
      {"select", "mode", "mode", "set/mode"},
      {"button", "scene_2", "", "set/scene"},
      {"switch", "plug_2", "plug/2", "set/plug/2"},
      {"light", "plug_3", "plug/3", "set/plug/3"},
      {"sensor", "input_format", "input-format", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const json j = Config(
        p, std::string("homeassistant/") + c.component + "/rb482_room7/" + c.object + "/config");
    ASSERT_TRUE(j.is_object());
    // The id joins room and object, for example rb482_room7_volume_mic, so the same entity in two
    // rooms stays distinct.
    EXPECT_EQ(j["unique_id"], std::string("rb482_room7_") + c.object);
    EXPECT_EQ(j["device"]["identifiers"], json::array({"rb482_room7"}));
    EXPECT_EQ(j["device"]["name"], kRoom);
    EXPECT_EQ(j["device"]["model"], "RB-482");
    EXPECT_EQ(j["device"]["sw_version"], "MCU 2016-10-03, DSP 2016-11-30");
    EXPECT_EQ(j["availability_topic"], T("availability"));
    EXPECT_EQ(j["payload_available"], "online");
    EXPECT_EQ(j["payload_not_available"], "offline");
    if (*c.state) {
      EXPECT_EQ(j["state_topic"], T(c.state));
    }
    if (*c.command) {
      EXPECT_EQ(j["command_topic"], T(c.command));
    } else {
      // A sensor must leave the key out altogether; an empty command topic would not do.
      EXPECT_FALSE(j.contains("command_topic"));
    }
  }
  const json music = json::parse(p.Last("homeassistant/number/rb482_room7/volume_music/config"));
  EXPECT_EQ(music["min"], 0);
  EXPECT_EQ(music["max"], 80);  // the maximum music volume of the settings record
  EXPECT_EQ(music["step"], 1);
  const json mode = json::parse(p.Last("homeassistant/select/rb482_room7/mode/config"));
  EXPECT_EQ(mode["options"], json::array({"M1", "M2", "M3", "M4"}));
  const json scene = json::parse(p.Last("homeassistant/button/rb482_room7/scene_2/config"));
  // Scenes count from 1 on the broker. Pressing sends "2" to set/scene, which reaches the room as
  // scene 1.
  EXPECT_EQ(scene["payload_press"], "2");
  EXPECT_EQ(scene["name"], "KTV");
  const json light = json::parse(p.Last("homeassistant/light/rb482_room7/plug_3/config"));
  EXPECT_EQ(light["brightness_command_topic"], T("set/plug/3/brightness"));
  EXPECT_EQ(light["brightness_state_topic"], T("plug/3/brightness"));
  // Matches the range the bridge accepts: a brightness of 100 is refused in the test of refused
  // commands.
  EXPECT_EQ(light["brightness_scale"], 99);

  // A restart announces the same entities under the same ids.
  const std::string before = p.Last("homeassistant/light/rb482_room7/plug_3/config");
  bridge->Stop();
  bridge.reset();
  p.Clear();
  bridge = StartBridge();
  MqttProbe again(broker.port(), "again");
  ASSERT_TRUE(again.Subscribe("homeassistant/#"));
  EXPECT_TRUE(again.WaitForPayload("homeassistant/light/rb482_room7/plug_3/config", before));
}

TEST_F(BridgeTest, RetainedStateCarriesEveryValue) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  const std::pair<const char*, const char*> want[] = {
      {"availability", "online"},  {"link", "connected"},  {"mode", "M1"},
      {"input-format", "STEREO"},  {"volume/music", "50"}, {"mute/music", "OFF"},
      {"source", "HDMI1"},         {"plug/2", "OFF"},      {"plug/3", "ON"},
      {"plug/3/brightness", "40"},
  };
  for (const auto& [leaf, payload] : want) EXPECT_TRUE(p.WaitForPayload(T(leaf), payload)) << leaf;
  ASSERT_TRUE(p.WaitFor(T("status"), [](const std::string& s) { return !s.empty(); }));
  const json status = json::parse(p.Last(T("status")));
  EXPECT_EQ(status["room"], kRoom);
  EXPECT_EQ(status["model"], "RB-482");
  EXPECT_EQ(status["mode"], "M1");
  EXPECT_EQ(status["link"], "connected");
  // Only a lower bound can be checked, as the time differs on every run.
  EXPECT_GT(status["seen"].get<int64_t>(), 1700000000);
}

TEST_F(BridgeTest, CommandsReachTheRoomAndTheStateFollows) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  ASSERT_TRUE(p.WaitForPayload(T("volume/music"), "50"));
  struct Case {
    const char* leaf;
    const char* payload;
    const char* sent;
    const char* state_leaf;
    const char* state;
  };
  // The sent column shows what the bridge makes of a payload: 95 is lowered to the maximum of 80,
  // M3 becomes mode 2, and ON for the switch becomes 255, while brightness 70 goes through as it
  // is and OFF becomes 0. The rows share one room and run in order, so plug 3 is at 70 before it
  // is switched off.
  const Case cases[] = {
      {"set/volume/music", "42", "volume/music=42", "volume/music", "42"},
      {"set/volume/music", "95", "volume/music=80", "volume/music",
       "80"},  // lowered to the maximum volume
      {"set/mute/mic", "ON", "mute/mic=1", "mute/mic", "ON"},
      {"set/source", "HDMI2", "source=HDMI2", "source", "HDMI2"},
      {"set/mode", "M3", "mode=2", "mode", "M3"},
      {"set/scene", "2", "scene=1", "", ""},
      {"set/plug/2", "ON", "plug2=255", "plug/2", "ON"},
      {"set/plug/3/brightness", "70", "plug3=70", "plug/3/brightness", "70"},
      {"set/plug/3", "OFF", "plug3=0", "plug/3", "OFF"},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leaf) + " " + c.payload);
    p.Publish(T(c.leaf), c.payload);
    // Every row must add exactly one request. A command that is sent twice fails the size check
    // below.
    ++n;
    if (*c.state_leaf) {
      EXPECT_TRUE(p.WaitForPayload(T(c.state_leaf), c.state));
    }
    // The scene row has no state to wait for, so the request itself is polled, for up to 200 times
    // 10 ms, or 2 s.
    for (int i = 0; i < 200 && room.Sent().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(room.Sent().size(), n);
    EXPECT_EQ(room.Sent().back(), c.sent);
  }
  EXPECT_TRUE(p.Last(T("error")).empty());
}

TEST_F(BridgeTest, RefusedCommandsSendNothingAndSayWhy) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  ASSERT_TRUE(p.WaitForPayload(T("availability"), "online"));
  // 150 is refused although 95 is only lowered in the test above: lowering applies to values
  // within the range but over the room's maximum. Plug 2 is a switch and takes no brightness, plug
  // 9 doesn't exist, and the last row asks for a reply on a topic outside this room's own.
  const std::pair<const char*, const char*> cases[] = {
      {"set/volume/music", "loud"},
      {"set/volume/music", "150"},
      {"set/volume/music", "nan"},
      {"set/volume/music", "-1"},
      {"set/mode", "M5"},
      {"set/scene", "3"},
      {"set/scene", "1.5"},
      {"set/plug/9", "ON"},
      {"set/plug/2/brightness", "50"},
      {"set/plug/3/brightness", "100"},
      {"set/mute/mic", "maybe"},
      {"set/source", "HDMI9"},
      {"set/volume", "3"},
      {"get/mode-file", "rb482/other/reply/x"},
  };
  for (const auto& [leaf, payload] : cases) {
    SCOPED_TRACE(std::string(leaf) + " " + payload);
    // Every row reports on the same topic, so only a message that came after this count may answer
    // the row.
    const size_t from = p.Count();
    p.Publish(T(leaf), payload);
    std::chrono::steady_clock::time_point when;
    ASSERT_TRUE(p.ArrivalAfter(from, T("error"), when));
    const json e = json::parse(p.Last(T("error")));
    const std::string command = leaf;
    // The command is reported without its "set/" prefix, so set/volume/music becomes volume/music.
    // Other topics stay whole, as get/mode-file does.
    EXPECT_EQ(e["command"], command.rfind("set/", 0) == 0 ? command.substr(4) : command);
    EXPECT_EQ(e["payload"], payload);
    EXPECT_EQ(e["error"], "bad-value");
    EXPECT_FALSE(e["message"].get<std::string>().empty());
  }
  // Checked once at the end: each row has already waited for its error, so all of them have been
  // handled by now.
  EXPECT_TRUE(room.Sent().empty());
}

TEST_F(BridgeTest, ProcessorSideChangesReachTheBroker) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  ASSERT_TRUE(p.WaitForPayload(T("volume/music"), "50"));
  room.Change([](RoomSnapshot& s) {
    // The snapshot counts modes from 0, so 3 is published as M4.
    s.mode = 3;
    s.values[0].value = 12;
  });
  EXPECT_TRUE(p.WaitForPayload(T("mode"), "M4"));
  EXPECT_TRUE(p.WaitForPayload(T("volume/mic"), "12"));
  // A change nobody announced is found by the bridge's own comparison.
  room.Change([](RoomSnapshot& s) { s.input_format = "AC3"; }, false);
  EXPECT_TRUE(p.WaitForPayload(T("input-format"), "AC3"));
}

TEST_F(BridgeTest, LostProcessorMakesTheRoomUnavailable) {
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  ASSERT_TRUE(p.WaitForPayload(T("availability"), "online"));
  for (auto [link, avail, name] : {std::tuple{LinkStatus::kReconnecting, "offline", "reconnecting"},
                                   std::tuple{LinkStatus::kLost, "offline", "lost"},
                                   std::tuple{LinkStatus::kConnected, "online", "connected"}}) {
    // The init-capture makes a plain copy of link, because a structured binding can't be captured
    // directly before C++20.
    room.Change([link = link](RoomSnapshot& s) { s.link = link; });
    EXPECT_TRUE(p.WaitForPayload(T("availability"), avail)) << name;
    EXPECT_TRUE(p.WaitForPayload(T("link"), name));
  }
  // Stopping says offline too; the will covers an end without goodbye.
  bridge->Stop();
  // The last state was "online" from the final row, so this "offline" can only come from the stop.
  EXPECT_TRUE(p.WaitForPayload(T("availability"), "offline"));
}

TEST_F(BridgeTest, ReconnectsAndRepublishesAfterTheBrokerRestarts) {
  auto bridge = StartBridge();
  {
    // Lives in its own block so that this probe has disconnected before the broker is stopped.
    MqttProbe p(broker.port());
    ASSERT_TRUE(p.Subscribe("rb482/#"));
    ASSERT_TRUE(p.WaitForPayload(T("availability"), "online"));
  }
  broker.Stop();  // no persistence: every retained message is gone with it
  // Waits up to 2 s for the bridge to notice the loss. The change below then surely happens while
  // it is away.
  for (int i = 0; i < 200 && bridge->BrokerConnected(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(bridge->BrokerConnected());
  // No message can carry this value before the restart, so seeing 33 afterwards proves that the
  // bridge published its state anew instead of waiting for the next change.
  room.Change([](RoomSnapshot& s) { s.values[8].value = 33; });  // music, while away
  ASSERT_TRUE(broker.Start());
  MqttProbe p(broker.port(), "after");
  ASSERT_TRUE(p.connected());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  // Allows 10 s, well above the 1 s reconnect delay set in Options.
  EXPECT_TRUE(p.WaitForPayload(T("availability"), "online", std::chrono::seconds(10)));
  EXPECT_TRUE(p.WaitForPayload(T("volume/music"), "33"));
  // Commands work again.
  p.Publish(T("set/mode"), "M2");
  EXPECT_TRUE(p.WaitForPayload(T("mode"), "M2"));
}

TEST_F(BridgeTest, RemovedPlugsAreWithdrawn) {
  // Left on the broker by an earlier run, for a plug that has gone since.
  {
    // The last argument of Publish retains the message. Reading it back before the bridge starts
    // makes sure that the broker holds it.
    MqttProbe old(broker.port(), "old");
    old.Publish("homeassistant/switch/rb482_room7/plug_9/config", "{\"name\":\"old\"}", true);
    ASSERT_TRUE(old.Subscribe("homeassistant/#"));
    ASSERT_TRUE(old.WaitFor("homeassistant/switch/rb482_room7/plug_9/config",
                            [](const std::string& s) { return !s.empty(); }));
  }
  // Subscribed first: the withdrawal removes the retained message, so a later subscriber
  // would see nothing at all.
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("#"));
  auto bridge = StartBridge();
  const std::string lamp = "homeassistant/switch/rb482_room7/plug_2/config";
  ASSERT_TRUE(p.WaitFor(lamp, [](const std::string& s) { return !s.empty(); }));
  // In MQTT an empty retained payload deletes the retained message, so the empty text is the
  // withdrawal itself. The bridge has to find this topic on the broker, as its room has no plug 9.
  EXPECT_TRUE(p.WaitForPayload("homeassistant/switch/rb482_room7/plug_9/config", ""));
  // Erases the first plug, number 2. Both its config and its state topic must be cleared, or the
  // broker would keep serving the old state.
  room.Change([](RoomSnapshot& s) { s.plugs.erase(s.plugs.begin()); });
  EXPECT_TRUE(p.WaitForPayload(lamp, ""));
  EXPECT_TRUE(p.WaitForPayload(T("plug/2"), ""));
  // The other plug stays.
  EXPECT_FALSE(p.Last("homeassistant/light/rb482_room7/plug_3/config").empty());
}

TEST_F(BridgeTest, NoDiscoveryPublishesStateOnly) {
  BridgeOptions o = Options();
  o.discovery = false;
  auto bridge = StartBridge(o);
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("#"));
  // Waits for a state message first, so that the loop below has traffic to look at and can't pass
  // on an empty list.
  ASSERT_TRUE(p.WaitForPayload(T("volume/music"), "50"));
  for (const auto& m : p.Messages()) EXPECT_NE(m.topic.rfind("homeassistant/", 0), 0u) << m.topic;
}

TEST_F(BridgeTest, ModeFileIsSentToTheAskersReplyTopic) {
  // The bytes include 0 and 255 to show that the file travels as binary and isn't cut or
  // re-encoded as text.
  room.SetModeFile({1, 2, 0, 255});
  auto bridge = StartBridge();
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe(T("#")));
  ASSERT_TRUE(p.WaitForPayload(T("availability"), "online"));
  // The payload of the request names the topic for the reply, which here lies below the room's own
  // prefix.
  p.Publish(T("get/mode-file"), T("reply/fleet-1"));
  // The explicit length of 4 is needed: built from the literal alone, the string would end at the
  // zero byte and hold only two bytes.
  EXPECT_TRUE(p.WaitForPayload(T("reply/fleet-1"), std::string("\x01\x02\x00\xff", 4)));
}

TEST(BridgeOptionsTest, UnusableOptionsAreRefused) {
  // A valid base whose name covers letters, a digit, a hyphen and an underscore. It must pass by
  // itself, or the refusals below would prove nothing.
  BridgeOptions ok;
  ok.room = "bar-3_b";
  EXPECT_EQ(CheckBridgeOptions(ok), "");
  // Each row breaks one thing. In a room name, "#" and "+" are MQTT wildcards and "/" would add a
  // topic level; 65 characters are too many. The CA file must be readable, not just named, and a
  // password needs a user.
  const std::pair<const char*, std::function<void(BridgeOptions&)>> cases[] = {
      {"empty room", [](BridgeOptions& o) { o.room = ""; }},
      {"wildcard", [](BridgeOptions& o) { o.room = "a/#"; }},
      {"plus", [](BridgeOptions& o) { o.room = "a+b"; }},
      {"space", [](BridgeOptions& o) { o.room = "a b"; }},
      {"long", [](BridgeOptions& o) { o.room = std::string(65, 'a'); }},
      {"port", [](BridgeOptions& o) { o.port = 0; }},
      {"tls without CA", [](BridgeOptions& o) { o.tls = true; }},
      {"unreadable CA", [](BridgeOptions& o) { o.tls = true, o.ca_file = "/nonexistent/ca"; }},
      {"password without user", [](BridgeOptions& o) { o.password = "x"; }},
  };
  for (const auto& [name, change] : cases) {
    // Starts from a fresh copy for each row, so a refusal is due to that row's change alone.
    BridgeOptions o = ok;
    change(o);
    EXPECT_NE(CheckBridgeOptions(o), "") << name;
  }
}

}  // namespace
}  // namespace rb482::mqtt
