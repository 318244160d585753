// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/link/commands.h"
#include "core/link/net_transport.h"
#include "core/link/socket_io.h"

namespace rb482::sim {

namespace {

using Clock = std::chrono::steady_clock;
// Runs one server thread that polls the listening socket, an eventfd and the current host, and
// turns received bytes into simulator requests and framed answers. Input gathers in rx_ until
// ReadHost can cut whole frames; HandleFrame applies the faults, and answers pass through
// EmitAnswer and FlushMerged to WriteHost. What the socket does not take waits in out_, which with
// host_fd_ is guarded by host_mu_ because SendRaw may run on another thread. The request, answer
// and fault counts carry over from one host to the next, as does silent_.
constexpr size_t kHeartbeatLen = 4;
constexpr size_t kBusyLen = 11;

// The cast drops the fraction of a millisecond, so one is added: 2.4 ms left gives 3. Without it
// poll would return just before the deadline and the loop would spin on a timeout of 0. A deadline
// already reached gives 0.
int MsUntil(Clock::time_point t, Clock::time_point now) {
  if (t <= now) return 0;
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count()) + 1;
}

}  // namespace

SimTcpServer::SimTcpServer(ProcessorSim& sim, SimFaults faults, SimServerTiming timing)
    : sim_(sim), faults_(faults), timing_(timing) {}

// Stop must come before the members go: destroying a thread that is still joinable ends the
// process.
SimTcpServer::~SimTcpServer() { Stop(); }

bool SimTcpServer::Start(uint16_t port, std::string& error) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Lets a restarted server bind the same port while connections of the previous run are still in
  // TIME_WAIT.
  const int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from the network
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(listen_fd_, 4) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(listen_fd_);
    listen_fd_ = -1;
    return false;
  }
  // With port 0 the system has picked the number, so it is read back from the socket for Port().
  socklen_t len = sizeof sa;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The signal is reset before the thread exists; a Stop left from an earlier run would end Serve
  // at its first test.
  stop_.Reset();
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The signal is set before Wake, since a thread woken first could drain the eventfd, see no stop
// and sleep on for up to a second. The descriptors are closed only after the join, because Serve
// polls them. A second call finds no joinable thread and returns.
void SimTcpServer::Stop() {
  if (!thread_.joinable()) return;
  stop_.Stop();
  Wake();
  thread_.join();
  CloseHost();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
  listen_fd_ = wake_fd_ = -1;
}

void SimTcpServer::Wake() {
  const uint64_t one = 1;
  if (wake_fd_ >= 0) {
    [[maybe_unused]] auto r = ::write(wake_fd_, &one, sizeof one);
  }
}

// The caller holds host_mu_. A full socket is no failure: the bytes sent are removed and the rest
// stays in out_ for the next POLLOUT. On a real error the buffer is emptied, but host_fd_ stays
// open; closing it is left to the server thread.
bool SimTcpServer::FlushOutputLocked() {
  size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n =
        ::send(host_fd_, out_.data() + done, out_.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      out_.clear();
      return false;
    }
    done += size_t(n);
  }
  out_.erase(out_.begin(), out_.begin() + long(done));
  return true;
}

// True means the bytes were sent or queued, not that the host has read them. With the default
// limit of 65536 and 65530 bytes waiting, 6 more fit and 7 overflow. After an overflow each call
// returns false until CloseHost resets the flag. The wake is needed because a poll already running
// was set up without POLLOUT and does not know of the overflow.
bool SimTcpServer::WriteHost(std::span<const uint8_t> bytes) {
  bool wake = false;
  bool taken = true;
  {
    std::lock_guard lk(host_mu_);
    if (host_fd_ < 0 || host_overflowed_) return false;
    // Never a blocking send: what the host does not take waits, up to the limit.
    if (out_.size() + bytes.size() > timing_.host_output_limit) {
      host_overflowed_ = true;
      out_.clear();
      wake = true;
      taken = false;
    } else {
      out_.insert(out_.end(), bytes.begin(), bytes.end());
      if (!FlushOutputLocked()) return false;
      wake = !out_.empty();  // the server thread waits for room
    }
  }
  if (wake) Wake();
  return taken;
}

bool SimTcpServer::SendRaw(std::span<const uint8_t> bytes) { return WriteHost(bytes); }

bool SimTcpServer::WaitForHost(std::chrono::milliseconds timeout) {
  std::unique_lock lk(host_mu_);
  return host_cv_.wait_for(lk, timeout, [&] { return host_fd_ >= 0; });
}

