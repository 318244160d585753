// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/hid_backend.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rb482 {

int FdHidBackend::ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) {
  if (handle < 0) return -1;
  pollfd p{handle, POLLIN, 0};
  const int r = ::poll(&p, 1, timeout_ms);
  if (r == 0) return 0;
  if (r < 0) return errno == EINTR ? 0 : -1;
  if ((p.revents & POLLIN) == 0) return -1;  // POLLERR / POLLHUP / POLLNVAL without data
  const ssize_t n = ::read(handle, buf.data(), buf.size());
  if (n > 0) return int(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return -1;  // end of file: the device went away
}

int FdHidBackend::WriteReport(int handle, std::span<const uint8_t> report) {
  if (handle < 0) return -1;
  ssize_t n;
  do {
    n = ::write(handle, report.data(), report.size());
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : int(n);
}

void FdHidBackend::Close(int handle) {
  if (handle >= 0) ::close(handle);
}

struct UdevHidBackend::Udev {
  udev* ctx = nullptr;
  udev_monitor* monitor = nullptr;
  bool watching = false;
};

UdevHidBackend::UdevHidBackend() : u_(std::make_unique<Udev>()) { u_->ctx = udev_new(); }

UdevHidBackend::~UdevHidBackend() {
  if (u_->monitor != nullptr) udev_monitor_unref(u_->monitor);
  if (u_->ctx != nullptr) udev_unref(u_->ctx);
}

namespace {

// HID_ID of the parent hid device reads "0003:00002010:00001031" (bus, vendor, product).
void ReadIdHint(udev_device* node, HidInterface& out) {
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(node, "hid", nullptr);
  if (hid == nullptr) return;
  const char* id = udev_device_get_property_value(hid, "HID_ID");
  unsigned bus = 0, vendor = 0, product = 0;
  if (id != nullptr && std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3) {
    out.hint_vendor = uint16_t(vendor);
    out.hint_product = uint16_t(product);
  }
}

}  // namespace

bool UdevHidBackend::Enumerate(std::vector<HidInterface>& out) {
  // One udev context serves the enumeration and the monitor: one thread at a time uses it.
  std::lock_guard lk(mu_);
  out.clear();
  if (u_->ctx == nullptr) return false;
  udev_enumerate* en = udev_enumerate_new(u_->ctx);
  if (en == nullptr) return false;
  bool ok =
      udev_enumerate_add_match_subsystem(en, "hidraw") >= 0 && udev_enumerate_scan_devices(en) >= 0;
  if (ok) {
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en)) {
      udev_device* d = udev_device_new_from_syspath(u_->ctx, udev_list_entry_get_name(entry));
      if (d == nullptr) continue;
      if (const char* node = udev_device_get_devnode(d)) {
        HidInterface i;
        i.path = node;
        ReadIdHint(d, i);
        out.push_back(std::move(i));
      }
      udev_device_unref(d);
    }
  }
  udev_enumerate_unref(en);
  return ok;
}

int UdevHidBackend::Open(const std::string& path) {
  // Non-blocking so a read after a spurious wake-up cannot hang the read thread.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

bool UdevHidBackend::ReadAttributes(int handle, HidAttributes& attr) {
  hidraw_devinfo info{};
  if (::ioctl(handle, HIDIOCGRAWINFO, &info) < 0) return false;
  attr.vendor = uint16_t(info.vendor);
  attr.product = uint16_t(info.product);
  return true;
}

bool UdevHidBackend::WatchHotPlug() {
  std::lock_guard lk(mu_);
  // Each connection attempt registers again until one succeeds: a failure once must not
  // keep the processor from ever being opened.
  if (u_->watching) return true;
  if (u_->ctx == nullptr) return false;
  // "udev" rather than "kernel" events: by then the rules (and the uaccess tag) have run.
  udev_monitor* m = udev_monitor_new_from_netlink(u_->ctx, "udev");
  if (m == nullptr) return false;
  if (udev_monitor_filter_add_match_subsystem_devtype(m, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(m) < 0) {
    udev_monitor_unref(m);
    return false;
  }
  const int fd = udev_monitor_get_fd(m);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  u_->monitor = m;
  u_->watching = true;
  return true;
}

int UdevHidBackend::HotPlugFd() const {
  std::lock_guard lk(mu_);
  return u_->monitor != nullptr ? udev_monitor_get_fd(u_->monitor) : -1;
}

bool UdevHidBackend::NextHotPlugEvent(HotPlugEvent& ev) {
  std::lock_guard lk(mu_);
  if (u_->monitor == nullptr) return false;
  for (;;) {
    udev_device* d = udev_monitor_receive_device(u_->monitor);
    if (d == nullptr) return false;
    const char* action = udev_device_get_action(d);
    const char* node = udev_device_get_devnode(d);
    bool keep = false;
    if (action != nullptr && node != nullptr) {
      if (std::strcmp(action, "add") == 0) {
        ev.action = HotPlugAction::kAdd;
        keep = true;
      } else if (std::strcmp(action, "remove") == 0) {
        ev.action = HotPlugAction::kRemove;
        keep = true;
      }
      if (keep) ev.path = node;
    }
    udev_device_unref(d);
    if (keep) return true;  // "change" / "bind" and the like are not arrivals or removals
  }
}

}  // namespace rb482
