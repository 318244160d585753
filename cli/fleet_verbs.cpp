// SPDX-License-Identifier: GPL-3.0-or-later
// fleet: every room the MQTT broker knows, from the retained messages the rooms' services
// publish; fleet diff: each online room's settings, asked for through its bridge, compared
// with a master mode file.
#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/diff_text.h"
#include "cli/files.h"
#include "cli/json.h"
#include "core/link/broker_login.h"
#include "core/link/net_target.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"
#include "core/sync/block_diff.h"

namespace rb482::cli {
namespace {

using namespace std::chrono_literals;

// How long the retained messages may take to arrive: they come right after the subscription
// is acknowledged; the view is complete once nothing new came for a moment.
constexpr auto kQuiet = 300ms;
// The quiet time starts again with each message, so on a busy broker it might not run out; this
// limit ends the wait in Collect regardless.
constexpr auto kCollectLimit = 5s;
constexpr auto kConnectLimit = 5s;
// Counts per room. RunFleetDiff asks the rooms one after another, so three silent rooms can cost
// 30 seconds.
constexpr auto kReplyLimit = 10s;

// Gives the text between the first and second slash, or an empty string when there are fewer than
// two; `leaf` is then left alone. The leaf keeps any further slashes: rb482/hall/reply/x gives
// hall and reply/x.
std::string RoomOf(const std::string& topic, std::string* leaf = nullptr) {
  // rb482/ROOM/leaf
  const size_t a = topic.find('/');
  // Without a first slash, npos + 1 wraps to 0 and the search is still valid; the next line then
  // catches the missing slash.
  const size_t b = topic.find('/', a + 1);
  if (a == std::string::npos || b == std::string::npos) return "";
  if (leaf) *leaf = topic.substr(b + 1);
  return topic.substr(a + 1, b - a - 1);
}

// How to log in to the broker: a user and password, and TLS with the authority its
// certificate must chain to (TLS when `ca_file` is set).
struct BrokerLogin {
  // Empty means no login at all, and Connect then leaves the password unused.
  std::string user;
  std::string password;
  std::string ca_file;
};

// Blocking calls over mosquitto's callbacks. Connect must succeed first; after that a network
// thread runs the callbacks, so the fields they fill are guarded by mu_, and cv_ wakes whoever
// waits for a change. mosquitto keeps a pointer to this object, so it must stay where it is; the
// mutex member already rules out copying and moving.
class FleetClient {
 public:
  // mosq_ is null if Connect was not called or could not create the client. Disconnecting comes
  // first because a stop without force waits for the network thread to end by itself. The client
  // is destroyed last, once no thread uses it.
  ~FleetClient() {
    if (!mosq_) return;
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
  }

