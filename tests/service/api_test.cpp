// SPDX-License-Identifier: GPL-3.0-or-later
// The API over real sockets against the simulated processor.
#include <gtest/gtest.h>

#include "core/link/commands.h"
#include "core/model/input_sources.h"
#include "core/settings/volume_limits.h"
#include "tests/service/service_rig.h"

namespace rb482::service::testing {
namespace {

// Drives the HTTP API over real sockets on a ServiceRig, which ties a simulated processor to the
// room and the server. A write is judged from up to three sides: its HTTP answer, the simulator's
// decoded memory and a later GET. Where the simulator must be prepared first, the rig is built
// with start_server false and the room is started by hand afterwards. Request records are cleared
// just before a step whose traffic is counted, so the reads made while connecting don't disturb
// the numbers.
constexpr uint8_t kWriteDsp = +Cmd::kWriteDsp;

class Api : public ::testing::Test {
 protected:
  // Writes get 503 until the link is up, so no test body may run before that. A fatal failure here
  // makes GoogleTest skip the body.
  void SetUp() override { ASSERT_TRUE(rig.WaitConnected()); }
  ServiceRig rig;
};

TEST_F(Api, StatusNamesTheProcessorAndItsLink) {
  const HttpAnswer a = Get(rig.port, "/api/v1/status");
  ASSERT_EQ(a.status, 200) << a.body;
  const json s = a.Json();
  EXPECT_EQ(s["link"], "connected");
  EXPECT_EQ(s["model"], "RB482");
  EXPECT_EQ(s["command_set"], 23);
  EXPECT_EQ(s["mcu"], "2019-04-02");
  EXPECT_EQ(s["mode"], "M1");
  EXPECT_EQ(s["meters"].size(), 6u);
  // Without this header a browser keeps the answer from scripts of other origins.
  EXPECT_FALSE(a.raw.count(http::field::access_control_allow_origin));
}

// One row of the write table. The value is kept as JSON so that numbers, booleans and input names
// share a column; name is the spelling expected in the answer whatever path was used, and module
// and param locate the value in the decoded memory.
struct WriteCase {
  const char* path;
  json value;
  const char* name;
  uint8_t module, param;
  int held;  // the decoded value in the processor's memory afterwards
};

TEST_F(Api, EachNamedWriteReachesTheProcessorAndReadsBack) {
  // The paths volume.reverb and volume/echo under /params both come back with the slash spelling.
  // Mutes are held the other way round from their API value: true leaves 0 at module 2, param 29,
  // and false leaves kUnmutedValue there.
  const WriteCase cases[] = {
      {"/api/v1/volume/music", 37, "volume/music", 4, 34, 37},
      {"/api/v1/volume/mic", 12, "volume/mic", 1, 14, 12},
      {"/api/v1/params/volume.reverb", 21, "volume/reverb", 3, 24, 21},
      {"/api/v1/params/volume/echo", 0, "volume/echo", 2, 28, 0},
      {"/api/v1/mute/echo", true, "mute/echo", 2, 29, 0},
      {"/api/v1/mute/echo", false, "mute/echo", 2, 29, kUnmutedValue},
      {"/api/v1/gate", 63, "gate", kGateModule, kGateParam, 63},
      {"/api/v1/source", "HDMI2", "source", kSourceModule, kSourceParam, FindInputSource("HDMI2")},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpAnswer a = Put(rig.port, c.path, json{{"value", c.value}});
    // ASSERT leaves the whole test, not just this row, so the rows after a failed status don't
    // run.
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.Json()["value"], c.value);
    EXPECT_EQ(a.Json()["name"], c.name);
    // Answered after the processor acknowledged: its memory holds the value already.
    EXPECT_EQ(DecodedInt(SimParams(rig.sim), c.module, c.param), c.held);
    EXPECT_EQ(Get(rig.port, c.path).Json()["value"], c.value);
  }
  // Pitch stands outside the table because it is read from its own decoded field, not through
  // module and param. The value -3 also shows that the sign survives the trip.
  ASSERT_EQ(Put(rig.port, "/api/v1/pitch", json{{"value", -3}}).status, 200);
  EXPECT_EQ(SimParams(rig.sim).decoded.music_pitch, -3);
}

// A known target with an unusable value gives 400, an unknown target 404. Values are not bent to
// fit: 2.5 isn't rounded, the string "40" isn't read as a number, and 1 doesn't pass for true on a
// mute.
TEST_F(Api, BadWritesAreRefusedAndSendNothing) {
  struct Case {
    const char* path;
    std::string body;
    int status;
  } cases[] = {
      {"/api/v1/volume/music", R"({"value":100})", 400},
      {"/api/v1/volume/music", R"({"value":-1})", 400},
      {"/api/v1/volume/music", R"({"value":2.5})", 400},
      {"/api/v1/volume/music", R"({"value":"40"})", 400},
      {"/api/v1/volume/music", R"({"level":40})", 400},
      {"/api/v1/volume/music", R"(not json)", 400},
      {"/api/v1/mute/mic", R"({"value":1})", 400},
      {"/api/v1/pitch", R"({"value":6})", 400},
      {"/api/v1/gate", R"({"value":101})", 400},
      {"/api/v1/source", R"({"value":"HDMI9"})", 400},
      // A real input that this model does not have.
      {"/api/v1/source", R"({"value":"COAX1"})", 400},
      {"/api/v1/volume/bass", R"({"value":1})", 404},
      {"/api/v1/params/nothing", R"({"value":1})", 404},
      {"/api/v1/modes/M5/load", "", 404},
      {"/api/v1/scenes/7/run", "", 404},
  };
  // Drops what connecting sent, so the counts after the loop cover these rows alone.
  rig.sim.ClearRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    // Loading a mode and running a scene are actions and go by POST, the value writes by PUT. The
    // verb must fit the route, because a known path with the wrong verb can answer 405 and hide
    // the 404 expected here.
    const http::verb verb = std::string(c.path).find("/modes/") != std::string::npos ||
                                    std::string(c.path).find("/scenes/") != std::string::npos
                                ? http::verb::post
                                : http::verb::put;
    const HttpAnswer a = Call(rig.port, verb, c.path, c.body);
    EXPECT_EQ(a.status, c.status) << a.body;
    EXPECT_TRUE(a.Json().contains("error")) << a.body;
  }
  // Counts these two commands instead of all requests, since status queries may go on in the
  // background. The counts cover all the rows together, so a failure here doesn't tell which row
  // sent something.
  EXPECT_EQ(rig.Received(kWriteDsp), 0);
  EXPECT_EQ(rig.Received(+Cmd::kLoadMode), 0);
}