bool SimTcpServer::WaitForNoHost(std::chrono::milliseconds timeout) {
  std::unique_lock lk(host_mu_);
  return host_cv_.wait_for(lk, timeout, [&] { return host_fd_ < 0; });
}

// Runs on the server thread, or in Stop once that thread has been joined, because rx_ and the
// merge state have no lock. Input and held answers are discarded so that the next host does not
// get them.
void SimTcpServer::CloseHost() {
  {
    std::lock_guard lk(host_mu_);
    if (host_fd_ >= 0) ::close(host_fd_);
    host_fd_ = -1;
    host_connected_ = false;
    out_.clear();
    host_overflowed_ = false;
  }
  host_cv_.notify_all();
  rx_.clear();
  merged_.clear();
  merged_count_ = 0;
  close_pending_ = false;
}

void SimTcpServer::AcceptHost() {
  const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // The current host keeps its place even if its hang-up is waiting in the same poll round, since
  // Serve accepts before it reads.
  if (host_connected_) {
    // Busy with another host: say so and hang up.
    [[maybe_unused]] auto r = ::send(fd, "ISCONNECTED", kBusyLen, MSG_NOSIGNAL);
    ++busy_notices_;
    ::close(fd);
    return;
  }
  // Without Nagle's delay small writes go out at once, which keeps the pieces of a split answer
  // apart.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  {
    std::lock_guard lk(host_mu_);
    host_fd_ = fd;
    host_connected_ = true;
  }
  host_cv_.notify_all();
  rx_.clear();
  next_heartbeat_ = Clock::now() + timing_.heartbeat;
  // The silence clock starts anew here; the time left by the previous host could get this one
  // dropped at once.
  last_heard_ = Clock::now();
  ++hosts_served_;
}

void SimTcpServer::Serve() {
  std::array<uint8_t, 4096> buf;
  while (!stop_.Stopped()) {
    const auto now = Clock::now();
    // The wait is at most a second, shortened to the nearest deadline: heartbeat, host silence,
    // end of the merge hold or a delayed answer.
    int timeout = 1000;
    if (host_connected_) {
      timeout = std::min(timeout, MsUntil(next_heartbeat_, now));
      timeout = std::min(timeout, MsUntil(last_heard_ + timing_.host_silence, now));
      if (merged_count_ > 0)
        timeout = std::min(timeout, MsUntil(merged_since_ + timing_.merge_hold, now));
    }
    if (auto due = sim_.NextDue()) timeout = std::min(timeout, MsUntil(*due, now));

    // The host takes the third slot, which is passed to poll only while there is a host. POLLOUT
    // is asked for only when output waits; a socket with room would otherwise end every poll at
    // once.
    pollfd fds[3] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {-1, POLLIN, 0}};
    int host_fd;
    bool overflowed;
    {
      std::lock_guard lk(host_mu_);
      host_fd = host_fd_;
      overflowed = host_overflowed_;
      if (!out_.empty()) fds[2].events |= POLLOUT;
    }
    if (host_fd >= 0 && overflowed) {
      // A host that sends and never reads would hold every other host out.
      ++hosts_dropped_;
      CloseHost();
      continue;
    }
    fds[2].fd = host_fd;
    const int r = ::poll(fds, host_fd >= 0 ? 3 : 2, timeout);
    if (r < 0 && errno != EINTR) break;
    if (stop_.Stopped()) break;
    if (r > 0) {
      if (fds[1].revents & POLLIN) {
        uint64_t v;
        [[maybe_unused]] auto n = ::read(wake_fd_, &v, sizeof v);
      }
      if (fds[0].revents & POLLIN) AcceptHost();
      if (host_fd >= 0 && (fds[2].revents & POLLOUT)) {
        std::lock_guard lk(host_mu_);
        if (host_fd_ == host_fd) FlushOutputLocked();
      }
      // Hang-up and error also go through recv, whose result of 0 or less then closes the host.
      if (host_fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = ::recv(host_fd, buf.data(), buf.size(), 0);
        if (n <= 0) {
          CloseHost();
        } else {
          last_heard_ = Clock::now();
          rx_.insert(rx_.end(), buf.begin(), buf.begin() + n);
          ReadHost();
        }
      }
    }
    const auto t = Clock::now();
    // Due answers leave the simulator's queue even when no host is there or the server is silent;
    // they are then lost, not kept for later.
    for (const Payload& a : sim_.TakeDueAnswers(t)) {
      if (host_connected_ && !silent_) EmitAnswer(a);
    }
    if (host_connected_ && t >= next_heartbeat_) {
      // Counted from now and not from the missed deadline, so a late round is not followed by a
      // burst of heartbeats.
      next_heartbeat_ = t + timing_.heartbeat;
      if (!silent_) {
        if (faults_.merge_answers > 0 && merged_count_ > 0) {
          // Merged mode: the heartbeat opens the next chunk, as the host expects it.
          merged_.insert(merged_.begin(), kNetHeartbeat, kNetHeartbeat + kHeartbeatLen);
        } else {
          WriteHost(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kNetHeartbeat),
                                             kHeartbeatLen));
        }
        ++heartbeats_sent_;
      }
    }
    if (merged_count_ > 0 && t >= merged_since_ + timing_.merge_hold) FlushMerged();
    if (host_connected_ && t >= last_heard_ + timing_.host_silence) {
      ++hosts_dropped_;
      CloseHost();
    }
    // Closing waits until the end of the round so that the answer to the last request, perhaps
    // still held for merging, is written first.
    if (close_pending_) {
      FlushMerged();
      CloseHost();
    }
  }
}

