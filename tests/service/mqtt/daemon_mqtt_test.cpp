// SPDX-License-Identifier: GPL-3.0-or-later
// rb482d's MQTT options, and the daemon itself on a real broker: the last will when it
// dies without a goodbye.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "service/mqtt/mqtt_options.h"
#include "support/mosquitto_broker.h"
#include "support/temp_dir.h"

namespace rb482::mqtt {
namespace {

using testing_support::MosquittoBroker;
using testing_support::MqttProbe;
using testing_support::TempDir;
using namespace std::chrono_literals;

// The options of one command line; "" when accepted, else the message.
std::string Parse(std::vector<std::string> words, MqttCommandLine& m) {
  // argv holds pointers into the strings of words, which is taken by value and so stays alive and
  // writable for the whole parse. Index 0 is the program name, which is why the loop starts at 1.
  std::vector<char*> argv{const_cast<char*>("rb482d")};
  for (auto& w : words) argv.push_back(w.data());
  for (int i = 1; i < int(argv.size()); ++i) {
    std::string error;
    // Two kinds of failure are kept apart: false means the word is no MQTT option at all, while
    // true with a filled error means it was recognised but its use is wrong.
    if (!TakeMqttArgument(int(argv.size()), argv.data(), i, m, error)) return "not ours";
    if (!error.empty()) return error;
  }
  // Rules that span several options can be judged only after the last word; "--mqtt h" alone, for
  // instance, is refused because no room ever followed.
  return FinishMqttOptions(m);
}

TEST(MqttOptions, CommandLineTable) {
  TempDir dir;
  const std::string good = dir.File("good"), open = dir.File("open"), empty = dir.File("empty");
  // The newline is deliberate: the end of this test expects the password back without it.
  std::ofstream(good) << "s3cret\n";
  std::ofstream(open) << "s3cret\n";
  std::ofstream(empty) << "";
  // The modes are set explicitly because the mode a new file gets depends on the umask of whoever
  // runs the test.
  chmod(good.c_str(), 0600);
  chmod(open.c_str(), 0644);
  chmod(empty.c_str(), 0600);
  struct Case {
    std::vector<std::string> words;
    bool ok;
    std::string host;
    int port;
  };
  // Without a port in the address, 1883 is expected, or 8883 once --mqtt-tls is given. An IPv6
  // address needs brackets to carry a port: "[::1]:1884" splits into "::1" and 1884. Refused rows
  // leave host and port blank, since these are not compared.
  const Case cases[] = {
      {{"--mqtt", "broker.lan", "--room", "bar1"}, true, "broker.lan", 1883},
      {{"--mqtt", "10.0.0.2:1999", "--room", "bar1", "--no-discovery"}, true, "10.0.0.2", 1999},
      {{"--mqtt", "[::1]:1884", "--room", "b"}, true, "::1", 1884},
      {{"--mqtt", "h", "--room", "b", "--mqtt-user", "u", "--mqtt-password-file", good},
       true,
       "h",
       1883},
      {{"--mqtt", "h", "--room", "b", "--mqtt-tls", good}, true, "h", 8883},
      {{"--mqtt", "h"}, false, "", 0},                   // no room
      {{"--mqtt", "h", "--room", "a/b"}, false, "", 0},  // not a topic level
      {{"--mqtt", "h", "--room", "#"}, false, "", 0},    // a wildcard
      {{"--mqtt", "h:0", "--room", "b"}, false, "", 0},  // bad port
      {{"--room", "b"}, false, "", 0},                   // no broker
      {{"--mqtt"}, false, "", 0},                        // no value
      {{"--mqtt", "h", "--room", "b", "--mqtt-tls", "/nonexistent"}, false, "", 0},
      {{"--mqtt", "h", "--room", "b", "--mqtt-user", "u", "--mqtt-password-file", open},
       false,
       "",
       0},  // readable by others
      {{"--mqtt", "h", "--room", "b", "--mqtt-user", "u", "--mqtt-password-file", empty},
       false,
       "",
       0},
      {{"--mqtt", "h", "--room", "b", "--mqtt-password-file", good}, false, "", 0},  // no user
  };
  for (const Case& c : cases) {
    MqttCommandLine m;
    const std::string r = Parse(c.words, m);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    EXPECT_EQ(r.empty(), c.ok) << line << "-> " << r;
    // Host and port are compared only if the row was both meant to pass and did, so a wrongly
    // refused line reports one failure instead of three.
    if (c.ok && r.empty()) {
      EXPECT_EQ(m.bridge.host, c.host) << line;
      EXPECT_EQ(m.bridge.port, c.port) << line;
    }
  }
  // The table never looks at the password or the warning, so one accepted line is parsed again for
  // them. A warning does not refuse the line: Parse still returns "".
  MqttCommandLine m;
  ASSERT_EQ(
      Parse({"--mqtt", "h", "--room", "b", "--mqtt-user", "u", "--mqtt-password-file", good}, m),
      "");
  EXPECT_EQ(m.bridge.password, "s3cret");
  EXPECT_NE(m.warning, "");  // a password without TLS to another machine
}

// Returns the child's pid, or -1 if fork fails, which the callers' ASSERT_GT catches. The caller
// has to signal the child and reap it with waitpid.
pid_t StartDaemon(int broker_port, const std::string& room) {
  const std::string mqtt = "127.0.0.1:" + std::to_string(broker_port);
  const std::string listen = "127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort());
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    const std::string bin = std::string(RB482_BINARY_DIR) + "/service/rb482d";
    execl(bin.c_str(), "rb482d", "--simulate", "--listen", listen.c_str(), "--mqtt", mqtt.c_str(),
          "--room", room.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. Without it the child would return into the test and run the
    // rest of the suite as a second process; _exit also skips the exit handlers inherited from the
    // parent.
    _exit(127);
  }
  return pid;
}

TEST(DaemonMqtt, TheWillSaysOfflineWhenTheServiceDies) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  const pid_t pid = StartDaemon(broker.port(), "lobby");
  ASSERT_GT(pid, 0);
  // A client hands its will to the broker when it connects, so seeing "online" first makes sure
  // there is a will to send.
  EXPECT_TRUE(p.WaitForPayload("rb482/lobby/availability", "online", 30s));
  // SIGKILL cannot be caught, so the daemon has no chance to publish anything itself and the
  // "offline" below has to come from the broker.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(p.WaitForPayload("rb482/lobby/availability", "offline", 10s));
}

TEST(DaemonMqtt, StoppingSaysOffline) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  MqttProbe p(broker.port());
  ASSERT_TRUE(p.Subscribe("rb482/#"));
  const pid_t pid = StartDaemon(broker.port(), "hall");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(p.WaitForPayload("rb482/hall/availability", "online", 30s));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // WIFEXITED is false for a process killed by the signal, so this demands that the daemon handled
  // SIGTERM and ended with status 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(p.WaitForPayload("rb482/hall/availability", "offline", 5s));
}

}  // namespace
}  // namespace rb482::mqtt