  bool Connect(const std::string& host, int port, const BrokerLogin& login, std::string& error) {
    mosquitto_lib_init();
    // The process id keeps two runs on one machine apart. An MQTT broker drops the older of two
    // clients with the same id.
    const std::string id = "rb482ctl-" + std::to_string(getpid());
    mosq_ = mosquitto_new(id.c_str(), true, this);
    if (!mosq_) {
      error = "cannot create the MQTT client";
      return false;
    }
    // mosquitto wants plain function pointers, so the lambdas capture nothing and get this object
    // through `self`, the pointer given to mosquitto_new.
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) {
      auto* c = static_cast<FleetClient*>(self);
      std::lock_guard lk(c->mu_);
      c->connack_ = rc;
      c->cv_.notify_all();
    });
    // Counts acknowledgements without noting which subscription they belong to. Collect compares
    // totals.
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
      auto* c = static_cast<FleetClient*>(self);
      std::lock_guard lk(c->mu_);
      ++c->subacks_;
      c->cv_.notify_all();
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* c = static_cast<FleetClient*>(self);
      std::lock_guard lk(c->mu_);
      // Keyed by topic, so a later message replaces an earlier one. The payload is copied by its
      // length, because mosquitto frees the message after the callback and a mode file may contain
      // zero bytes.
      c->messages_[m->topic] =
          std::string(static_cast<const char*>(m->payload), size_t(m->payloadlen));
      c->last_ = std::chrono::steady_clock::now();
      ++c->count_;
      c->cv_.notify_all();
    });
    if (!login.user.empty() &&
        mosquitto_username_pw_set(mosq_, login.user.c_str(),
                                  login.password.empty() ? nullptr : login.password.c_str()) !=
            MOSQ_ERR_SUCCESS) {
      error = "cannot set the broker login";
      return false;
    }
    // The broker's certificate must chain to the authority and name the host.
    if (!login.ca_file.empty() && mosquitto_tls_set(mosq_, login.ca_file.c_str(), nullptr, nullptr,
                                                    nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
      error = "cannot use the CA file " + login.ca_file;
      return false;
    }
    // Success here means the connection was opened, not that the broker accepted it; that answer
    // arrives through connack_. The 30 is the keep-alive time in seconds.
    const int rc = mosquitto_connect(mosq_, host.c_str(), port, 30);
    if (rc != MOSQ_ERR_SUCCESS) {
      error = Format("cannot reach the broker %s:%d: %s", host.c_str(), port,
                     rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
      return false;
    }
    // Until the broker answers the network is run here, so that a connection that fails
    // on the way (a TLS handshake with a certificate the authority did not sign) is seen
    // at once instead of being tried again until the time is up.
    const auto until = std::chrono::steady_clock::now() + kConnectLimit;
    int loop_rc = MOSQ_ERR_SUCCESS;
    // connack_ starts at -1, so 0 or above means the broker has answered, whether it accepted or
    // refused. The lambda takes the lock itself and must not be called with mu_ held.
    auto answered = [&] {
      std::lock_guard lk(mu_);
      return connack_ >= 0;
    };
    while (!answered() && loop_rc == MOSQ_ERR_SUCCESS && std::chrono::steady_clock::now() < until)
      loop_rc = mosquitto_loop(mosq_, 50, 1);
    if (!answered()) {
      // When the time simply ran out, loop_rc is still a success and has no useful text, so "no
      // answer" stands in for it.
      std::string why = loop_rc == MOSQ_ERR_SUCCESS ? "no answer" : mosquitto_strerror(loop_rc);
      // The text goes into parentheses in the middle of a sentence, so a closing full stop is cut
      // off.
      if (!why.empty() && why.back() == '.') why.pop_back();
      if (!login.ca_file.empty()) {
        error =
            Format("no TLS connection to the broker %s:%d (%s). Is its certificate signed by %s?",
                   host.c_str(), port, why.c_str(), login.ca_file.c_str());
      } else if (loop_rc == MOSQ_ERR_SUCCESS) {
        error = Format("the broker %s:%d did not answer", host.c_str(), port);
      } else {
        error = Format("the connection to the broker %s:%d failed (%s)", host.c_str(), port,
                       why.c_str());
      }
      return false;
    }
    // Started only after the loop above has ended, since the network must not be run from two
    // places at once. From here on the callbacks come from another thread.
    mosquitto_loop_start(mosq_);
    std::unique_lock lk(mu_);
    // Any code but 0 is a refusal. The network thread is already running by then; the destructor
    // ends it.
    if (connack_ != 0) {
      error =
          std::string("the broker refused the connection: ") + mosquitto_connack_string(connack_);
      return false;
    }
    return true;
  }

  // Subscribes, waits for the acknowledgement, then until the retained messages stopped.
  bool Collect(const std::vector<std::string>& patterns, bool until_quiet = true) {
    // subacks_ adds up over the client's life, so the wait is measured from the current total.
    // After the two patterns of OpenFleet it stands at 2, and the first Ask waits for 3.
    int before;
    {
      std::lock_guard lk(mu_);
      before = subacks_;
    }
    for (const std::string& p : patterns) mosquitto_subscribe(mosq_, nullptr, p.c_str(), 1);
    std::unique_lock lk(mu_);
    const auto end = std::chrono::steady_clock::now() + kCollectLimit;
    // The wait gives up the lock, which lets the callbacks in to count. False means that not all
    // acknowledgements came in time.
    if (!cv_.wait_until(lk, end, [&] { return subacks_ >= before + int(patterns.size()); }))
      return false;
    // The quiet time starts at the acknowledgement. A broker that keeps no matching messages
    // therefore ends the wait after 300 ms.
    last_ = std::chrono::steady_clock::now();
    // A turn ends with a new message or once 300 ms have passed since the last one. With the last
    // message at 120 ms the end is due at 420 ms; another at 300 ms moves it to 600 ms. With
    // until_quiet false, the function returns right after the acknowledgement.
    while (until_quiet && std::chrono::steady_clock::now() < end) {
      const uint64_t seen = count_;
      cv_.wait_until(lk, std::min(end, last_ + kQuiet), [&] { return count_ != seen; });
      if (count_ == seen && std::chrono::steady_clock::now() >= last_ + kQuiet) break;
    }
    return true;
  }

  // Publishes `payload` to `topic` and waits for a message on `reply`.
  bool Ask(const std::string& topic, const std::string& reply, std::string& answer) {
    // The subscription must be acknowledged before the question goes out, or the reply could be
    // sent while nobody is listening for it. There is no quiet time to wait for, since one reply
    // is enough.
    if (!Collect({reply}, false)) return false;
    // The payload is the reply topic itself, which tells the room where to answer. The request is
    // not retained, so the broker does not hand it to later subscribers.
    mosquitto_publish(mosq_, nullptr, topic.c_str(), int(reply.size()), reply.data(), 1, false);
    std::unique_lock lk(mu_);
    // A message already stored under this topic would end the wait at once, so a reply topic
    // serves for one question. RunFleetDiff has one for each room.
    if (!cv_.wait_for(lk, kReplyLimit, [&] { return messages_.count(reply) != 0; })) return false;
    answer = messages_[reply];
    return true;
  }

  // Returns a copy made under the lock, so the caller can walk through it while the network thread
  // goes on storing messages.
  std::map<std::string, std::string> Messages() {
    std::lock_guard lk(mu_);
    return messages_;
  }

 private:
  mosquitto* mosq_ = nullptr;
  std::mutex mu_;
  std::condition_variable cv_;
  int connack_ = -1;
  int subacks_ = 0;
  // Counts messages and not topics, so an update of a topic already in the map restarts the quiet
  // time as well.
  uint64_t count_ = 0;
  std::chrono::steady_clock::time_point last_;
  std::map<std::string, std::string> messages_;
};