// A frame is the start byte, a length, the payload and a checksum; the length counts payload and
// checksum. The checksum is 0xFF XORed with the length and the payload: for payload 80 01 the
// length is 03 and the checksum 7D. An incomplete frame or heartbeat stays in rx_ until more bytes
// arrive.
void SimTcpServer::ReadHost() {
  size_t pos = 0;
  while (pos < rx_.size() && !close_pending_ && host_connected_) {
    const size_t avail = rx_.size() - pos;
    const uint8_t* p = rx_.data() + pos;
    if (p[0] == kNetFrameStart) {
      if (avail < 2) break;
      const size_t len = p[1];
      const size_t total = len + 2;
      if (avail < total) break;
      uint8_t cs = 0xFF;
      for (size_t i = 1; i + 1 < total; ++i) cs ^= p[i];
      // Length 0 has to fail here: there is no checksum byte, and len - 1 below would wrap around.
      if (len >= 1 && cs == p[total - 1]) {
        const Payload payload(p + 2, p + 2 + (len - 1));
        pos += total;
        HandleFrame(payload);
      } else {
        ++bad_frames_;
        pos += total;
      }
    } else if (avail >= kHeartbeatLen && std::memcmp(p, kNetHeartbeat, kHeartbeatLen) == 0) {
      ++heartbeats_received_;
      pos += kHeartbeatLen;
    } else if (avail < kHeartbeatLen && std::memcmp(p, kNetHeartbeat, avail) == 0) {
      break;
    } else {
      ++pos;  // a stray byte
    }
  }
  if (pos >= rx_.size()) {
    rx_.clear();
  } else {
    rx_.erase(rx_.begin(), rx_.begin() + long(pos));
  }
}

