// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/mqtt/bridge.h"

#include <mosquitto.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "service/mqtt/discovery.h"
#include "service/mqtt/topics.h"

namespace rb482::mqtt {
namespace {

// Keeps a broker's retained topics equal to the state of a room and runs the commands that come
// back. The mosquitto client's own thread runs the On... callbacks, which record what happened and
// wake the bridge's two threads. PublisherLoop turns a snapshot into topics and payloads with
// Desired and sends the differences; CommandLoop takes queued commands and passes them to Handle.
// mu_ covers the publisher's state, cmd_mu_ the queue and pub_mu_ the farewell message. Start has
// to succeed before anything flows, and Stop joins both loops before it tears down the client.
constexpr size_t kMaxCommandPayload = 256;
constexpr size_t kMaxReplyTopic = 200;
constexpr int kQos = 1;
constexpr auto kOfflineFlush = std::chrono::milliseconds(1000);

std::once_flag g_lib_init;

const char* WriteCodeName(WriteCode c) {
  switch (c) {
    case WriteCode::kOk:
      return "ok";
    case WriteCode::kBadValue:
      return "bad-value";
    case WriteCode::kRefused:
      return "refused";
    case WriteCode::kNoProcessor:
      return "no-processor";
  }
  return "refused";
}

WriteResult BadValue(const std::string& message) {
  return WriteResult{WriteCode::kBadValue, 0, message};
}

// False for NaN, which equals nothing; infinity passes, so the callers also check a range.
bool IsWhole(double v) { return std::nearbyint(v) == v; }

}  // namespace

std::string CheckBridgeOptions(const BridgeOptions& opt) {
  if (!ValidRoomName(opt.room))
    return "the room name must be 1 to 64 letters, digits, '_' or '-': " + opt.room;
  if (opt.host.empty()) return "no broker host given";
  if (opt.port < 1 || opt.port > 65535) return "the broker port must be 1 to 65535";
  if (opt.tls && opt.ca_file.empty()) return "--mqtt-tls needs a CA file";
  if (!opt.ca_file.empty() && access(opt.ca_file.c_str(), R_OK) != 0)
    return "cannot read the CA file " + opt.ca_file;
  if (!opt.password.empty() && opt.user.empty()) return "a password needs --mqtt-user";
  if (opt.reconnect_min_s < 1 || opt.reconnect_max_s < opt.reconnect_min_s)
    return "bad reconnection pauses";
  return "";
}

Bridge::Bridge(RoomPort& room, BridgeOptions opt) : room_(room), opt_(std::move(opt)) {}

Bridge::~Bridge() { Stop(); }

// Called from Start, from mosquitto's callbacks and from the command thread, so a log function in
// the options must cope with concurrent calls.
void Bridge::Log(const std::string& line) const {
  if (opt_.log)
    opt_.log(line);
  else
    std::fprintf(stderr, "rb482d: mqtt: %s\n", line.c_str());
}

bool Bridge::Start(std::string& error) {
  error = CheckBridgeOptions(opt_);
  if (!error.empty()) return false;
  std::call_once(g_lib_init, [] { mosquitto_lib_init(); });
  // The id follows from the room name alone. A broker drops the older of two clients with the same
  // id, so two bridges for one room would keep throwing each other off.
  const std::string client_id = "rb482d-" + opt_.room;
  // The "true" asks for a clean session: the broker forgets the subscriptions on disconnect, which
  // is why OnConnect subscribes each time. "this" comes back as self in the callbacks.
  mosq_ = mosquitto_new(client_id.c_str(), true, this);
  if (!mosq_) {
    error = "cannot create the MQTT client";
    return false;
  }
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  const std::string avail = RoomTopic(opt_.room, "availability");
  // The will must be set before connecting. It is retained, so a client that subscribes after the
  // connection broke still reads "offline".
  mosquitto_will_set(mosq_, avail.c_str(), int(std::strlen(kOffline)), kOffline, kQos, true);
  if (!opt_.user.empty() &&
      mosquitto_username_pw_set(mosq_, opt_.user.c_str(),
                                opt_.password.empty() ? nullptr : opt_.password.c_str()) !=
          MOSQ_ERR_SUCCESS) {
    error = "the MQTT user name is not usable";
    return false;
  }
  if (opt_.tls) {
    const int rc =
        mosquitto_tls_set(mosq_, opt_.ca_file.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      error = std::string("cannot use the CA file: ") + mosquitto_strerror(rc);
      return false;
    }
    // The broker's name is checked against its certificate.
    mosquitto_tls_insecure_set(mosq_, false);
  }
  mosquitto_connect_callback_set(mosq_, &Bridge::OnConnect);
  mosquitto_disconnect_callback_set(mosq_, &Bridge::OnDisconnect);
  mosquitto_message_callback_set(mosq_, &Bridge::OnMessage);
  mosquitto_publish_callback_set(mosq_, &Bridge::OnPublish);
  mosquitto_reconnect_delay_set(mosq_, unsigned(opt_.reconnect_min_s),
                                unsigned(opt_.reconnect_max_s), true);
  // Returns without waiting for the broker. A failure is only logged, because the thread started
  // next keeps trying.
  const int rc = mosquitto_connect_async(mosq_, opt_.host.c_str(), opt_.port, opt_.keepalive_s);
  if (rc != MOSQ_ERR_SUCCESS)
    Log(std::string("broker not reached yet (") + mosquitto_strerror(rc) + "), retrying");
  if (mosquitto_loop_start(mosq_) != MOSQ_ERR_SUCCESS) {
    error = "cannot start the MQTT client's thread";
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    return false;
  }
  // Set only once the client's thread runs, so Stop does nothing after a failed Start. The broker
  // may have answered already; that wake is not lost, as wake_ stays set until PublisherLoop reads
  // it.
  started_ = true;
  subscription_ = room_.Subscribe([this] { Wake(); });
  publisher_ = std::thread([this] { PublisherLoop(); });
  commander_ = std::thread([this] { CommandLoop(); });
  return true;
}

// The exchange makes a second call, such as the destructor's after an explicit Stop, return at
// once. The order matters: the room's notices end first, then the loops are joined so that the
// publisher cannot send "online" after the farewell, and the client goes last because the loops
// and callbacks use it.
void Bridge::Stop() {
  if (!started_.exchange(false)) return;
  room_.Unsubscribe(subscription_);
  stopping_ = true;
  Wake();
  cmd_cv_.notify_all();
  if (publisher_.joinable()) publisher_.join();
  if (commander_.joinable()) commander_.join();
  // A clean disconnect sends no will: say "offline" first and give it a moment to leave.
  if (connected_) {
    int mid = 0;
    const std::string avail = RoomTopic(opt_.room, "availability");
    if (mosquitto_publish(mosq_, &mid, avail.c_str(), int(std::strlen(kOffline)), kOffline, kQos,
                          true) == MOSQ_ERR_SUCCESS) {
      // Ends when OnPublish sees the broker's acknowledgment and sets the id to -1, when the
      // connection drops, or after kOfflineFlush, so a silent broker delays the shutdown by about
      // a second at most.
      std::unique_lock lk(pub_mu_);
      offline_mid_ = mid;
      pub_cv_.wait_for(lk, kOfflineFlush, [&] { return offline_mid_ < 0 || !connected_; });
    }
  }
  mosquitto_disconnect(mosq_);
  mosquitto_loop_stop(mosq_, false);
  mosquitto_destroy(mosq_);
  mosq_ = nullptr;
  connected_ = false;
}

void Bridge::OnConnect(struct mosquitto* m, void* self, int rc) {
  auto* b = static_cast<Bridge*>(self);
  if (rc != 0) {
    b->Log(std::string("broker refused the connection: ") + mosquitto_connack_string(rc));
    return;
  }
  const std::string set = CommandTopic(b->opt_.room, "#");
  const std::string get = RoomTopic(b->opt_.room, "get/#");
  const std::string own =
      b->opt_.discovery_prefix + "/+/" + DiscoveryNodeId(b->opt_.room) + "/+/config";
  // The subscription to the room's own discovery configs makes the broker send the retained ones,
  // which is how leftovers of an earlier run come to light.
  for (const std::string* t : {&set, &get, &own}) mosquitto_subscribe(m, nullptr, t->c_str(), kQos);
  {
    std::lock_guard lk(b->mu_);
    // The broker may have lost its retained messages, so the next pass sends the full state again.
    // Set before connected_, so that a publisher that sees the connection also sees this flag.
    b->republish_ = true;
  }
  b->connected_ = true;
  b->Log("connected to the broker " + b->opt_.host + ":" + std::to_string(b->opt_.port));
  b->Wake();
}

void Bridge::OnDisconnect(struct mosquitto*, void* self, int rc) {
  auto* b = static_cast<Bridge*>(self);
  // Only the step from connected to lost is logged, so failed retries stay silent; rc is 0 when
  // this side asked for the disconnect.
  const bool was = b->connected_.exchange(false);
  b->pub_cv_.notify_all();
  if (was && rc != 0) b->Log("lost the broker, reconnecting");
}

void Bridge::OnPublish(struct mosquitto*, void* self, int mid) {
  auto* b = static_cast<Bridge*>(self);
  std::lock_guard lk(b->pub_mu_);
  if (mid == b->offline_mid_) {
    b->offline_mid_ = -1;
    b->pub_cv_.notify_all();
  }
}

void Bridge::OnMessage(struct mosquitto*, void* self, const struct mosquitto_message* m) {
  auto* b = static_cast<Bridge*>(self);
  const std::string topic = m->topic ? m->topic : "";
  const std::string payload(static_cast<const char*>(m->payload), size_t(m->payloadlen));
  const std::string set_prefix = CommandTopic(b->opt_.room, "");
  const std::string get_prefix = RoomTopic(b->opt_.room, "get/");
  if (topic.rfind(set_prefix, 0) == 0 || topic.rfind(get_prefix, 0) == 0) {
    if (m->retain) return;  // a command left retained on the broker is not run again
    const std::string leaf = topic.rfind(set_prefix, 0) == 0
                                 ? topic.substr(set_prefix.size())
                                 : "get/" + topic.substr(get_prefix.size());
    {
      std::lock_guard lk(b->cmd_mu_);
      // Coalesced per command: a newer value for the same name replaces a waiting one.
      bool replaced = false;
      for (auto& c : b->commands_) {
        // Requests under get/ and scenes are actions, so two of them mean two runs. For other
        // commands the newer value takes the old one's place in the queue: with "mic" = 1 and
        // "mode" = M2 waiting, a new "mic" = 3 still runs before the mode.
        if (c.first == leaf && leaf.rfind("get/", 0) != 0 && leaf != "scene") {
          c.second = payload;
          replaced = true;
          break;
        }
      }
      if (!replaced) b->commands_.emplace_back(leaf, payload);
    }
    b->cmd_cv_.notify_one();
    return;
  }
  // The bridge's own configs come back here too; PublisherLoop drops those still wanted. An empty
  // payload is a deletion and leaves nothing to clean up.
  if (IsOwnDiscoveryTopic(b->opt_.discovery_prefix, b->opt_.room, topic) && !payload.empty()) {
    {
      std::lock_guard lk(b->mu_);
      b->stale_configs_.insert(topic);
    }
    b->Wake();
  }
}

// The flag is set under mu_, so a wake that comes while PublisherLoop is busy ends its next wait
// at once. Several wakes before then merge into one pass.
void Bridge::Wake() {
  {
    std::lock_guard lk(mu_);
    wake_ = true;
  }
  wake_cv_.notify_one();
}

// True means that the client took the message, not that the broker has it. An empty payload with
// retain set deletes the retained topic.
bool Bridge::Publish(const std::string& topic, const std::string& payload, bool retain) {
  const int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), int(payload.size()),
                                   payload.data(), kQos, retain);
  if (rc == MOSQ_ERR_SUCCESS) ++published_;
  return rc == MOSQ_ERR_SUCCESS;
}