TEST_F(Api, ABodyOverTheLimitGets413) {
  // 70 * 1024 gives 71680 blanks. They aren't JSON either, which alone would give 400, so a 413
  // shows that the size is judged before the content.
  const std::string big(70 * 1024, ' ');
  EXPECT_EQ(Call(rig.port, http::verb::put, "/api/v1/volume/music", big).status, 413);
}

TEST(ApiWithoutProcessor, WritesGet503AndTheStatusSaysSo) {
  // The room is never started here, so the link stays at "connecting" for the whole test and no
  // wait is needed.
  ServiceRig rig({}, /*start_server=*/false);
  rig.sim.ClearRequests();
  const HttpAnswer a = Put(rig.port, "/api/v1/volume/music", json{{"value", 20}});
  EXPECT_EQ(a.status, 503) << a.body;
  EXPECT_EQ(Get(rig.port, "/api/v1/status").Json()["link"], "connecting");
  std::vector<uint8_t> file;
  EXPECT_EQ(Get(rig.port, "/api/v1/mode-file").status, 503);
  // Counts every request, unlike the tests with a link: without one, not even a status query may
  // reach the simulator.
  EXPECT_EQ(rig.sim.RequestCount(), 0);
}

// The load is answered only after the room has read the processor again, so the checks that follow
// can run at once, without polling.
TEST_F(Api, ModeLoadAnswersAfterTheReadAndSaveStores) {
  const HttpAnswer load = Call(rig.port, http::verb::post, "/api/v1/modes/M3/load");
  ASSERT_EQ(load.status, 200) << load.body;
  EXPECT_EQ(load.Json()["value"], "M3");
  // The simulator counts modes from 0: M3 is index 2.
  EXPECT_EQ(rig.sim.CurrentMode(), 2);
  EXPECT_EQ(Get(rig.port, "/api/v1/status").Json()["mode"], "M3");
  // The mirror was read again: it holds the loaded mode's values.
  EXPECT_EQ(Get(rig.port, "/api/v1/volume/music").Json()["value"],
            DecodedInt(SimParams(rig.sim), 4, 34));

  // Changes the running block after the load, to give the save something to store. Mode(2) can
  // match Block() afterwards only if the stored copy has this value too.
  ASSERT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 9}}).status, 200);
  const HttpAnswer save = Call(rig.port, http::verb::post, "/api/v1/modes/M3/save");
  ASSERT_EQ(save.status, 200) << save.body;
  EXPECT_EQ(rig.sim.Mode(2), rig.sim.Block());
  // The path is known but the verb is wrong, which is told apart from an unknown path: 405, not
  // 404.
  EXPECT_EQ(Call(rig.port, http::verb::get, "/api/v1/modes/M3/load").status, 405);
}

