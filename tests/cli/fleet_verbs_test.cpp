// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl fleet and fleet diff against a real mosquitto broker, with the rooms' retained
// messages and their bridges' answers played by the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/model/param_model.h"
#include "core/modes/mode_files.h"
#include "support/ctl_runner.h"
#include "support/mosquitto_broker.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using nlohmann::json;
using testing_support::MosquittoBroker;
using testing_support::MqttProbe;

// Gives each test its own broker and a probe that plays the rooms. The tests publish what rooms
// would leave on the broker, then run the real program against the same port.
class FleetVerbs : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without a broker or
  // a connected probe.
  void SetUp() override {
    ASSERT_TRUE(broker.Start());
    rooms = std::make_unique<MqttProbe>(broker.port(), "rooms");
    ASSERT_TRUE(rooms->connected());
  }
  // Publishes a room's two messages as retained, so the broker still hands them to a program that
  // connects later. Without that flag a Ctl run started afterwards would find no rooms.
  void Room(const std::string& name, const std::string& availability, const std::string& mode) {
    const json status = {{"room", name},
                         {"model", "RB482"},
                         {"mcu_version", "2019-04-02"},
                         {"dsp_version", "2019-03-28"},
                         {"link", "connected"},
                         {"mode", mode},
                         {"seen", 1798720000}};
    rooms->Publish("rb482/" + name + "/status", status.dump(), true);
    rooms->Publish("rb482/" + name + "/availability", availability, true);
  }
  // Pass false for with_stderr when the output is to be parsed as JSON, since a stray message on
  // stderr would break the parse.
  testing_support::CtlResult Ctl(const std::string& args, bool with_stderr = true) {
    return testing_support::RunCtl("--mqtt 127.0.0.1:" + std::to_string(broker.port()) + " " + args,
                                   with_stderr);
  }
  // A valid mode file with the default settings and the accepted command set, used as the master
  // that rooms are compared with.
  static std::vector<uint8_t> DefaultModeFile() {
    ParamModel m;
    BuildDefaultBlock(m);
    Identity id = DefaultIdentity();
    id.SetCommandSetVersion(kAcceptedCommandSet);
    const auto f = BuildModeFile(id, m.block, m.image);
    return {f.begin(), f.end()};
  }

  // Members are destroyed in reverse order, so the probe goes before the broker it is connected
  // to.
  MosquittoBroker broker;
  std::unique_ptr<MqttProbe> rooms;
  testing_support::TempDir dir;
};

