// SPDX-License-Identifier: GPL-3.0-or-later
// rb482d: holds one processor and serves the room's API and web remote.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "core/link/net_target.h"
#include "service/api_server.h"
#include "service/mqtt/mqtt_options.h"
#include "service/room.h"
#include "service/token.h"

namespace {

using rb482::service::ApiServer;
using rb482::service::Room;
using rb482::service::RoomOptions;
using rb482::service::ServerOptions;

// PrintUsage puts the MQTT options text straight after this one. The defaults are written out by
// hand, so 8048 here has to follow kDefaultApiPort.
constexpr char kUsage[] =
    "usage: rb482d [--simulate | --host ADDR[:PORT] | --usb] [--listen ADDR[:PORT]]\n"
    "              [--token-file FILE] [--require-token] [--help] [--version]\n"
    "\n"
    "Holds the processor (the built-in simulated one by default), reads it, follows its\n"
    "status and reconnects by itself; serves the JSON API under /api/v1, the events\n"
    "WebSocket at /api/v1/events and the web remote at /.\n"
    "\n"
    "  --simulate          the built-in simulated processor (the default)\n"
    "  --host ADDR[:PORT]  a processor on the network (port 30303 by default)\n"
    "  --usb               the processor on USB\n"
    "  --listen ADDR[:PORT]  where to serve (127.0.0.1:8048 by default); any address that\n"
    "                      is not loopback needs the token\n"
    "  --token-file FILE   where the token is kept (default ~/.config/rb482/rb482d.token)\n"
    "  --require-token     ask for the token on loopback too\n";

// Guards standard error for Log and for the QR text in main. It is not recursive, so Log must not
// be called while it is held.
std::mutex log_mu;

// One line per event on standard error; the journal adds its own time stamps, a terminal
// gets the time of day.
void Log(const std::string& line) {
  std::lock_guard lk(log_mu);
  std::fprintf(stderr, "rb482d: %s\n", line.c_str());
  std::fflush(stderr);
}

void PrintUsage(FILE* to) { std::fprintf(to, "%s%s", kUsage, rb482::mqtt::kMqttUsage); }

// Returns the exit status 2 so that main can return the call directly; failures after the
// arguments are accepted return 1 instead.
int Usage(const std::string& message) {
  std::fprintf(stderr, "rb482d: %s\n", message.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  RoomOptions room_opt;
  ServerOptions server_opt;
  std::string token_file;
  // Counts target options, not different ones, so --usb given twice is refused as well. Zero
  // leaves the target that RoomOptions starts with.
  int targets = 0;
  rb482::mqtt::MqttCommandLine mqtt_opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the value after an option and moves i onto it, so the loop's own ++i passes over it:
    // with --host at 1 and its value at 2, parsing goes on at 3. At the end of the arguments it
    // returns false and changes nothing.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v, mqtt_error;
    // The MQTT parser sees each argument first. Its error text is looked at only when it returns
    // true, that is, when it took the argument.
    if (rb482::mqtt::TakeMqttArgument(argc, argv, i, mqtt_opt, mqtt_error)) {
      if (!mqtt_error.empty()) return Usage(mqtt_error);
    } else if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("rb482d %s\n", RB482_VERSION);
      return 0;
    } else if (a == "--simulate") {
      room_opt.target = RoomOptions::Target::kSimulate;
      ++targets;
    } else if (a == "--usb") {
      room_opt.target = RoomOptions::Target::kUsb;
      ++targets;
    } else if (a == "--host") {
      if (!next(v) || !rb482::SplitHostPort(v, room_opt.host, room_opt.port))
        return Usage("--host needs ADDR[:PORT]");
      room_opt.target = RoomOptions::Target::kHost;
      ++targets;
    } else if (a == "--listen") {
      int port = server_opt.port;
      if (!next(v) || !rb482::SplitHostPort(v, server_opt.address, port))
        return Usage("--listen needs ADDR[:PORT]");
      server_opt.port = uint16_t(port);
    } else if (a == "--token-file") {
      // An empty name is refused here because an empty token_file later selects the default path.
      if (!next(token_file) || token_file.empty()) return Usage("--token-file needs FILE");
    } else if (a == "--require-token") {
      server_opt.require_token = true;
    } else {
      return Usage("unknown argument " + a);
    }
  }
  if (targets > 1) return Usage("give one of --simulate, --host and --usb");
  if (const std::string e = rb482::mqtt::FinishMqttOptions(mqtt_opt); !e.empty()) return Usage(e);

  // Decided after the whole command line is read, so the order of --listen and --require-token
  // does not matter. With neither given, no token file is touched.
  const bool need_token =
      server_opt.require_token || !rb482::service::IsLoopbackAddress(server_opt.address);
  if (need_token) {
    if (token_file.empty()) token_file = rb482::service::ConfigFolder() + "/rb482d.token";
    std::string error, note;
    if (!rb482::service::LoadOrCreateToken(token_file, server_opt.token, error, &note)) {
      Log(error);
      return 1;
    }
    if (!note.empty()) Log(note);
  }

  // SIGINT and SIGTERM end the service; taken by sigwait below.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Must come before the room and the server are built: new threads inherit this mask. A thread
  // with SIGTERM unblocked could take it with the default action and end the process without the
  // stops below.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  room_opt.log = Log;
  server_opt.log = Log;
  // Declared before the server, which takes it by reference, so that it is destroyed after the
  // server on every return.
  Room room(room_opt);
  ApiServer server(room, server_opt);
  std::string error;
  // Comes before room.Start, so a failure to bind, such as a port in use, ends the program before
  // the room is started.
  if (!server.Start(error)) {
    Log(error);
    return 1;
  }
  const bool v6 = server_opt.address.find(':') != std::string::npos;
  const std::string url = "http://" + (v6 ? "[" + server_opt.address + "]" : server_opt.address) +
                          ":" + std::to_string(server.Port()) + "/";
  if (server.TokenRequired()) {
    const std::string link = url + "?token=" + server_opt.token;
    Log("listening on " + url + " (the token is needed); open " + link);
    const std::string qr = rb482::service::QrTerminalText(link);
    if (!qr.empty()) {
      // Written directly under the lock, since Log would put its prefix before the first row and
      // other log lines must not fall between the rows.
      std::lock_guard lk(log_mu);
      std::fprintf(stderr, "%s", qr.c_str());
    }
  } else {
    Log("listening on " + url);
  }
  room.Start();
  // Stays null unless MQTT is wanted, which the stop sequence tests.
  std::unique_ptr<rb482::mqtt::MqttService> mqtt;
  if (mqtt_opt.wanted) {
    if (!mqtt_opt.warning.empty()) Log("mqtt: " + mqtt_opt.warning);
    mqtt_opt.bridge.log = [](const std::string& line) { Log("mqtt: " + line); };
    mqtt = std::make_unique<rb482::mqtt::MqttService>(room, mqtt_opt.bridge);
    if (!mqtt->Start(error)) {
      Log(error);
      return 1;
    }
  }
  int sig = 0;
  // A signal that came during the start is still pending because it was blocked, so this returns
  // at once for it.
  sigwait(&set, &sig);
  Log(sig == SIGTERM ? "stopping (SIGTERM)" : "stopping (SIGINT)");
  // The users of the room stop before the room itself, in the reverse of the order in which they
  // were built.
  if (mqtt) mqtt->Stop();
  server.Stop();
  room.Stop();
  return 0;
}