// The differences by meaning of two mode files, as `diff` lists them; raw differences
// (bytes that decode alike) are left out.
std::vector<Difference> CompareModeFiles(const std::vector<uint8_t>& a,
                                         const std::vector<uint8_t>& b) {
  // Both files must hold their full identity bytes and block, because neither lambda checks a
  // length. RunFleetDiff compares both sizes with kModeFileSize before it calls.
  auto id = [](const std::vector<uint8_t>& f) {
    Identity i;
    std::copy_n(f.begin(), kIdentitySize, i.bytes.begin());
    return i;
  };
  auto block = [](const std::vector<uint8_t>& f) {
    // A view into the file's bytes, not a copy; it is valid as long as the vector is unchanged.
    return std::span<const uint8_t, kBlockSize>(f.data() + kIdentitySize, kBlockSize);
  };
  std::vector<Difference> d = DiffIdentity(id(a), id(b));
  const std::vector<Difference> blocks = DiffBlocks(block(a), block(b));
  d.insert(d.end(), blocks.begin(), blocks.end());
  std::vector<Difference> meaning;
  for (const Difference& x : d) {
    // Handing over one difference at a time turns the count into a yes or no for that difference.
    // Identity differences stay ahead of those in the block.
    if (MeaningCount({x}) == 1) meaning.push_back(x);
  }
  return meaning;
}

// One room joined from up to two messages, either of which may be missing. The defaults cover
// that: availability reads "unknown", and the status is an empty object, so Field and Seen can
// search it without a test.
struct RoomRow {
  std::string room;
  std::string availability = "unknown";
  nlohmann::json status = nlohmann::json::object();
  // A missing key and a value that is not a string both read as empty, so an odd status message
  // does not end the listing.
  std::string Field(const char* key) const {
    const auto it = status.find(key);
    return it != status.end() && it->is_string() ? it->get<std::string>() : "";
  }
  // 0 stands for an unknown time. SeenText turns it into "-", and the JSON output into null.
  long long Seen() const {
    const auto it = status.find("seen");
    return it != status.end() && it->is_number_integer() ? it->get<long long>() : 0;
  }
};

// The map joins a room's messages whatever their order and leaves the rooms sorted by name. Other
// leaves, such as replies, create no row.
std::vector<RoomRow> Rooms(const std::map<std::string, std::string>& messages) {
  std::map<std::string, RoomRow> rows;
  for (const auto& [topic, payload] : messages) {
    std::string leaf;
    const std::string room = RoomOf(topic, &leaf);
    if (room.empty() || payload.empty()) continue;  // an empty retained message is a removal
    if (leaf == "availability") {
      rows[room].room = room;
      rows[room].availability = payload;
    } else if (leaf == "status") {
      // With exceptions turned off, broken JSON gives a discarded value, which is not an object
      // either and is skipped below. A room known only by such a message gets no row.
      auto j = nlohmann::json::parse(payload, nullptr, false);
      if (!j.is_object()) continue;
      rows[room].room = room;
      rows[room].status = std::move(j);
    }
  }
  std::vector<RoomRow> out;
  for (auto& [name, row] : rows) out.push_back(std::move(row));
  return out;
}