TEST_F(Api, ModeFileDownloadsAndPushesBack) {
  const HttpAnswer got = Get(rig.port, "/api/v1/mode-file");
  ASSERT_EQ(got.status, 200);
  ASSERT_EQ(got.body.size(), 3970u);
  const int before = DecodedInt(SimParams(rig.sim), 4, 34);
  // Picks a value that is sure to differ from the current one: 6 if it is 5, otherwise 5. Exactly
  // one record then differs from the downloaded file, which is what the changed count of 1 rests
  // on.
  ASSERT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", before == 5 ? 6 : 5}}).status,
            200);
  rig.sim.ClearRequests();
  const HttpAnswer pushed = Call(rig.port, http::verb::put, "/api/v1/mode-file", got.body,
                                 {{"Content-Type", "application/octet-stream"}});
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  EXPECT_EQ(pushed.Json()["differs"], json::array());
  EXPECT_EQ(pushed.Json()["changed"], 1);
  // Only the one record that differed went out, not the whole block.
  EXPECT_EQ(rig.Received(kWriteDsp), 1);
  EXPECT_EQ(rig.Received(+Cmd::kWriteBlock), 0);
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), before);
  EXPECT_EQ(Get(rig.port, "/api/v1/volume/music").Json()["value"], before);
  // The processor holds the file's values again, so pushing the same bytes finds nothing to
  // change. This call also passes no Content-Type of its own.
  const HttpAnswer again = Call(rig.port, http::verb::put, "/api/v1/mode-file", got.body);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.Json()["changed"], 0);

  rig.sim.ClearRequests();
  const HttpAnswer bad = Call(rig.port, http::verb::put, "/api/v1/mode-file", "short");
  EXPECT_EQ(bad.status, 400) << bad.body;
  // Status queries may arrive at any moment, so the total can't be expected to be 0. It must equal
  // the number of those queries, meaning the refused file caused no other request.
  EXPECT_EQ(rig.sim.Requests().size(), size_t(rig.Received(+Cmd::kQueryStatus)));
}

