// SPDX-License-Identifier: GPL-3.0-or-later
// A real mosquitto broker on a free loopback port, with its configuration in a temporary
// folder; and a small MQTT client that records what it receives. For the bridge's tests and
// benchmarks.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace rb482::testing_support {

inline int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

inline bool PortAccepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// A private mosquitto password file at `path` with these users and passwords; false when
// mosquitto_passwd failed.
inline bool MakePasswordFile(const std::string& path,
                             const std::vector<std::pair<std::string, std::string>>& users) {
  bool first = true;
  for (const auto& [user, password] : users) {
    const std::string cmd = "mosquitto_passwd -b " + std::string(first ? "-c " : "") + path + " " +
                            user + " " + password + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    first = false;
  }
  return chmod(path.c_str(), 0600) == 0;
}

// A test authority (ca.crt), a second one the broker's certificate does not chain to
// (other.crt), and the broker's certificate and key for 127.0.0.1 (srv.crt, srv.key), made
// with openssl in `dir`. False when openssl failed.
inline bool MakeTestCertificates(const std::string& dir) {
  auto sh = [](const std::string& cmd) {
    return std::system(("(" + cmd + ") >/dev/null 2>&1").c_str()) == 0;
  };
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  std::ofstream(dir + "/san.ext") << "subjectAltName=IP:127.0.0.1\n";
  const bool ok =
      sh("cd " + dir + " && openssl req -x509" + ec +
         " -keyout ca.key -out ca.crt -subj /CN=rb482-test-ca -days 1") &&
      sh("cd " + dir + " && openssl req -x509" + ec +
         " -keyout other.key -out other.crt -subj /CN=other-ca -days 1") &&
      sh("cd " + dir + " && openssl req" + ec +
         " -keyout srv.key -out srv.csr -subj /CN=127.0.0.1 && openssl x509 -req -in srv.csr -CA "
         "ca.crt -CAkey ca.key -CAcreateserial -out srv.crt -days 1 -extfile san.ext");
  // The broker may run as another user.
  return ok && chmod((dir + "/srv.key").c_str(), 0644) == 0;
}

// The configuration lines of a TLS listener on `port` with the certificates above.
inline std::string TlsListener(int port, const std::string& dir) {
  return "listener " + std::to_string(port) + " 127.0.0.1\ncafile " + dir + "/ca.crt\ncertfile " +
         dir + "/srv.crt\nkeyfile " + dir + "/srv.key\n";
}

class MosquittoBroker {
 public:
  // `extra` is appended to the configuration (a password file, a TLS listener, ...).
  explicit MosquittoBroker(std::string extra = "", bool anonymous = true)
      : port_(FreeLoopbackPort()), extra_(std::move(extra)), anonymous_(anonymous) {}
  ~MosquittoBroker() { Stop(); }

