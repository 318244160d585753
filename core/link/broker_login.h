// SPDX-License-Identifier: GPL-3.0-or-later
// Logging in to an MQTT broker: the password from its file, as the room service and the
// command line both take it, and when a password would cross the network in the clear.
#pragma once

#include <string>

namespace rb482 {

// The first line of `path` (without a trailing CR) into `password`. "" when all is well,
// else what is wrong: the file cannot be read, is empty, or may be read by others.
std::string ReadPasswordFile(const std::string& path, std::string& password);

// "localhost", "::1" and 127.x.x.x: a password sent there stays on this machine.
bool IsLoopbackHost(const std::string& host);

// Said when a password goes to a broker elsewhere without TLS.
inline constexpr const char* kPasswordInTheClear =
    "the broker password crosses the network unencrypted; --mqtt-tls CAFILE avoids it";

}  // namespace rb482