TEST_F(Api, WebRemoteAndOpenApiAreServed) {
  const HttpAnswer page = Get(rig.port, "/");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("remote.js"), std::string::npos);
  // Searches within the header instead of comparing it whole, so that a parameter such as a
  // charset may follow the type.
  EXPECT_NE(std::string(page.raw[http::field::content_type]).find("text/html"), std::string::npos);
  EXPECT_NE(std::string(page.raw["Content-Security-Policy"]).find("default-src 'self'"),
            std::string::npos);
  EXPECT_EQ(Get(rig.port, "/remote.js").status, 200);
  const json doc = Get(rig.port, "/api/v1/openapi.json").Json();
  EXPECT_EQ(doc["openapi"], "3.0.3");
  EXPECT_TRUE(doc["paths"].contains("/params/{name}"));
  EXPECT_EQ(Get(rig.port, "/nothing.html").status, 404);
  // A served page refuses PUT with 405, while a page that doesn't exist gives 404 on GET.
  EXPECT_EQ(Call(rig.port, http::verb::put, "/index.html", "x").status, 405);
}

TEST_F(Api, TwoEventClientsSeeEachOthersWrites) {
  EventsClient a(rig.port), b(rig.port);
  ASSERT_TRUE(a.Open());
  ASSERT_TRUE(b.Open());
  // Both clients must have their snapshot before the first write. Otherwise the new value could
  // already be part of a snapshot and never arrive as a change.
  for (EventsClient* c : {&a, &b}) {
    ASSERT_TRUE(c->WaitFor([](const json& m) {
      return m["type"] == "snapshot" && m["state"]["link"] == "connected";
    }));
  }
  ASSERT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 44}}).status, 200);
  ASSERT_EQ(Put(rig.port, "/api/v1/mute/mic", json{{"value", true}}).status, 200);
  for (EventsClient* c : {&a, &b}) {
    // The contains check comes first because indexing a const JSON object with an absent key is
    // undefined. The default of -1 lets changes that carry only other values pass by without a
    // match.
    EXPECT_TRUE(c->WaitFor([](const json& m) {
      return m["type"] == "change" && m.contains("values") &&
             m["values"].value("volume/music", -1) == 44;
    }));
    EXPECT_TRUE(c->WaitFor([](const json& m) {
      return m["type"] == "change" && m.contains("values") && m["values"].value("mute/mic", false);
    }));
  }
}

TEST(ApiReconnect, TheRoomReconnectsWhenTheProcessorComesBack) {
  ServiceRig rig;
  ASSERT_TRUE(rig.WaitConnected());
  EventsClient events(rig.port);
  ASSERT_TRUE(events.Open());
  // Only the server goes away. The simulator stays in the rig and keeps its memory for the server
  // created later.
  rig.server->Stop();
  rig.server.reset();
  // Waits until the room has noticed the loss; the 503 below is expected only from then on.
  EXPECT_TRUE(WaitUntil([&] { return rig.room->Phase() != LinkPhase::kConnected; }));
  EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 20}}).status, 503);
  EXPECT_TRUE(events.WaitFor([](const json& m) { return m.value("link", "") == "reconnecting"; }));
  // Nobody there for a while: the state says lost, and the room keeps trying.
  EXPECT_TRUE(WaitUntil([&] { return rig.room->Phase() == LinkPhase::kLost; }));

  rig.server = std::make_unique<sim::SimTcpServer>(rig.sim);
  std::string error;
  // Listens on the rig's sim_port again, because the room goes on trying the address it was given.
  ASSERT_TRUE(rig.server->Start(rig.sim_port, error)) << error;
  ASSERT_TRUE(rig.WaitConnected());
  EXPECT_TRUE(events.WaitFor([](const json& m) { return m.value("link", "") == "connected"; }));
  EXPECT_EQ(Put(rig.port, "/api/v1/volume/music", json{{"value", 21}}).status, 200);
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), 21);
}

}  // namespace
}  // namespace rb482::service::testing

