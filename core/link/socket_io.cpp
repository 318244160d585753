// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/socket_io.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace rb482 {

// Socket helpers that report failure by return value and leave the descriptor open for the caller.
// SendAll moves on by whatever count the kernel took, so false can mean that part of the bytes
// went out. The connect polls against a deadline, and the name lookup passes its answer from a
// detached thread to the waiting caller through shared state.
bool SendAll(int fd, std::span<const uint8_t> bytes) {
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

int ConnectWithTimeout(int fd, const sockaddr_in& sa, std::chrono::milliseconds timeout) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd pfd{fd, POLLOUT, 0};
  // Fixed once, so a poll restarted after a signal gets only the time left.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A negative count would make poll wait without limit.
    if (left.count() <= 0) return ETIMEDOUT;
    const int r = ::poll(&pfd, 1, int(left.count()));
    if (r == 0) return ETIMEDOUT;
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Writable only means the attempt has ended; SO_ERROR tells how, with 0 for connected.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
  }
}

int ResolveIpv4(const std::string& host, std::chrono::milliseconds timeout, in_addr& out) {
  if (inet_pton(AF_INET, host.c_str(), &out) == 1) return 0;
  // getaddrinfo has no time limit of its own: it runs on a thread of its own, which is left
  // to finish in the background when it takes too long.
  struct Lookup {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    int result = EADDRNOTAVAIL;
    in_addr addr{};
  };
  // Held by both sides: after a timeout the thread still writes here, when the caller's frame may
  // be gone.
  auto st = std::make_shared<Lookup>();
  std::thread([st, host] {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int r = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    std::lock_guard lk(st->mu);
    if (r == 0 && res != nullptr) {
      st->addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
      st->result = 0;
    }
    if (res != nullptr) freeaddrinfo(res);
    st->done = true;
    st->cv.notify_all();
  }).detach();
  std::unique_lock lk(st->mu);
  // The predicate catches an answer that came before the wait began.
  if (!st->cv.wait_for(lk, timeout, [&] { return st->done; })) return ETIMEDOUT;
  if (st->result == 0) out = st->addr;
  return st->result;
}

}  // namespace rb482
