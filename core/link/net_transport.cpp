// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/net_transport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/link/commands.h"
#include "core/link/dispatcher.h"
#include "core/link/socket_io.h"
#include "core/model/debug_out.h"

namespace rb482 {

namespace {

constexpr size_t kHeartbeatLen = sizeof(kNetHeartbeat) - 1;
constexpr size_t kBusyLen = sizeof(kNetBusyNotice) - 1;

bool StartsWith(std::span<const uint8_t> bytes, const char* text, size_t len) {
  return bytes.size() >= len && std::memcmp(bytes.data(), text, len) == 0;
}

}  // namespace

std::vector<uint8_t> BuildNetFrame(std::span<const uint8_t> payload) {
  if (payload.size() > kNetMaxPayload) return {};
  std::vector<uint8_t> f;
  f.reserve(payload.size() + 3);
  f.push_back(kNetFrameStart);
  const uint8_t len = uint8_t(payload.size() + 1);
  f.push_back(len);
  uint8_t cs = 0xFF ^ len;
  for (uint8_t b : payload) {
    f.push_back(b);
    cs ^= b;
  }
  f.push_back(cs);
  return f;
}

// ---------------------------------------------------------------------------------------
// Receive buffer

void NetRxBuffer::HandleChunk(std::span<const uint8_t> chunk, NetRxEvents& ev) {
  if (chunk.size() >= kHeartbeatLen && chunk[0] == '$') {
    if (StartsWith(chunk, kNetHeartbeat, kHeartbeatLen)) {
      ev.OnHeartbeat();
      if (chunk.size() == kHeartbeatLen) return;
      chunk = chunk.subspan(kHeartbeatLen);
    }
  } else if (chunk.size() >= kBusyLen && chunk[0] == 'I' &&
             StartsWith(chunk, kNetBusyNotice, kBusyLen)) {
    ev.OnBusy();
    return;
  }
  // A socket read never delivers more than the buffer holds; other callers may, so the
  // data is taken in buffer-sized pieces under the same overflow rule.
  while (!chunk.empty()) {
    const size_t take = std::min(chunk.size(), kNetRxBufferSize);
    if (fill_ + take > kNetRxBufferSize) fill_ = 0;  // unconsumed bytes are dropped
    std::copy_n(chunk.begin(), take, buf_.begin() + long(fill_));
    fill_ += take;
    chunk = chunk.subspan(take);
    ev.OnData();
    ProcessRxBuf(ev);
  }
}

void NetRxBuffer::ProcessRxBuf(NetRxEvents& ev) {
  int frames = 0;
  auto consume = [&](size_t n) {
    std::copy(buf_.begin() + long(n), buf_.begin() + long(fill_), buf_.begin());
    fill_ -= n;
  };
  while (fill_ > 0) {
    const std::span<const uint8_t> have(buf_.data(), fill_);
    if (buf_[0] != kNetFrameStart) {
      // Not a frame start. TCP may glue a heartbeat behind a frame, or deliver bytes of a
      // broken frame: answer the heartbeat and skip to the next start byte, so that one
      // stray byte cannot hold up every later answer until the buffer overflows.
      if (StartsWith(have, kNetHeartbeat, kHeartbeatLen)) {
        ev.OnHeartbeat();
        consume(kHeartbeatLen);
        continue;
      }
      if (fill_ < kHeartbeatLen && std::memcmp(buf_.data(), kNetHeartbeat, fill_) == 0) {
        return;  // the rest of a heartbeat is still on its way
      }
      size_t next = 1;
      while (next < fill_ && buf_[next] != kNetFrameStart) ++next;
      consume(next);
      continue;
    }
    if (fill_ < 2) return;
    const uint8_t len = buf_[1];
    const size_t total = size_t(len) + 2;  // start, length, payload, checksum
    if (fill_ < total) return;             // the frame stays in progress
    bool ok = false;
    if (len >= 1) {
      uint8_t cs = 0xFF;
      for (size_t i = 1; i < total - 1; ++i) cs ^= buf_[i];
      ok = cs == buf_[total - 1];
    }
    if (ok) {
      ev.OnFrame(std::span<const uint8_t>(buf_.data() + 2, size_t(len) - 1), len);
      ++frames;
    } else {
      DebugOut("ProcessRxBuf Checksum error\n ");
    }
    consume(total);
  }
  if (frames >= 2) ev.OnSeveralFrames();
}

// ---------------------------------------------------------------------------------------
// Transport

NetTransport::NetTransport(Device& dev, NetTiming timing) : dev_(dev), timing_(timing) {}

NetTransport::~NetTransport() { NetDisconnect(false); }

int64_t NetTransport::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void NetTransport::MarkAlive() {
  last_alive_ms_ = NowMs();
  // A silence counts only while it lasts: data resets the count, so earlier short gaps
  // never shorten a later one.
  missed_ = 0;
}

NetConnectResult OpenNetSocket(const std::string& address, uint16_t port,
                               std::chrono::milliseconds timeout, int& fd) {
  fd = -1;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (const int err = ResolveIpv4(address, timeout, sa.sin_addr); err != 0) {
    DebugOut("NetConnect: cannot resolve %s\n", address.c_str());
    return {NetConnectOutcome::kLookupFailed, err};
  }
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) {
    DebugOut("Socket() error:%d", errno);
    return {NetConnectOutcome::kNoSocket, errno};
  }
  if (const int err = ConnectWithTimeout(s, sa, timeout); err != 0) {
    ::close(s);
    return {NetConnectOutcome::kConnectFailed, err};
  }
  const int flags = ::fcntl(s, F_GETFL);
  ::fcntl(s, F_SETFL, flags & ~O_NONBLOCK);
  const int one = 1;
  // Every frame is a small stop-and-wait exchange: never let Nagle hold one back.
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fd = s;
  return {NetConnectOutcome::kConnected, 0};
}