// `seen` counts seconds since the start of 1970 and is shown in UTC: 86400 gives "1970-01-02
// 00:00:00Z".
std::string SeenText(long long seen) {
  if (seen <= 0) return "-";
  const time_t t = time_t(seen);
  struct tm tm {};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%SZ", &tm);
  return buf;
}

// Connects and collects the rooms: kExitOk, or the exit status of what went wrong.
int OpenFleet(const Options& opt, FleetClient& c, const char* verb) {
  // The options and files are checked before the network is touched. Mistakes in them return a
  // usage error; a bad port and trouble with the broker return kExitFailed.
  if (opt.mqtt.empty()) return UsageError(std::string(verb) + " needs --mqtt HOST[:PORT]");
  BrokerLogin login;
  login.user = opt.mqtt_user;
  login.ca_file = opt.mqtt_ca_file;
  if (!opt.mqtt_password_file.empty()) {
    if (opt.mqtt_user.empty()) return UsageError("a password needs --mqtt-user");
    // The result is the error text, so an empty one means the password was read.
    const std::string e = ReadPasswordFile(opt.mqtt_password_file, login.password);
    if (!e.empty()) return UsageError(e);
  }
  if (!login.ca_file.empty() && access(login.ca_file.c_str(), R_OK) != 0)
    return UsageError("cannot read the CA file " + login.ca_file);
  std::string host;
  // 1883 is the usual MQTT port and 8883 the one for MQTT over TLS. The default is in place before
  // SplitHostPort, for an address that names no port.
  int port = login.ca_file.empty() ? 1883 : 8883;
  std::string error;
  if (!SplitHostPort(opt.mqtt, host, port)) {
    std::fprintf(stderr, "rb482ctl: bad port in --mqtt %s\n", opt.mqtt.c_str());
    return kExitFailed;
  }
  // A warning only: the connection is still made. It is left out for a loopback host, where the
  // password does not cross the network.
  if (!login.password.empty() && login.ca_file.empty() && !IsLoopbackHost(host))
    std::fprintf(stderr, "rb482ctl: warning: %s\n", kPasswordInTheClear);
  if (!c.Connect(host, port, login, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  // The plus sign matches exactly one topic level, so two subscriptions cover all rooms without
  // knowing their names.
  if (!c.Collect({"rb482/+/status", "rb482/+/availability"})) {
    std::fprintf(stderr, "rb482ctl: the broker did not acknowledge the subscription\n");
    return kExitFailed;
  }
  return kExitOk;
}

// Shows what the broker holds and asks no room anything, so a room that is switched off still
// appears with its last known status.
int RunFleet(const Options& opt, std::span<const std::string> args) {
  if (!args.empty()) return UsageError("fleet takes no arguments (or: fleet diff MASTER.mode)");
  FleetClient c;
  if (const int rc = OpenFleet(opt, c, "fleet"); rc != kExitOk) return rc;
  const std::vector<RoomRow> rooms = Rooms(c.Messages());
  if (opt.json) {
    std::vector<std::string> items;
    for (const RoomRow& r : rooms) {
      JsonObject o;
      o.Str("room", r.room).Str("availability", r.availability).Str("model", r.Field("model"));
      o.Str("mcu_version", r.Field("mcu_version")).Str("dsp_version", r.Field("dsp_version"));
      o.Str("mode", r.Field("mode")).Str("link", r.Field("link"));
      // The time is given twice, as a number for programs and as UTC text for people. When it is
      // unknown there is a null "seen" and no "seen_utc".
      if (r.Seen() > 0)
        o.Num("seen", double(r.Seen())).Str("seen_utc", SeenText(r.Seen()));
      else
        o.Null("seen");
      items.push_back(o.Text());
    }
    // With no rooms this still prints an object with an empty list; the sentence for that case
    // below is for the plain output.
    PrintJson(JsonObject().Str("broker", opt.mqtt).Raw("rooms", JsonArray(items)));
    return kExitOk;
  }
  if (rooms.empty()) {
    std::printf("no rooms on %s\n", opt.mqtt.c_str());
    return kExitOk;
  }
  std::printf("%-16s %-8s %-12s %-26s %-4s %s\n", "ROOM", "STATE", "MODEL", "VERSIONS (MCU, DSP)",
              "MODE", "LAST SEEN");
  for (const RoomRow& r : rooms) {
    const std::string versions = r.Field("mcu_version") + ", " + r.Field("dsp_version");
    // The widths are minimums: a longer name pushes its row to the right and is not cut.
    std::printf("%-16s %-8s %-12s %-26s %-4s %s\n", r.room.c_str(), r.availability.c_str(),
                r.Field("model").c_str(), versions.c_str(), r.Field("mode").c_str(),
                SeenText(r.Seen()).c_str());
  }
  return kExitOk;
}

// Reads the master file, collects the rooms and asks the online ones in turn for their mode file.
// A room that does not answer is counted and the next one is asked.
int RunFleetDiff(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1) return UsageError("fleet diff needs MASTER.mode");
  // OpenFleet makes the same test, but only after the master file has been read; here it comes
  // first.
  if (opt.mqtt.empty()) return UsageError("fleet diff needs --mqtt HOST[:PORT]");
  std::vector<uint8_t> master;
  std::string error;
  if (!ReadModeBytes(args[0], master, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    // A bad master file counts as a usage error, which keeps it apart from the status for a room
    // that differs.
    return kExitUsage;
  }
  if (master.size() < kModeFileSize) {
    std::fprintf(stderr, "rb482ctl: %s holds %zu of the %zu bytes of a mode file\n",
                 args[0].c_str(), master.size(), kModeFileSize);
    return kExitUsage;
  }
  FleetClient c;
  if (const int rc = OpenFleet(opt, c, "fleet diff"); rc != kExitOk) return rc;
  const std::string me = "rb482ctl-" + std::to_string(getpid());
  int differ = 0, unanswered = 0, online = 0;
  std::vector<std::string> items;
  for (const RoomRow& r : Rooms(c.Messages())) {
    // Rooms that are offline or of unknown state are passed over and do not touch the exit status.
    if (r.availability != "online") continue;
    ++online;
    // Room name and process id together keep the answers of different rooms and of programs
    // running at the same time apart.
    const std::string reply = "rb482/" + r.room + "/reply/" + me;
    std::string file;
    JsonObject o;
    o.Str("room", r.room);
    // A reply shorter than a mode file is treated like no reply, because CompareModeFiles reads
    // the full length without checking.
    if (!c.Ask("rb482/" + r.room + "/get/mode-file", reply, file) || file.size() < kModeFileSize) {
      ++unanswered;
      o.Str("result", "no-answer");
      if (!opt.json) std::printf("%s: no settings from the room\n", r.room.c_str());
      items.push_back(o.Text());
      continue;
    }
    const std::vector<Difference> d =
        CompareModeFiles(master, std::vector<uint8_t>(file.begin(), file.end()));
    if (!d.empty()) ++differ;
    std::vector<std::string> dj;
    for (const auto& x : d) dj.push_back(DiffJson(x));
    o.Str("result", d.empty() ? "equal" : "differs").Raw("differences", JsonArray(dj));
    items.push_back(o.Text());
    // The JSON row is already stored at this point and is printed with the others after the loop;
    // the lines below are for the plain output.
    if (opt.json) continue;
    if (d.empty()) {
      std::printf("%s: equal to %s\n", r.room.c_str(), args[0].c_str());
    } else {
      std::printf("%s: %zu difference%s\n", r.room.c_str(), d.size(), d.size() == 1 ? "" : "s");
      for (const auto& x : d) std::printf("  %s\n", DiffLine(x).c_str());
    }
  }
  if (opt.json) {
    PrintJson(JsonObject().Str("master", args[0]).Raw("rooms", JsonArray(items)));
  } else if (online == 0) {
    std::printf("no online rooms on %s\n", opt.mqtt.c_str());
  } else {
    std::printf("%d of %d online room%s differ%s from %s\n", differ, online, online == 1 ? "" : "s",
                differ == 1 && online != 1 ? "s" : "", args[0].c_str());
  }
  // A room that did not answer fails the verb just as a different one does. Status 0 means the
  // online rooms all answered and matched, or that there were none.
  return differ == 0 && unanswered == 0 ? kExitOk : kExitFailed;
}

// "fleet diff" is a verb of its own and not an argument of "fleet", whose handler refuses
// arguments.
const Verb kVerbs[] = {
    {"fleet",
     "--mqtt HOST[:PORT] [--mqtt-user USER --mqtt-password-file FILE] [--mqtt-tls CAFILE] fleet",
     "Every room the MQTT broker knows, from the messages the rooms' services keep there:\n"
     "availability, model, versions, mode and when each was last seen. A broker that wants\n"
     "a login or TLS takes the room service's options for it.",
     RunFleet},
    {"fleet diff", "--mqtt HOST[:PORT] [login and TLS as for fleet] fleet diff MASTER.mode",
     "Asks each online room for its settings through its service and lists what differs from\n"
     "the master mode file. Exit status 1 when a room differs or does not answer.",
     RunFleetDiff},
};

}  // namespace

std::span<const Verb> FleetVerbs() { return kVerbs; }

}  // namespace rb482::cli