void SimTcpServer::HandleFrame(std::span<const uint8_t> payload) {
  if (payload.empty()) return;
  if (payload[0] != kNetChannel && payload[0] != kNetChannelZWave) return;
  // Frames on other channels have already returned, so they do not shift the request numbers the
  // faults refer to.
  ++requests_;
  // Tunnel frames (channel 0x80, the bare frame) reach the plug controller as USB's 0x12 does.
  Payload zwave;
  if (payload[0] == kNetChannelZWave) {
    // A tunnel payload 80 01 03 becomes kZWave, 2, 01, 03: the channel byte goes, and the count of
    // the remaining bytes is put in front.
    zwave = {+Cmd::kZWave, uint8_t(payload.size() - 1)};
    zwave.insert(zwave.end(), payload.begin() + 1, payload.end());
  }
  const auto req_bytes = payload.subspan(1);
  const bool write = zwave.empty() && !req_bytes.empty() &&
                     (req_bytes[0] == +Cmd::kWriteDsp || req_bytes[0] == +Cmd::kWriteImage ||
                      req_bytes[0] == +Cmd::kWriteBlock);
  // The && keeps writes_ from counting anything but writes. Counting starts at 1, so a setting of
  // 0 never matches.
  const bool ignored = write && ++writes_ == faults_.ignore_write;
  const auto before = ignored ? sim_.Block() : std::array<uint8_t, kBlockSize>{};
  const auto answers = sim_.Handle(zwave.empty() ? req_bytes : std::span(zwave));
  // The simulator has carried out the write and built its usual acknowledgement; putting the old
  // block back makes the write appear accepted but without effect.
  if (ignored) sim_.SetBlock(before);
  if (faults_.close_after > 0 && requests_ >= faults_.close_after) close_pending_ = true;
  bool lost = requests_ == faults_.drop_answer || faults_.no_answers != 0;
  const auto req = payload.subspan(1);
  // Pieces are 56 bytes, so piece n starts at (n - 1) * 56: piece 6 is offset 280, sent as 01 18.
  // Once lose_piece_times answers are lost, a repeated request gets through.
  if (faults_.lose_piece > 0 && req.size() >= 4 && req[0] == +Cmd::kReadBlock &&
      size_t(req[1]) * 256 + req[2] == size_t(faults_.lose_piece - 1) * 56 &&
      piece_losses_ < faults_.lose_piece_times) {
    ++piece_losses_;
    lost = true;
  }
  // Only the answer is lost; Handle has already processed the piece.
  if (faults_.lose_write_piece > 0 && req.size() >= 4 && req[0] == +Cmd::kWriteBlock &&
      size_t(req[1]) * 256 + req[2] == size_t(faults_.lose_write_piece - 1) * 56 &&
      write_piece_losses_ < faults_.lose_write_piece_times) {
    ++write_piece_losses_;
    lost = true;
  }
  if (faults_.noise != 0) {
    // A peer that streams random bytes: frames that pass the checksum, nothing more.
    if (noise_state_ == 0) noise_state_ = uint32_t(faults_.noise) * 2654435761u | 1u;
    auto next = [&] {
      noise_state_ ^= noise_state_ << 13;
      noise_state_ ^= noise_state_ >> 17;
      noise_state_ ^= noise_state_ << 5;
      return uint8_t(noise_state_ >> 8);
    };
    for (int f = 0; f < 3; ++f) {
      // The body is 2 to 21 bytes long. These frames bypass merging, splitting and the answer
      // count.
      Payload body(size_t(2 + next() % 20));
      for (auto& b : body) b = next();
      const auto frame = BuildNetFrame(body);
      WriteHost(frame);
    }
    lost = true;
  }
  if (!silent_ && !lost) {
    for (const Payload& a : answers) EmitAnswer(a);
  }
  // The n-th request is still answered; from then on nothing, heartbeats included.
  if (faults_.silent_after > 0 && requests_ >= faults_.silent_after) silent_ = true;
}

void SimTcpServer::EmitAnswer(const Payload& answer) {
  Payload body{kNetChannel};
  body.insert(body.end(), answer.begin(), answer.end());
  if (answer.size() >= 2 && answer[0] == +Cmd::kZWave) {
    // The controller's frames go out bare on channel 0x80.
    const size_t n = std::min<size_t>(answer[1], answer.size() - 2);
    body.assign({kNetChannelZWave});
    body.insert(body.end(), answer.begin() + 2, answer.begin() + 2 + long(n));
  }
  auto frame = BuildNetFrame(body);
  if (frame.empty()) return;
  ++answers_;
  // XOR with a nonzero value changes the last byte whatever it was, so the checksum is sure to be
  // wrong.
  if (answers_ == faults_.corrupt_checksum) frame.back() ^= 0x5A;
  ++answers_sent_;
  if (faults_.merge_answers > 0) {
    // The hold runs from the first answer of a batch; later ones do not prolong it.
    if (merged_count_ == 0) merged_since_ = Clock::now();
    merged_.insert(merged_.end(), frame.begin(), frame.end());
    if (++merged_count_ >= faults_.merge_answers) FlushMerged();
    return;
  }
  // A single answer takes the same way as a merged batch, so split_chunk works in both modes.
  merged_ = std::move(frame);
  merged_count_ = 1;
  FlushMerged();
}

void SimTcpServer::FlushMerged() {
  if (merged_.empty()) {
    merged_count_ = 0;
    return;
  }
  if (faults_.split_chunk > 0) {
    const size_t k = size_t(faults_.split_chunk);
    // Ten bytes with a chunk of 4 go out as 4, 4 and 2. The pause falls only between pieces, and
    // the whole server thread sleeps through it.
    for (size_t i = 0; i < merged_.size(); i += k) {
      const size_t n = std::min(k, merged_.size() - i);
      WriteHost(std::span<const uint8_t>(merged_.data() + i, n));
      if (i + n < merged_.size()) std::this_thread::sleep_for(timing_.split_gap);
    }
  } else {
    WriteHost(merged_);
  }
  merged_.clear();
  merged_count_ = 0;
}

}  // namespace rb482::sim