// Builds the retained topics a snapshot calls for. Needs mu_ held, since it updates the status
// fields. Availability follows the link to the processor: with the broker reachable but the
// processor gone, it is "offline".
std::map<std::string, std::string> Bridge::Desired(const RoomSnapshot& s) {
  const std::string& room = opt_.room;
  std::map<std::string, std::string> d;
  const bool up = s.link == LinkStatus::kConnected;
  d[RoomTopic(room, "availability")] = up ? kOnline : kOffline;
  d[RoomTopic(room, "link")] = LinkStatusName(s.link);
  d[RoomTopic(room, "mode")] = ModeText(s.mode);
  d[RoomTopic(room, "input-format")] = s.input_format;
  for (const NamedValue& v : s.values) {
    d[RoomTopic(room, v.name)] = v.kind == NamedValue::Kind::kMute   ? (v.value != 0 ? kOn : kOff)
                                 : v.kind == NamedValue::Kind::kText ? v.text
                                                                     : NumberText(v.value);
  }
  for (const Plug& p : s.plugs) {
    const std::string leaf = "plug/" + std::to_string(p.node);
    d[RoomTopic(room, leaf)] = p.value != 0 ? kOn : kOff;
    if (p.knob) d[RoomTopic(room, leaf + "/brightness")] = std::to_string(p.value);
  }
  nlohmann::json status = {{"room", room},
                           {"model", s.model},
                           {"mcu_version", s.mcu_version},
                           {"dsp_version", s.dsp_version},
                           {"link", LinkStatusName(s.link)},
                           {"mode", ModeText(s.mode)},
                           {"input_format", s.input_format},
                           {"service_version", RB482_VERSION}};
  const std::string body = status.dump();
  const auto now = std::chrono::steady_clock::now();
  // The time is kept out of the comparison, or the status would differ on each pass and be sent
  // each time. With the defaults, an unchanged room is checked about once a second but its status
  // goes out about once a minute. The steady clock measures the interval, so setting the system
  // clock does not disturb it.
  if (body != status_body_ || now - seen_refreshed_ >= opt_.seen_interval) {
    status_body_ = body;
    seen_refreshed_ = now;
    seen_ = std::chrono::system_clock::now();
  }
  status["seen"] =
      std::chrono::duration_cast<std::chrono::seconds>(seen_.time_since_epoch()).count();
  d[RoomTopic(room, "status")] = status.dump();
  if (opt_.discovery) d.merge(DiscoveryConfigs(opt_.discovery_prefix, room, s));
  return d;
}