void NetTransport::PrepareLink() {
  // A previous link is closed and its threads are gone before anything is reused.
  NetDisconnect(false);
  {
    std::lock_guard lk(queue_mu_);
    queue_.clear();
  }
  missed_ = 0;
  awaiting_ = false;
  sync_timeouts_ = 0;
  rx_ = NetRxBuffer{};
  dev_.link.ack.Reset();
}

NetConnectResult NetTransport::NetConnect(const std::string& address, uint16_t port) {
  PrepareLink();
  int s = -1;
  const NetConnectResult r = OpenNetSocket(address, port, timing_.connect_timeout, s);
  if (!r.Connected()) return r;
  StartLink(s);
  return r;
}

NetConnectResult NetTransport::NetAdopt(int fd) {
  if (fd < 0) return {NetConnectOutcome::kNoSocket, EBADF};
  PrepareLink();
  StartLink(fd);
  return {NetConnectOutcome::kConnected, 0};
}

void NetTransport::StartLink(int s) {
  {
    std::lock_guard lk(socket_mu_);
    fd_ = s;
  }
  stop_.Reset();
  MarkAlive();
  closing_on_request_ = false;
  dev_.link.connected = true;
  std::lock_guard lk(threads_mu_);
  recv_thread_ = std::thread([this] { RecvThreadProc(); });
  write_thread_ = std::thread([this] { NetWriteThreadProc(); });
  timeout_thread_ = std::thread([this] { NetTimeoutThreadProc(); });
}

bool NetTransport::Teardown() {
  if (!dev_.link.connected.exchange(false)) return false;
  stop_.Stop();
  {
    std::lock_guard lk(queue_mu_);
    queue_.clear();
  }
  queue_cv_.notify_all();
  {
    std::lock_guard lk(dev_.model_mutex);
    dev_.status.fill(0);
  }
  {
    // Shut down, not close: the receive thread wakes up, and the descriptor number cannot
    // be reused while a thread may still name it. It is closed once the threads are joined.
    std::lock_guard lk(socket_mu_);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }
  missed_ = 0;
  // Whoever waits for an answer now waits for nothing.
  dev_.link.AbortWaits();
  return true;
}

