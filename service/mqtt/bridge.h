// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT bridge: publishes one room to a broker (retained state, availability with a last
// will, Home Assistant discovery) and carries commands from the broker to the room.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "service/mqtt/room_port.h"

struct mosquitto;
struct mosquitto_message;

namespace rb482::mqtt {

struct BridgeOptions {
  std::string host = "127.0.0.1";
  int port = 1883;
  std::string room;
  std::string user;
  std::string password;  // read from a file by the caller, never from the command line
  bool tls = false;
  std::string ca_file;  // with tls: the authority the broker's certificate must chain to
  bool discovery = true;
  std::string discovery_prefix = "homeassistant";
  int keepalive_s = 30;
  // The growing pause between reconnection attempts.
  int reconnect_min_s = 1;
  int reconnect_max_s = 30;
  // How often the snapshot is compared with what was published, besides the change
  // notices; bounds how late a change the room did not announce reaches the broker.
  std::chrono::milliseconds poll{1000};
  // The status record's "seen" time is refreshed at least this often.
  std::chrono::seconds seen_interval{60};
  // One line per event (connected, lost, refused command); stderr when empty.
  std::function<void(const std::string&)> log;
};

// "" when the options can be used; otherwise why not.
std::string CheckBridgeOptions(const BridgeOptions& opt);

class Bridge {
 public:
  Bridge(RoomPort& room, BridgeOptions opt);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Starts the client and its threads. False, with `error`, for unusable options; an absent
  // broker is not an error: the bridge keeps trying to reach it.
  bool Start(std::string& error);
  // Publishes "offline", disconnects and joins the threads.
  void Stop();
  bool BrokerConnected() const { return connected_.load(); }
  // Messages the bridge published since it started (for the figures).
  uint64_t Published() const { return published_.load(); }

 private:
  static void OnConnect(struct mosquitto*, void* self, int rc);
  static void OnDisconnect(struct mosquitto*, void* self, int rc);
  static void OnMessage(struct mosquitto*, void* self, const struct mosquitto_message* m);
  static void OnPublish(struct mosquitto*, void* self, int mid);

  void Log(const std::string& line) const;
  void Wake();
  void PublisherLoop();
  void CommandLoop();
  void Handle(const std::string& leaf, const std::string& payload);
  void HandleModeFileRequest(const std::string& reply_topic);
  void PublishError(const std::string& leaf, const std::string& payload, const WriteResult& r);
  std::map<std::string, std::string> Desired(const RoomSnapshot& s);
  bool Publish(const std::string& topic, const std::string& payload, bool retain);

  RoomPort& room_;
  BridgeOptions opt_;
  struct mosquitto* mosq_ = nullptr;
  int subscription_ = -1;
  std::atomic<bool> connected_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> started_{false};
  std::atomic<uint64_t> published_{0};

  std::mutex mu_;  // guards everything below
  std::condition_variable wake_cv_;
  bool wake_ = false;
  bool republish_ = false;
  std::map<std::string, std::string> published_state_;  // retained topic -> payload
  std::set<std::string> stale_configs_;                 // own discovery configs seen on the broker
  std::string status_body_;                             // the status record without its time
  std::chrono::system_clock::time_point seen_{};
  std::chrono::steady_clock::time_point seen_refreshed_{};

  std::mutex cmd_mu_;
  std::condition_variable cmd_cv_;
  std::deque<std::pair<std::string, std::string>> commands_;  // leaf, payload

  std::mutex pub_mu_;
  std::condition_variable pub_cv_;
  int offline_mid_ = -1;

  std::thread publisher_;
  std::thread commander_;
};

}  // namespace rb482::mqtt