void Bridge::PublisherLoop() {
  std::unique_lock lk(mu_);
  while (!stopping_) {
    // Ends on a wake or after poll. wake_ is cleared before the snapshot is taken, so a change
    // that arrives meanwhile sets it again and brings another pass.
    wake_cv_.wait_for(lk, opt_.poll, [&] { return wake_ || stopping_.load(); });
    wake_ = false;
    if (stopping_) break;
    if (!connected_) continue;
    if (republish_) {
      published_state_.clear();
      republish_ = false;
    }
    // The room's change notice calls Wake, which needs mu_. Holding it during Snapshot could
    // deadlock with a room that notifies under its own lock.
    lk.unlock();
    const RoomSnapshot snap = room_.Snapshot();
    lk.lock();
    const std::map<std::string, std::string> want = Desired(snap);
    // Topics published before and no longer wanted (a removed plug) are cleared.
    for (auto it = published_state_.begin(); it != published_state_.end();) {
      if (want.count(it->first) == 0 && Publish(it->first, "", true))
        it = published_state_.erase(it);
      else
        ++it;
    }
    for (const auto& [topic, payload] : want) {
      auto it = published_state_.find(topic);
      if (it != published_state_.end() && it->second == payload) continue;
      if (!Publish(topic, payload, true)) break;  // the broker went: all again on reconnect
      // Recorded only after the client took it, so topics skipped by the break above still count
      // as unpublished.
      published_state_[topic] = payload;
    }
    // Discovery left on the broker by an earlier run, for entities this room no longer has.
    // Only judged on a processor's complete picture.
    if (snap.link == LinkStatus::kConnected) {
      for (auto it = stale_configs_.begin(); it != stale_configs_.end();) {
        if (want.count(*it) == 0) Publish(*it, "", true);
        it = stale_configs_.erase(it);
      }
    }
  }
}