namespace rb482::service::testing {
namespace {

TEST(ApiCatalogue, ParamsSpeakTheCatalogueWithItsLimits) {
  // Started by hand further down, so that the settings are in place before the room reads them on
  // connecting.
  ServiceRig rig({}, /*start_server=*/false);
  // The processor's machine settings cap the music volume at 60.
  std::vector<uint8_t> settings = {
      +Cmd::kWriteSettings, 0, 0, 0, 0, 0, 99, 60, 0, 0, 0, 0, 0, 0, 0};
  rig.sim.Handle(settings);
  // The command byte isn't part of the stored record, so byte 7 of the packet becomes index 6
  // here.
  ASSERT_EQ(rig.sim.Settings()[6], 60);
  rig.room->Start();
  ASSERT_TRUE(rig.WaitConnected());

  const json list = Get(rig.port, "/api/v1/params").Json()["params"];
  ASSERT_GT(list.size(), 100u);
  EXPECT_EQ(list[0]["name"], "Mic Vol");
  EXPECT_TRUE(list[0].contains("value"));
  const json one = Get(rig.port, "/api/v1/params/Music%20Vol").Json();
  // The catalogue states the parameter's own range, 99, not the cap of 60 from the machine
  // settings.
  EXPECT_EQ(one["module"], "music");
  EXPECT_EQ(one["max"], 99);

  // Two limits meet here. A value within the range but above the cap is lowered and explained: 75
  // is accepted, held as 60 and answered with a message. A value outside the range is refused: 120
  // gives 400. The mutes take "on" as well as false and answer with 1 or 0, and the cut-off
  // percent escape in "Music%2" is a bad request.
  struct Case {
    const char* path;
    json value;
    int status;
    json held;  // the answer's value
    bool message;
  } cases[] = {
      {"/api/v1/params/Music%20Vol", 75, 200, 60, true},
      {"/api/v1/params/Music%20Vol", 30, 200, 30, false},
      {"/api/v1/volume/music", 80, 200, 60, true},
      {"/api/v1/params/Music%20mute", "on", 200, 1, false},
      {"/api/v1/params/Music%20mute", false, 200, 0, false},
      {"/api/v1/params/Music%20Vol", 120, 400, nullptr, false},
      {"/api/v1/params/Music%20Vol", "loud", 400, nullptr, false},
      {"/api/v1/params/Music%2", 1, 400, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.value.dump());
    rig.sim.ClearRequests();
    const HttpAnswer a = Put(rig.port, c.path, json{{"value", c.value}});
    ASSERT_EQ(a.status, c.status) << a.body;
    // Refused rows have no held value to compare; it is enough that nothing was written.
    if (c.status != 200) {
      EXPECT_EQ(rig.Received(+Cmd::kWriteDsp), 0);
      continue;
    }
    EXPECT_EQ(a.Json()["value"], c.held);
    EXPECT_EQ(a.Json().contains("message"), c.message) << a.body;
  }
  // The volume went 75 to 60, then 30, then 80 to 60. The mutes and the refused rows after that
  // must leave it alone.
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), 60);
}

}  // namespace
}  // namespace rb482::service::testing

