// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/mqtt/mqtt_options.h"

#include "core/link/broker_login.h"
#include "core/link/net_target.h"
#include "service/mqtt/room_adapter.h"
#include "service/mqtt/topics.h"

namespace rb482::mqtt {

// Turns the command line's MQTT options into BridgeOptions and owns the running bridge.
// TakeMqttArgument is called per argument and collects into an MqttCommandLine; FinishMqttOptions
// then fills in defaults, reads the password and checks the whole. MqttService takes the finished
// options and ties a Bridge to the room through a RoomAdapter.
const char* const kMqttUsage =
    "  --mqtt HOST[:PORT]  publish the room to an MQTT broker (port 1883, 8883 with TLS)\n"
    "  --room NAME         the room's name in the topics rb482/NAME/... (letters, digits,\n"
    "                      '_' and '-')\n"
    "  --mqtt-user USER    the broker's user name\n"
    "  --mqtt-password-file FILE  the broker password, the file's first line\n"
    "  --mqtt-tls CAFILE   TLS to the broker, whose certificate must chain to CAFILE\n"
    "  --no-discovery      no Home Assistant discovery messages\n";

// True means the argument was an MQTT one, even when its value is missing, so the caller has to
// look at error as well. i is moved onto a value that was taken.
bool TakeMqttArgument(int argc, char** argv, int& i, MqttCommandLine& m, std::string& error) {
  const std::string a = argv[i];
  auto value = [&](std::string& out) {
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = a + " needs a value";
      return;
    }
    out = argv[++i];
  };
  if (a == "--mqtt") {
    m.wanted = true;
    value(m.broker);
  } else if (a == "--room") {
    value(m.bridge.room);
  } else if (a == "--mqtt-user") {
    value(m.bridge.user);
  } else if (a == "--mqtt-password-file") {
    value(m.password_file);
  } else if (a == "--mqtt-tls") {
    m.bridge.tls = true;
    value(m.bridge.ca_file);
  } else if (a == "--no-discovery") {
    m.bridge.discovery = false;
  } else {
    return false;
  }
  return true;
}

std::string FinishMqttOptions(MqttCommandLine& m) {
  if (!m.wanted) {
    const bool any = !m.bridge.room.empty() || !m.bridge.user.empty() || !m.password_file.empty() ||
                     m.bridge.tls || !m.bridge.discovery;
    return any ? "the MQTT options need --mqtt HOST[:PORT]" : "";
  }
  // The default port depends on TLS and goes in before the split, so it can stand when the broker
  // has no port. This has to wait for the last argument, as --mqtt-tls may follow --mqtt.
  m.bridge.port = m.bridge.tls ? 8883 : 1883;
  if (!SplitHostPort(m.broker, m.bridge.host, m.bridge.port)) return "--mqtt needs HOST[:PORT]";
  if (m.bridge.room.empty()) return "--mqtt needs --room NAME";
  if (!m.password_file.empty()) {
    const std::string error = ReadPasswordFile(m.password_file, m.bridge.password);
    if (!error.empty()) return error;
  }
  if (!m.bridge.password.empty() && !m.bridge.tls && !IsLoopbackHost(m.bridge.host))
    m.warning = kPasswordInTheClear;
  return CheckBridgeOptions(m.bridge);
}

struct MqttService::Parts {
  Parts(service::Room& room, BridgeOptions opt) : adapter(room), bridge(adapter, std::move(opt)) {}
  // Declared before bridge, which keeps a reference to it: the adapter is built first and outlives
  // the bridge, whose destructor still unsubscribes from it.
  RoomAdapter adapter;
  Bridge bridge;
};

MqttService::MqttService(service::Room& room, BridgeOptions opt)
    : parts_(std::make_unique<Parts>(room, std::move(opt))) {}
MqttService::~MqttService() { Stop(); }
bool MqttService::Start(std::string& error) { return parts_->bridge.Start(error); }
void MqttService::Stop() { parts_->bridge.Stop(); }

}  // namespace rb482::mqtt