// Runs commands one at a time on this thread, so a slow room does not hold up mosquitto's. cmd_mu_
// is free during Handle and OnMessage can go on queueing. Commands still waiting at Stop are
// dropped.
void Bridge::CommandLoop() {
  for (;;) {
    std::pair<std::string, std::string> c;
    {
      std::unique_lock lk(cmd_mu_);
      cmd_cv_.wait(lk, [&] { return stopping_.load() || !commands_.empty(); });
      if (stopping_) return;
      c = std::move(commands_.front());
      commands_.pop_front();
    }
    Handle(c.first, c.second);
    Wake();
  }
}

void Bridge::PublishError(const std::string& leaf, const std::string& payload,
                          const WriteResult& r) {
  nlohmann::json e = {{"command", leaf},
                      {"payload", payload.size() > 64 ? payload.substr(0, 64) : payload},
                      {"error", WriteCodeName(r.code)},
                      {"message", r.message}};
  // dump() would throw on a payload that is not UTF-8: such bytes are replaced.
  Publish(RoomTopic(opt_.room, "error"),
          e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), false);
  Log("refused command " + leaf + ": " + r.message);
}

void Bridge::HandleModeFileRequest(const std::string& reply) {
  const std::string prefix = ReplyPrefix(opt_.room);
  // The requester picks the reply topic, so it is confined to the room's reply prefix, with at
  // least one character after it. MQTT does not allow wildcards in a published topic.
  const bool ok_topic = reply.size() > prefix.size() && reply.size() <= kMaxReplyTopic &&
                        reply.rfind(prefix, 0) == 0 &&
                        reply.find_first_of("+#", 0) == std::string::npos;
  if (!ok_topic) {
    PublishError("get/mode-file", reply,
                 BadValue("the payload must be a reply topic under " + prefix));
    return;
  }
  const std::vector<uint8_t> file = room_.ModeFile();
  if (file.empty())
    PublishError("get/mode-file", reply,
                 WriteResult{WriteCode::kNoProcessor, 0, "no complete read of the processor"});
  Publish(reply, std::string(file.begin(), file.end()), false);
}