namespace rb482::service::testing {
namespace {

TEST(ApiPlugs, PlugsAreListedAndSwitched) {
  // Plugs are read while connecting, so the nodes and their name records must be in the simulator
  // before the room starts.
  ServiceRig rig({}, /*start_server=*/false, /*read_plugs=*/true);
  for (int n : {2, 3}) {
    rig.sim.ZWave().AddNode(n);
    rig.sim.ZWave().SetMemory(
        NodeRecordOffset(n), EncodeNodeRecord(MakeNodeRecord(kTypeSwitch, n == 2 ? "Lamp" : "TV")));
  }
  rig.room->Start();
  ASSERT_TRUE(rig.WaitConnected());
  const json plugs = Get(rig.port, "/api/v1/plugs").Json()["plugs"];
  ASSERT_EQ(plugs.size(), 2u) << plugs.dump();
  EXPECT_EQ(plugs[0]["node"], 2);
  EXPECT_EQ(plugs[0]["name"], "Lamp");
  EXPECT_EQ(plugs[1]["name"], "TV");
  EXPECT_EQ(plugs[0]["type"], "Switch");

  // 255 switches a plug on. An unknown node gives 404 and the value 100 gives 400; node 2 must
  // still be at 0 after that refusal.
  const HttpAnswer on = Put(rig.port, "/api/v1/plugs/3", json{{"value", 255}});
  ASSERT_EQ(on.status, 200) << on.body;
  EXPECT_EQ(rig.sim.ZWave().NodeValue(3), 255);
  EXPECT_EQ(Put(rig.port, "/api/v1/plugs/9", json{{"value", 255}}).status, 404);
  EXPECT_EQ(Put(rig.port, "/api/v1/plugs/2", json{{"value", 100}}).status, 400);
  EXPECT_EQ(rig.sim.ZWave().NodeValue(2), 0);

  // Scene 6 is the last of the six listed; another test expects 404 for scene 7.
  const HttpAnswer scene = Call(rig.port, http::verb::post, "/api/v1/scenes/6/run");
  EXPECT_EQ(scene.status, 200) << scene.body;
  EXPECT_EQ(Get(rig.port, "/api/v1/scenes").Json()["scenes"].size(), 6u);
}

}  // namespace
}  // namespace rb482::service::testing

namespace rb482::service::testing {
namespace {

// While the one worker is busy (a mode load and its full read), twenty moves of the same
// slider arrive: they wait as one write, which carries the last value.
TEST(ApiFlood, WritesToOneValueAreMergedAndTheLastValueArrives) {
  ServerOptions o;
  // With a single worker, nothing else can take the slider writes while the mode load runs, so
  // they have to queue.
  o.workers = 1;
  ServiceRig rig(o);
  ASSERT_TRUE(rig.WaitConnected());
  asio::io_context ioc;
  // Each request gets a connection of its own and its answer is read much later. The rig's Put
  // returns the answer, so calling it in turn would never leave twenty writes waiting together.
  auto open = [&] {
    auto s = std::make_unique<beast::tcp_stream>(ioc);
    s->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), rig.port));
    return s;
  };
  auto send = [&](beast::tcp_stream& s, http::verb verb, const std::string& target,
                  const std::string& body) {
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(rig.port));
    req.body() = body;
    req.prepare_payload();
    http::write(s, req);
  };
  auto load = open();
  send(*load, http::verb::post, "/api/v1/modes/M2/load", "");
  // The load must have reached the processor before the first move is sent, otherwise the worker
  // might still be free and write that move on its own.
  ASSERT_TRUE(WaitUntil([&] { return rig.Received(+Cmd::kLoadMode) > 0; }));
  rig.sim.ClearRequests();
  std::vector<std::unique_ptr<beast::tcp_stream>> moves;
  // Separate connections have no common order, so the short pause spaces the moves out to let 20
  // arrive last.
  for (int v = 1; v <= 20; ++v) {
    moves.push_back(open());
    send(*moves.back(), http::verb::put, "/api/v1/volume/music", json{{"value", v}}.dump());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  beast::flat_buffer b;
  http::response<http::string_body> res;
  http::read(*load, b, res);
  EXPECT_EQ(res.result_int(), 200u) << res.body();
  for (auto& s : moves) {
    beast::flat_buffer mb;
    http::response<http::string_body> r;
    http::read(*s, mb, r);
    EXPECT_EQ(r.result_int(), 200u) << r.body();
    // Merged requests all get the outcome of the one write: even the client that sent 1 is told
    // 20.
    EXPECT_EQ(json::parse(r.body())["value"], 20);
  }
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), 20);
  int writes = 0;
  // Counts only writes to the music volume, module 4 and param 34. The size is tested first
  // because shorter packets have no byte 3.
  for (const auto& p : rig.sim.Requests())
    if (p.size() > 4 && p[0] == +Cmd::kWriteDsp && p[2] == 4 && p[3] == 34) ++writes;
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace rb482::service::testing