  // Starts the broker (again on the same port); false when it does not listen within 5 s.
  bool Start() {
    const std::string conf = dir_.File("mosquitto.conf");
    {
      std::ofstream f(conf);
      // Run as root (in a container), the broker would change to its own user and could not
      // read the test's private files.
      if (geteuid() == 0) f << "user root\n";
      f << "listener " << port_ << " 127.0.0.1\n"
        << "allow_anonymous " << (anonymous_ ? "true" : "false") << "\n"
        << "persistence false\n"
        << "log_dest none\n"
        << extra_;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/sbin/mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 500; ++i) {
      if (PortAccepts(port_)) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  int port_;
  std::string extra_;
  bool anonymous_;
  pid_t pid_ = -1;
};

// Subscribes to what it is told and keeps every message; waits are bounded.
class MqttProbe {
 public:
  struct Message {
    std::string topic;
    std::string payload;
    bool retained;
  };

  // Called on the client's thread for each message, under the probe's lock: it may publish,
  // not wait.
  std::function<void(const Message&)> on_message;
  // Sets (or, with nullptr, clears) on_message under the probe's lock, so that a handler
  // that uses a test's locals can be taken away before they go.
  void SetOnMessage(std::function<void(const Message&)> handler) {
    std::lock_guard lk(mu_);
    on_message = std::move(handler);
  }

  explicit MqttProbe(int port, const std::string& id = "probe", const std::string& user = "",
                     const std::string& password = "") {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(id.c_str(), true, this);
    if (!user.empty()) mosquitto_username_pw_set(mosq_, user.c_str(), password.c_str());
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) {
      auto* p = static_cast<MqttProbe*>(self);
      std::lock_guard lk(p->mu_);
      p->connected_ = rc == 0;
      p->cv_.notify_all();
    });
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
      auto* p = static_cast<MqttProbe*>(self);
      std::lock_guard lk(p->mu_);
      ++p->subacks_;
      p->cv_.notify_all();
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* p = static_cast<MqttProbe*>(self);
      const auto now = std::chrono::steady_clock::now();
      std::lock_guard lk(p->mu_);
      p->messages_.push_back(
          {m->topic, std::string(static_cast<const char*>(m->payload), size_t(m->payloadlen)),
           m->retain});
      p->times_.push_back(now);
      p->cv_.notify_all();
      if (p->on_message) p->on_message(p->messages_.back());
    });
    mosquitto_connect(mosq_, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq_);
    std::unique_lock lk(mu_);
    cv_.wait_for(lk, std::chrono::seconds(5), [&] { return connected_; });
  }
  ~MqttProbe() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
  }

  bool connected() {
    std::lock_guard lk(mu_);
    return connected_;
  }
  // Subscribes and waits for the broker's acknowledgement.
  bool Subscribe(const std::string& pattern) {
    int before;
    {
      std::lock_guard lk(mu_);
      before = subacks_;
    }
    mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), 1);
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, std::chrono::seconds(5), [&] { return subacks_ > before; });
  }
  void Publish(const std::string& topic, const std::string& payload, bool retain = false) {
    mosquitto_publish(mosq_, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1,
                      retain);
  }
  // The latest payload on `topic` that satisfies `want`, waiting up to `limit`.
  bool WaitFor(const std::string& topic, const std::function<bool(const std::string&)>& want,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, limit, [&] {
      for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        if (it->topic == topic) return want(it->payload);
      }
      return false;
    });
  }
  bool WaitForPayload(const std::string& topic, const std::string& payload,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return WaitFor(
        topic, [&](const std::string& p) { return p == payload; }, limit);
  }
  // The latest payload seen on a topic ("" when none).
  std::string Last(const std::string& topic) {
    std::lock_guard lk(mu_);
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
      if (it->topic == topic) return it->payload;
    }
    return "";
  }
  std::vector<Message> Messages() {
    std::lock_guard lk(mu_);
    return messages_;
  }
  // When the first message on `topic` after index `from` arrived.
  bool ArrivalAfter(size_t from, const std::string& topic,
                    std::chrono::steady_clock::time_point& when,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    std::unique_lock lk(mu_);
    size_t found = 0;
    const bool ok = cv_.wait_for(lk, limit, [&] {
      for (size_t i = from; i < messages_.size(); ++i) {
        if (messages_[i].topic == topic) {
          found = i;
          return true;
        }
      }
      return false;
    });
    if (ok) when = times_[found];
    return ok;
  }
  size_t Count() {
    std::lock_guard lk(mu_);
    return messages_.size();
  }
  void Clear() {
    std::lock_guard lk(mu_);
    messages_.clear();
    times_.clear();
  }

 private:
  mosquitto* mosq_ = nullptr;
  std::mutex mu_;
  std::condition_variable cv_;
  bool connected_ = false;
  int subacks_ = 0;
  std::vector<Message> messages_;
  std::vector<std::chrono::steady_clock::time_point> times_;
};

}  // namespace rb482::testing_support