// Picks the action by the leaf: the fixed names and "plug/" first, then the snapshot's value
// names, so a value named "mode" or "scene" could not be reached. Bad input becomes a BadValue
// result, and a result other than kOk is published once at the end.
void Bridge::Handle(const std::string& leaf, const std::string& payload) {
  if (leaf == "get/mode-file") return HandleModeFileRequest(payload);
  WriteResult r;
  const RoomSnapshot snap = room_.Snapshot();
  if (payload.size() > kMaxCommandPayload) {
    r = BadValue("the command is too long");
  } else if (leaf == "mode") {
    const auto m = ParseModeText(payload);
    r = m ? room_.LoadMode(*m) : BadValue("the mode is M1, M2, M3 or M4: " + payload);
  } else if (leaf == "scene") {
    const auto n = ParseNumber(payload);
    // Scenes count from 1 outside and from 0 in the room: with 4 scenes, "4" runs index 3, while
    // "0", "5" and "1.5" are refused. Without scenes every number is refused. The range check
    // comes before the cast to int.
    const bool ok = n && IsWhole(*n) && *n >= 1 && *n <= double(snap.scenes.size());
    r = ok ? room_.RunScene(int(*n) - 1)
           : BadValue("the scene is a number from 1 to " + std::to_string(snap.scenes.size()));
  } else if (leaf.rfind("plug/", 0) == 0) {
    std::string rest = leaf.substr(5);
    // "/brightness" has 11 characters, so "plug/7/brightness" leaves "7/brightness", 12 long,
    // which is cut to "7". The "> 11" demands a node in front of the suffix.
    const bool brightness = rest.size() > 11 && rest.substr(rest.size() - 11) == "/brightness";
    if (brightness) rest.resize(rest.size() - 11);
    const auto node = ParseNumber(rest);
    const Plug* plug = nullptr;
    for (const Plug& p : snap.plugs) {
      if (node && p.node == *node) plug = &p;
    }
    if (!plug) {
      r = BadValue("no such plug: " + rest);
    } else if (brightness) {
      const auto v = ParseNumber(payload);
      r = plug->knob && v && IsWhole(*v) && *v >= 0 && *v <= 99
              ? room_.SetPlug(plug->node, int(*v))
              : BadValue("the brightness is a whole number from 0 to 99: " + payload);
    } else {
      const auto on = ParseSwitch(payload);
      // A knob switched on returns to its last level; 255 does that for both kinds.
      r = on ? room_.SetPlug(plug->node, *on ? 255 : 0)
             : BadValue("a plug takes ON or OFF: " + payload);
    }
  } else {
    const NamedValue* v = nullptr;
    for (const NamedValue& n : snap.values) {
      if (n.name == leaf) v = &n;
    }
    if (!v) {
      r = BadValue("no such value: " + leaf);
    } else if (v->kind == NamedValue::Kind::kMute) {
      const auto on = ParseSwitch(payload);
      r = on ? room_.Write(leaf, *on) : BadValue(leaf + " takes ON or OFF: " + payload);
    } else if (v->kind == NamedValue::Kind::kText) {
      r = room_.Write(leaf, payload);
    } else {
      // The value's min and max are not tested here; a refusal by Write is reported below.
      const auto n = ParseNumber(payload);
      r = n ? room_.Write(leaf, *n) : BadValue(leaf + " takes a number: " + payload);
    }
  }
  if (r.code != WriteCode::kOk) PublishError(leaf, payload, r);
}

}  // namespace rb482::mqtt
