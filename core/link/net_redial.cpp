// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/net_redial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/link/socket_io.h"
#include "core/model/debug_out.h"

namespace rb482 {

namespace {

// Retries a connection on a worker thread until one attempt succeeds or the run is stopped. Run
// sleeps for the pause RedialPause gives, lets TryConnect dial, and passes the first connected
// socket to the callback, which ends the run. Both the sleep and the wait for the connect watch
// the same stop signal, while mu_ guards just the running flag and the attempt count.
constexpr std::chrono::milliseconds kPollStep{50};

// One attempt: -1 when it failed or the run was stopped, else the connected blocking socket.
// The wait for the connect is cut into short steps so that a stop ends it at once.
int TryConnect(const std::string& address, uint16_t port, std::chrono::milliseconds timeout,
               const StopSignal& stop) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (ResolveIpv4(address, timeout, sa.sin_addr) != 0) return -1;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return -1;
  bool up = ::connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
  if (!up && errno == EINPROGRESS) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!stop.Stopped() && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{s, POLLOUT, 0};
      const int r = ::poll(&pfd, 1, int(kPollStep.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) break;
      if (r == 0) continue;
      // Writable only means that the attempt is over; SO_ERROR tells whether it connected or
      // failed.
      int err = 0;
      socklen_t len = sizeof err;
      up = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      break;
    }
  }
  if (!up || stop.Stopped()) {
    ::close(s);
    return -1;
  }
  // Non-blocking mode served only to bound the connect, so it is taken off before the socket is
  // handed on.
  const int flags = ::fcntl(s, F_GETFL);
  ::fcntl(s, F_SETFL, flags & ~O_NONBLOCK);
  const int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return s;
}

}  // namespace

std::chrono::milliseconds RedialPause(const NetRedialTiming& t, int n) {
  auto p = t.first_pause;
  // Ending the loop at max_pause keeps a large n from overflowing. With 500 ms and 10000 ms, n = 4
  // gives 8000; n = 5 reaches 16000 and is cut to 10000.
  for (int i = 0; i < n && p < t.max_pause; ++i) p *= 2;
  return std::min(p, t.max_pause);
}

void NetRedial::Start(const std::string& address, uint16_t port, Connected on_connected,
                      int first_attempt) {
  // The old worker must be joined before thread_ is assigned, since assigning to a joinable
  // std::thread terminates the program, and before Reset clears the stop it has to see.
  Stop();
  stop_.Reset();
  {
    std::lock_guard lk(mu_);
    running_ = true;
    attempts_ = 0;
  }
  thread_ = std::thread([this, address, port, cb = std::move(on_connected), first_attempt] {
    Run(address, port, cb, first_attempt);
  });
}

void NetRedial::Stop() {
  stop_.Stop();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lk(mu_);
  running_ = false;
}

bool NetRedial::Running() const {
  std::lock_guard lk(mu_);
  return running_;
}

int NetRedial::Attempts() const {
  std::lock_guard lk(mu_);
  return attempts_;
}

void NetRedial::Run(std::string address, uint16_t port, Connected on_connected, int first_attempt) {
  for (int n = std::max(0, first_attempt);; ++n) {
    if (!stop_.Sleep(RedialPause(timing_, n))) break;
    {
      std::lock_guard lk(mu_);
      ++attempts_;
    }
    const int fd = TryConnect(address, port, timing_.attempt_timeout, stop_);
    if (fd < 0) continue;
    // A stop can still arrive after TryConnect has returned; the socket has no owner yet, so it is
    // closed here.
    if (stop_.Stopped()) {
      ::close(fd);
      break;
    }
    DebugOut("NetRedial: %s:%u answered again\n", address.c_str(), unsigned(port));
    {
      std::lock_guard lk(mu_);
      running_ = false;
    }
    on_connected(fd, n);
    return;
  }
  std::lock_guard lk(mu_);
  running_ = false;
}

}  // namespace rb482