TEST_F(FleetVerbs, ListsEveryRoomTheBrokerKeeps) {
  Room("bar1", "online", "M2");
  Room("bar2", "offline", "M1");
  Room("gone", "online", "M1");
  rooms->Publish("rb482/gone/status", "", true);  // removed: empty retained messages
  rooms->Publish("rb482/gone/availability", "", true);
  // The subscription uses the connection that did the publishing, so when the broker replays
  // bar2's message it has already handled the publishes sent before, including the two that clear
  // the room gone. The program then starts from a settled set of messages.
  ASSERT_TRUE(rooms->Subscribe("rb482/#"));
  ASSERT_TRUE(rooms->WaitForPayload("rb482/bar2/availability", "offline"));

  const auto r = Ctl("fleet --json", false);
  ASSERT_EQ(r.status, 0) << r.out;
  const json j = json::parse(r.out);
  ASSERT_EQ(j["rooms"].size(), 2u) << r.out;
  EXPECT_EQ(j["rooms"][0]["room"], "bar1");
  EXPECT_EQ(j["rooms"][0]["availability"], "online");
  EXPECT_EQ(j["rooms"][0]["mode"], "M2");
  EXPECT_EQ(j["rooms"][0]["model"], "RB482");
  EXPECT_EQ(j["rooms"][0]["mcu_version"], "2019-04-02");
  EXPECT_EQ(j["rooms"][0]["seen"], 1798720000);
  // seen_utc is the seen value written out in UTC: 1798720000 lies 41600 seconds, or 11 h 33 min
  // 20 s, before the new year, hence 12:26:40.
  EXPECT_EQ(j["rooms"][0]["seen_utc"], "2026-12-31 12:26:40Z");
  EXPECT_EQ(j["rooms"][1]["room"], "bar2");
  EXPECT_EQ(j["rooms"][1]["availability"], "offline");

  const auto text = Ctl("fleet");
  ASSERT_EQ(text.status, 0);
  // Also fixes the column padding of the text form, so a change of widths fails here.
  EXPECT_NE(text.out.find("bar1             online   RB482"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("gone"), std::string::npos);
}

// Separates the two failures: with no --mqtt option the command line is incomplete (2), while a
// broker that has stopped is a failure at run time (1).
TEST_F(FleetVerbs, NeedsAReachableBroker) {
  EXPECT_EQ(testing_support::RunCtl("fleet").status, 2);
  broker.Stop();
  const auto r = Ctl("fleet");
  EXPECT_EQ(r.status, 1);
}

TEST_F(FleetVerbs, DiffAsksEachOnlineRoomThroughItsBridge) {
  const std::vector<uint8_t> master = DefaultModeFile();
  std::vector<uint8_t> changed = master;
  // Flips one bit inside the block, past the identity. Exclusive or changes the byte whatever the
  // default holds there, so the file is sure to differ from the master.
  changed[kIdentitySize + 100] ^= 0x40;
  const std::string path = dir.File("master.mode");
  testing_support::WriteBytes(path, master);
  Room("same", "online", "M1");
  Room("other", "online", "M1");
  Room("away", "offline", "M1");
  // The bridges: each answers with its settings on the reply topic it was given.
  // The probe's callbacks run on its network thread.
  std::mutex asked_mu;
  std::vector<std::string> asked;
  // The handler captures the locals by reference and runs on another thread. The files are not
  // changed once it is installed, while the list of asked rooms is shared and needs the mutex.
  rooms->SetOnMessage([&](const MqttProbe::Message& m) {
    for (const char* name : {"same", "other", "away"}) {
      const std::string room = name;
      // Compares the whole topic, and includes the offline room, so that a request wrongly sent to
      // it would be recorded.
      if (m.topic != "rb482/" + room + "/get/mode-file") continue;
      {
        std::lock_guard lk(asked_mu);
        asked.push_back(room);
      }
      // The request's payload is the topic to answer on, and it must lie under the room's own
      // reply branch. The room was recorded before this check, so a request with a bad reply topic
      // still shows as asked but gets no answer.
      if (m.payload.rfind("rb482/" + room + "/reply/", 0) != 0) continue;
      const auto& file = room == "other" ? changed : master;
      // The file goes out as raw bytes. Building the string from iterators keeps the zero bytes,
      // where a C string would end at the first one.
      rooms->Publish(m.payload, std::string(file.begin(), file.end()));
    }
  });
  // The handler goes before the locals it uses, however the test ends.
  struct Detach {
    // Declared after the mutex, the list and the files, so its destructor runs before theirs, also
    // when an ASSERT returns early. A late message then finds no handler instead of dead locals.
    MqttProbe* probe;
    ~Detach() { probe->SetOnMessage(nullptr); }
  } detach{&*rooms};
  // The bridges must be listening before the verb sends its requests. The + stands for one topic
  // level, so one subscription covers all the rooms.
  ASSERT_TRUE(rooms->Subscribe("rb482/+/get/#"));

  const auto r = Ctl("fleet diff " + path + " --json", false);
  EXPECT_EQ(r.status, 1) << r.out;  // a room differs
  // One object: "a room differs" is the answer, not a failure of the verb.
  const json j = json::parse(r.out);
  ASSERT_EQ(j["rooms"].size(), 2u) << r.out;
  // Rooms come in name order, not in the order they were published: same was announced first but
  // is listed second.
  EXPECT_EQ(j["rooms"][0]["room"], "other");
  EXPECT_EQ(j["rooms"][0]["result"], "differs");
  EXPECT_FALSE(j["rooms"][0]["differences"].empty());
  EXPECT_EQ(j["rooms"][1]["room"], "same");
  EXPECT_EQ(j["rooms"][1]["result"], "equal");
  {
    std::lock_guard lk(asked_mu);
    // Checked before the text run below, which asks both rooms again and would lengthen the list.
    EXPECT_EQ(asked, (std::vector<std::string>{"other", "same"}));  // not the offline one
  }

  const auto text = Ctl("fleet diff " + path);
  EXPECT_NE(text.out.find("same: equal to"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("1 of 2 online rooms differs"), std::string::npos) << text.out;
}

// The login and TLS options the room service takes, on brokers that want them.
TEST(FleetLogin, APasswordBrokerListsTheRoomsOnlyForTheRightLogin) {
  testing_support::TempDir dir;
  const std::string pw = dir.File("passwd");
  ASSERT_TRUE(testing_support::MakePasswordFile(pw, {{"room", "r00m"}, {"installer", "s3cret"}}));
  MosquittoBroker broker("password_file " + pw + "\n", false);
  ASSERT_TRUE(broker.Start());
  MqttProbe room(broker.port(), "room", "room", "r00m");
  ASSERT_TRUE(room.connected());
  room.Publish("rb482/bar1/availability", "online", true);
  ASSERT_TRUE(room.Subscribe("rb482/#"));
  // Waits until the broker holds the retained message, so that a login that works is sure to find
  // bar1.
  ASSERT_TRUE(room.WaitForPayload("rb482/bar1/availability", "online"));

  const std::string good = dir.File("good"), wrong = dir.File("wrong"), open = dir.File("open");
  // Ends in CR LF on purpose: the login succeeds only if both characters are stripped from the
  // password.
  std::ofstream(good) << "s3cret\r\n";
  std::ofstream(wrong) << "guess\n";
  std::ofstream(open) << "s3cret\n";
  chmod(good.c_str(), 0600);
  // The wrong password needs private permissions as well, or its file would be refused for being
  // readable by others and the broker would never get to judge the guess.
  chmod(wrong.c_str(), 0600);
  // Holds the right password but is readable by everyone, so the permissions alone must cause the
  // refusal.
  chmod(open.c_str(), 0644);
  const std::string mqtt = "--mqtt 127.0.0.1:" + std::to_string(broker.port()) + " ";
  struct {
    std::string args;
    int status;
    const char* says;
  } const kCases[] = {
      {"", 1, "refused"},
      {"--mqtt-user installer --mqtt-password-file " + wrong, 1, "refused"},
      {"--mqtt-user installer --mqtt-password-file " + good, 0, "bar1"},
      {"--mqtt-password-file " + good, 2, "a password needs --mqtt-user"},
      {"--mqtt-user installer --mqtt-password-file " + open, 2, "may be read by others"},
      {"--mqtt-user installer --mqtt-password-file " + dir.File("none"), 2, "cannot read"},
  };
  // Status 1 means the broker turned the login down; status 2 means the program would not accept
  // the options or the password file.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    const auto r = testing_support::RunCtl(mqtt + c.args + " fleet");
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << r.out;  // the password is never said
  }
}

TEST(FleetLogin, TlsListsTheRoomsOnlyWithTheBrokersAuthority) {
  testing_support::TempDir dir;
  const std::string d = dir.path();
  ASSERT_TRUE(testing_support::MakeTestCertificates(d));
  // The broker gets a second listener for TLS on its own port. The room publishes on the plain
  // one, and the program must see the same retained messages through the other.
  const int tls_port = testing_support::FreeLoopbackPort();
  MosquittoBroker broker(testing_support::TlsListener(tls_port, d));
  ASSERT_TRUE(broker.Start());
  MqttProbe room(broker.port(), "room");  // on the plain listener
  ASSERT_TRUE(room.connected());
  room.Publish("rb482/bar1/availability", "online", true);
  ASSERT_TRUE(room.Subscribe("rb482/#"));
  ASSERT_TRUE(room.WaitForPayload("rb482/bar1/availability", "online"));
  // The plain listener being up does not prove that the TLS one is. The sleeps add up to at most
  // 500 x 10 ms, or 5 seconds; if the port still does not accept, the cases below report it.
  for (int i = 0; i < 500 && !testing_support::PortAccepts(tls_port); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  const std::string mqtt = "--mqtt 127.0.0.1:" + std::to_string(tls_port) + " --mqtt-tls ";
  struct {
    std::string ca;
    int status;
    const char* says;
  } const kCases[] = {
      {d + "/ca.crt", 0, "bar1"},
      {d + "/other.crt", 1, "TLS"},
      {d + "/none.crt", 2, "cannot read the CA file"},
  };
  // A readable authority that did not sign the broker's certificate fails in the handshake (1),
  // while a CA file that cannot be read is a bad argument (2).
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ca);
    const auto r = testing_support::RunCtl(mqtt + c.ca + " fleet");
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace rb482
