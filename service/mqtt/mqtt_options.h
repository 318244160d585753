// SPDX-License-Identifier: GPL-3.0-or-later
// rb482d's MQTT options: --mqtt HOST[:PORT] --room NAME, --mqtt-user, --mqtt-password-file,
// --mqtt-tls CAFILE, --no-discovery; and the bridge they start.
#pragma once

#include <memory>
#include <string>

#include "service/mqtt/bridge.h"
#include "service/room.h"

namespace rb482::mqtt {

// The lines rb482d's usage text adds for these options.
extern const char* const kMqttUsage;

struct MqttCommandLine {
  bool wanted = false;  // --mqtt given
  std::string broker;   // HOST[:PORT]
  std::string password_file;
  std::string warning;  // set by FinishMqttOptions for the log
  BridgeOptions bridge;
};

// Takes argv[i] (and its value, advancing i) when it is one of the options above. Returns
// false when argv[i] is not one of them; sets `error` when it is but its value is missing.
bool TakeMqttArgument(int argc, char** argv, int& i, MqttCommandLine& m, std::string& error);

// Checks the options together and reads the password file. "" when all is well.
std::string FinishMqttOptions(MqttCommandLine& m);

// The bridge and the adapter it reads the room through.
class MqttService {
 public:
  MqttService(service::Room& room, BridgeOptions opt);
  ~MqttService();
  bool Start(std::string& error);
  void Stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace rb482::mqtt