void NetTransport::JoinThreads() {
  std::lock_guard lk(threads_mu_);
  const auto self = std::this_thread::get_id();
  bool all = true;
  for (std::thread* t : {&recv_thread_, &write_thread_, &timeout_thread_}) {
    if (!t->joinable()) continue;
    if (t->get_id() == self) {
      all = false;
      continue;
    }
    t->join();
  }
  if (all) {
    std::lock_guard slk(socket_mu_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
}

void NetTransport::NetDisconnect(bool send_notice) {
  closing_on_request_ = true;
  const auto self = std::this_thread::get_id();
  bool on_link_thread;
  {
    std::lock_guard lk(threads_mu_);
    on_link_thread = self == recv_thread_.get_id() || self == write_thread_.get_id() ||
                     self == timeout_thread_.get_id();
  }
  if (send_notice && dev_.link.connected) {
    // What is still queued goes out first, then the notice is the last command.
    const auto deadline = std::chrono::steady_clock::now() + timing_.ack_timeout;
    std::unique_lock lk(queue_mu_);
    queue_cv_.wait_until(lk, deadline,
                         [&] { return (queue_.empty() && !awaiting_) || stop_.Stopped(); });
    lk.unlock();
    const uint8_t notice[] = {kNetChannel, +Cmd::kDisconnect};
    NetSendSync(notice);
  }
  Teardown();
  // A link thread that gives up the link must not wait for itself or for its siblings
  // (one of them may be waiting for the view); the owner joins them.
  if (!on_link_thread) JoinThreads();
}

bool NetTransport::WriteSocket(std::span<const uint8_t> bytes) {
  std::lock_guard lk(socket_mu_);
  return SendAll(fd_, bytes);
}

int NetTransport::NetSendSync(std::span<const uint8_t> payload) {
  if (!dev_.link.connected) return 0;
  if (!dev_.link.ack.Wait(timing_.ack_timeout)) {
    DebugOut("NetSendSync WaitObject Time Out \r\n ");
    ++sync_timeouts_;
  }
  if (!dev_.link.connected) return 0;
  const auto frame = BuildNetFrame(payload);
  if (frame.empty()) return 0;
  std::lock_guard lk(dev_.link.lock);
  // Counted before the bytes go out: the answer may arrive before the write returns.
  dev_.link.NoteCommandWritten(payload.subspan(payload.empty() ? 0 : 1));
  WriteSocket(frame);
  DebugDump("Write:", payload);
  return 0;
}

int NetTransport::NetSendFrame(std::span<const uint8_t> payload) {
  if (!dev_.link.connected) return 0;
  const auto frame = BuildNetFrame(payload);
  if (!frame.empty()) WriteSocket(frame);
  return 0;
}

void NetTransport::NetQueueWrite(std::span<const uint8_t> payload) {
  if (payload.empty() || payload.size() > kNetMaxPayload || !dev_.link.connected) return;
  QueueEntry e;
  std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 5), e.key.begin());
  e.payload.assign(payload.begin(), payload.end());
  {
    std::lock_guard lk(queue_mu_);
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const QueueEntry& q) { return q.key == e.key; });
    // Tunnel frames are messages, not values of a target: one never replaces another.
    if (it != queue_.end() && dev_.link.coalescing.load() &&
        (payload.empty() || payload[0] != kNetChannelZWave)) {
      it->payload = std::move(e.payload);  // keeps its place in the queue
    } else {
      queue_.push_back(std::move(e));
    }
  }
  queue_cv_.notify_all();
}

bool NetTransport::WaitDrained(std::chrono::milliseconds limit) {
  std::unique_lock lk(queue_mu_);
  return queue_cv_.wait_for(lk, limit,
                            [&] {
                              return (queue_.empty() && !awaiting_) || stop_.Stopped() ||
                                     !dev_.link.connected.load();
                            }) &&
         queue_.empty() && !awaiting_;
}

size_t NetTransport::Pending() const {
  std::lock_guard lk(queue_mu_);
  return queue_.size() + (awaiting_ ? 1 : 0);
}

size_t NetTransport::QueueSize() const {
  std::lock_guard lk(queue_mu_);
  return queue_.size();
}

void NetTransport::RecvThreadProc() {
  dev_.link.read_thread_end = false;
  int fd;
  {
    std::lock_guard lk(socket_mu_);
    fd = fd_;
  }
  std::array<uint8_t, kNetRxBufferSize> chunk;
  while (dev_.link.connected && !stop_.Stopped()) {
    const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      DebugOut("NetRecv Error \n");
      dev_.link.status_polling = false;
      dev_.link.read_thread_end = true;
      dev_.link.ack.Set();
      break;
    }
    rx_.HandleChunk(std::span<const uint8_t>(chunk.data(), size_t(n)), *this);
  }
  // A no-op when the link was closed on request or for silence; otherwise the peer closed
  // it, and the view hears of it.
  if (Teardown() && !closing_on_request_ && dev_.view != nullptr)
    dev_.view->Post(kMsgNetClosed, 0, 0);
  DebugOut("End thread: RecvThreadProc \n");
}

