// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_hid.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rb482::sim {

// Offers HID devices made of socket pairs, so that host code can enumerate, open, read and write
// them and receive hot-plug events without hardware. Plug keeps the host end, of which Open hands
// out duplicates, and returns the device end, on which a VirtualHidFrontEnd thread receives
// reports, passes them to the simulator and sends the answers back. Hot-plug events wait in a
// queue, with an eventfd to make them pollable. The backend's lists and fault switches are guarded
// by its mutex.
VirtualHidBackend::VirtualHidBackend() { event_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

// Also closes the device ends returned by Plug, so a front end using one must be destroyed before
// the backend.
VirtualHidBackend::~VirtualHidBackend() {
  for (auto& [h, path] : handles_) ::close(h);
  for (Present& p : present_) {
    ::close(p.host_fd);
    ::close(p.device_fd);
  }
  for (int fd : retired_) ::close(fd);
  if (event_fd_ >= 0) ::close(event_fd_);
}

// The caller holds mu_, and the pointer is good only until present_ changes. If two devices share
// a path, the first one plugged is found.
VirtualHidBackend::Present* VirtualHidBackend::FindLocked(const std::string& path) {
  for (Present& p : present_)
    if (p.device.path == path) return &p;
  return nullptr;
}

void VirtualHidBackend::QueueLocked(HotPlugAction action, const std::string& path) {
  events_.push_back(HotPlugEvent{action, path});
  const uint64_t one = 1;
  if (event_fd_ >= 0 && ::write(event_fd_, &one, sizeof one) < 0) {
    // The counter cannot overflow with the few events a test makes; nothing to do.
  }
}

int VirtualHidBackend::Plug(const VirtualHidDevice& device, bool announce) {
  int sv[2];
  // SOCK_SEQPACKET keeps message borders: one send arrives as one recv, so a report is never
  // joined to the next.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) < 0) return -1;
  std::lock_guard lk(mu_);
  present_.push_back(Present{device, sv[0], sv[1], false});
  if (announce) QueueLocked(HotPlugAction::kAdd, device.path);
  // The caller may use this descriptor but must not close it; the backend does so in its
  // destructor, even after Unplug.
  return sv[1];
}

void VirtualHidBackend::Unplug(const std::string& path, bool announce) {
  std::lock_guard lk(mu_);
  for (auto it = present_.begin(); it != present_.end(); ++it) {
    if (it->device.path != path) continue;
    // Shutting the device end makes every duplicate of the host end read end-of-file. The
    // descriptor itself stays open: a front end may still be polling it.
    ::shutdown(it->device_fd, SHUT_RDWR);
    retired_.push_back(it->device_fd);
    ::close(it->host_fd);
    present_.erase(it);
    break;
  }
  // Announced even if no device has this path. Handles still open on the device stay in handles_
  // until Close.
  if (announce) QueueLocked(HotPlugAction::kRemove, path);
}

void VirtualHidBackend::Announce(HotPlugAction action, const std::string& path) {
  std::lock_guard lk(mu_);
  QueueLocked(action, path);
}

void VirtualHidBackend::FailReads(const std::string& path) {
  std::lock_guard lk(mu_);
  // An unknown path is ignored. The mark belongs to the plugged device, so plugging it in again
  // starts without it.
  if (Present* p = FindLocked(path)) p->fail_reads = true;
}

void VirtualHidBackend::SetEnumerateFails(bool fails) {
  std::lock_guard lk(mu_);
  enumerate_fails_ = fails;
}

void VirtualHidBackend::SetWatchFails(bool fails) {
  std::lock_guard lk(mu_);
  watch_fails_ = fails;
}

std::vector<std::string> VirtualHidBackend::Calls() const {
  std::lock_guard lk(mu_);
  return calls_;
}

size_t VirtualHidBackend::OpenHandles() const {
  std::lock_guard lk(mu_);
  return handles_.size();
}

bool VirtualHidBackend::Enumerate(std::vector<HidInterface>& out) {
  std::lock_guard lk(mu_);
  out.clear();
  if (enumerate_fails_) return false;
  for (const Present& p : present_)
    out.push_back(HidInterface{p.device.path, p.device.vendor, p.device.product});
  return true;
}

// The attempt is recorded before any test, so Calls() shows failed opens too. Errors come back
// negated: an open_error of 13 returns -13.
int VirtualHidBackend::Open(const std::string& path) {
  std::lock_guard lk(mu_);
  calls_.push_back("open " + path);
  Present* p = FindLocked(path);
  if (p == nullptr) return -ENOENT;
  if (p->device.open_error != 0) return -p->device.open_error;
  // Each handle is its own duplicate, so closing one leaves the device and other handles open. The
  // descriptor number serves as the key in handles_.
  const int h = ::fcntl(p->host_fd, F_DUPFD_CLOEXEC, 0);
  if (h < 0) return -errno;
  handles_[h] = path;
  return h;
}

bool VirtualHidBackend::ReadAttributes(int handle, HidAttributes& attr) {
  std::lock_guard lk(mu_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return false;
  calls_.push_back("attributes " + it->second);
  // The device is looked up by path at each call, so this fails once it is unplugged, though the
  // handle is still known.
  Present* p = FindLocked(it->second);
  if (p == nullptr || p->device.attributes_fail) return false;
  attr.vendor = p->device.vendor;
  attr.product = p->device.product;
  return true;
}

// The lock covers only the checks and is released before the base class reads, so a read that
// waits cannot hold up Unplug or Plug. FailReads therefore acts from the next call on, not on a
// read under way.
int VirtualHidBackend::ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) {
  {
    std::lock_guard lk(mu_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return -1;
    Present* p = FindLocked(it->second);
    if (p != nullptr && p->fail_reads) return -1;
  }
  return FdHidBackend::ReadReport(handle, buf, timeout_ms);
}

int VirtualHidBackend::WriteReport(int handle, std::span<const uint8_t> report) {
  // A socket: no SIGPIPE when the device end has gone, just a failed write.
  ssize_t n;
  do {
    n = ::send(handle, report.data(), report.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : int(n);
}

// An unknown handle is ignored. Entry and descriptor go under one lock; otherwise an Open on
// another thread could be given the same number while the old entry was still being removed.
void VirtualHidBackend::Close(int handle) {
  std::lock_guard lk(mu_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  calls_.push_back("close " + it->second);
  handles_.erase(it);
  ::close(handle);
}

// Events queued before this call are kept and can be fetched afterwards.
bool VirtualHidBackend::WatchHotPlug() {
  std::lock_guard lk(mu_);
  if (watch_fails_ || event_fd_ < 0) return false;
  watching_ = true;
  return true;
}

int VirtualHidBackend::HotPlugFd() const {
  std::lock_guard lk(mu_);
  return watching_ ? event_fd_ : -1;
}

bool VirtualHidBackend::NextHotPlugEvent(HotPlugEvent& ev) {
  std::lock_guard lk(mu_);
  if (!watching_ || events_.empty()) return false;
  ev = events_.front();
  events_.pop_front();
  // The eventfd is drained only with the last event, so it stays readable while others wait. Two
  // queued events make the counter 2; the first call leaves it so, the second reads it back to 0.
  if (events_.empty()) {
    uint64_t count;
    if (::read(event_fd_, &count, sizeof count) < 0) {
      // Already drained.
    }
  }
  return true;
}

VirtualHidFrontEnd::VirtualHidFrontEnd(ProcessorSim& sim, int device_fd, SimFaults faults)
    : sim_(sim), fd_(device_fd), faults_(faults) {
  // Started in the body, when all members are initialized, because Serve uses them at once.
  thread_ = std::thread([this] { Serve(); });
}

// Serve notices the stop within one 10 ms tick. The descriptor is not closed here.
VirtualHidFrontEnd::~VirtualHidFrontEnd() {
  stop_.Stop();
  thread_.join();
}

std::vector<std::vector<uint8_t>> VirtualHidFrontEnd::Reports() const {
  std::lock_guard lk(mu_);
  return reports_;
}

// Reports have a fixed size: a short answer is followed by zeros, a long one is cut at
// kMaxPayload. A failed send sets gone_, which ends Serve.
void VirtualHidFrontEnd::SendAnswer(const Payload& answer) {
  std::array<uint8_t, kUsbReportSize> report{};
  report[0] = kUsbReportId;
  std::copy_n(answer.begin(), std::min(answer.size(), kMaxPayload), report.begin() + 1);
  if (::send(fd_, report.data(), report.size(), MSG_NOSIGNAL) < 0) gone_.store(true);
}

void VirtualHidFrontEnd::Serve() {
  constexpr int kTickMs = 10;  // how soon stop_ and due answers are noticed
  bool silent = false;
  while (!stop_.Stopped() && !gone_.load()) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, kTickMs);
    if (r > 0) {
      std::array<uint8_t, kUsbReportSize> buf{};
      const ssize_t n = ::recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
      // A result of 0 is the end-of-file that Unplug causes by shutting the socket down. EAGAIN
      // and EINTR only mean that nothing was read this time.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        gone_.store(true);
        break;
      }
      if (n > 0) {
        {
          std::lock_guard lk(mu_);
          reports_.emplace_back(buf.begin(), buf.begin() + n);
        }
        // Bytes 1 .. 60 carry the payload, padded with zeros as on the wire.
        const auto answers =
            sim_.Handle(std::span<const uint8_t>(buf.data() + 1, kUsbReportSize - 1));
        const int request = sim_.RequestCount();
        // With silent_after at 3, request 3 is still answered and request 4 is not. Of the faults,
        // only this one and drop_answer have an effect here.
        if (faults_.silent_after > 0 && request > faults_.silent_after) silent = true;
        if (!silent && request != faults_.drop_answer)
          for (const Payload& a : answers) SendAnswer(a);
      }
    }
    // Runs each tick, with or without a report, so a learned key goes out unasked. When silent,
    // due answers are still taken and thereby discarded.
    for (const Payload& a : sim_.TakeDueAnswers(SimClock::now()))
      if (!silent) SendAnswer(a);
  }
}

}  // namespace rb482::sim