void NetTransport::OnHeartbeat() {
  WriteSocket(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kNetHeartbeat), kHeartbeatLen));
  MarkAlive();
}

void NetTransport::OnBusy() {
  if (dev_.view != nullptr) dev_.view->Post(kMsgPeerBusy, 0, 0);
}

void NetTransport::OnFrame(std::span<const uint8_t> payload, size_t length) {
  MarkAlive();
  DebugDump("Read:", payload);
  const bool answered = DispatchPayload(dev_, payload, length);
  // Only the answer to the frame written lets the next one go; a stray frame does not. A
  // tunnel frame is answered by the plug controller, on its own channel.
  const bool zwave = !payload.empty() && payload[0] == kNetChannelZWave;
  {
    std::lock_guard lk(queue_mu_);
    if (!answered && !(zwave && awaiting_tunnel_)) return;
    awaiting_ = false;
  }
  queue_cv_.notify_all();
}

void NetTransport::OnSeveralFrames() { missed_ = 0; }

void NetTransport::OnData() { MarkAlive(); }

void NetTransport::NetWriteThreadProc() {
  const auto answer_wait = timing_.writer_step * timing_.writer_max_steps;
  while (!stop_.Stopped()) {
    QueueEntry e;
    {
      std::unique_lock lk(queue_mu_);
      // One frame per answer: wait for the answer to the last one, 2 s at most. An answer
      // that did not come in that time is given up, so it delays only the next frame.
      if (awaiting_) {
        queue_cv_.wait_for(lk, answer_wait, [&] { return !awaiting_ || stop_.Stopped(); });
        awaiting_ = false;
        queue_cv_.notify_all();  // a waiter for the queue to drain looks again
      }
      if (stop_.Stopped()) break;
      if (queue_.empty()) {
        // Nothing to write: sleep until a frame is queued or the link goes (both notify).
        queue_cv_.wait(lk, [&] { return !queue_.empty() || stop_.Stopped(); });
        continue;
      }
      e = std::move(queue_.front());
      queue_.erase(queue_.begin());
      awaiting_ = true;
      awaiting_tunnel_ = !e.payload.empty() && e.payload[0] == kNetChannelZWave;
    }
    const auto frame = BuildNetFrame(e.payload);
    // Counted before the bytes go out: the answer may arrive before the write returns. The
    // tunnel's frames are no commands of the processor's.
    if (!awaiting_tunnel_)
      dev_.link.NoteCommandWritten(std::span<const uint8_t>(e.payload).subspan(1));
    WriteSocket(frame);
    DebugDump("Write:", e.payload);
  }
  DebugOut("End thread: NetWriteThreadProc \n");
}

void NetTransport::NetTimeoutThreadProc() {
  // A check falls every check period, and one counts only once the link has been silent
  // longer than the silence limit. The last-alive tick only moves forward, so the checks up
  // to the moment that limit can first be passed would count nothing: the thread sleeps
  // through them instead of waking ten times a second on a healthy link.
  const int64_t period = std::max<int64_t>(timing_.check_period.count(), 1);
  int64_t next = NowMs() + period;
  for (;;) {
    const int64_t quiet_until = last_alive_ms_.load() + timing_.silence.count();
    if (next <= quiet_until) next += ((quiet_until - next) / period + 1) * period;
    if (!stop_.Sleep(std::chrono::milliseconds(std::max<int64_t>(next - NowMs(), 0)))) break;
    next += period;
    if (NowMs() - last_alive_ms_ <= timing_.silence.count()) continue;
    if (++missed_ > timing_.max_missed) {
      if (Teardown()) {
        DebugOut("NetTimeoutThreadProc: no data, link dropped\n");
        if (dev_.view != nullptr) dev_.view->Post(kMsgNetSilence, 0, 0);
      }
      break;
    }
  }
  DebugOut("End thread: NetTimeoutThreadProc \n");
}

}  // namespace rb482
