// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/open_link_usb.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "core/link/usb_probe.h"
#include "core/link/usb_transport.h"

namespace rb482::cli {
namespace {

// Opens the processor over USB and keeps a background thread polling for device changes while the
// link exists. OpenUsbLink with options lists the processors, settles on one and hands the backend
// to a UsbLink, whose Open connects and starts the watcher. Close stops the watcher before it
// disconnects. The stop flag is looked at only between polls, so Close waits for the poll in
// progress.
constexpr int kWatchPollMs = 100;

// Holds the transport and a watcher that follows removal (and a new arrival) while a verb
// runs; closing sends the disconnect notice.
class UsbLink : public Link {
 public:
  // The transport works through backend; owned may be null, and then the caller must keep the
  // backend alive longer than the link.
  UsbLink(Device& dev, HidBackend& backend, std::unique_ptr<HidBackend> owned)
      : owned_(std::move(owned)), usb_(dev, backend) {}
  ~UsbLink() override { Close(); }

  bool Open(Device& dev, std::string& error) {
    dev.link.network_mode = false;
    // The watcher starts only after a successful connection, so after a failed Open there is no
    // thread to join.
    if (usb_.ConnectUsb(nullptr)) {
      watcher_ = std::thread([this] {
        while (!stop_.load()) usb_.PollDeviceChanges(kWatchPollMs);
      });
      return true;
    }
    if (const auto problem = usb_.AccessProblem()) {
      error = "the processor is at " + problem->path + " but cannot be opened (" +
              std::strerror(problem->error) + "): " + UdevRuleFix();
    } else if (usb_.HotPlugFd() < 0) {
      // The connection attempt stops before looking for devices when it cannot follow them.
      error = "cannot watch USB devices come and go (no udev monitor), so USB was not opened";
    } else {
      error = "no processor found on USB (vendor 2010, product 1031)";
    }
    return false;
  }

  void Close() override {
    stop_.store(true);
    // Joined before the disconnect, so the watcher cannot poll a transport that is being closed.
    // It also has to end before watcher_ is destroyed, as destroying a joinable thread terminates
    // the program.
    if (watcher_.joinable()) watcher_.join();
    usb_.DisconnectUsb(true);
  }

 private:
  std::unique_ptr<HidBackend> owned_;  // declared first: the transport goes before it
  UsbTransport usb_;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace

std::string UdevRuleFix() {
  return "install the udev rule packaging/70-rb482.rules into udev's rules directory (sudo "
         "cmake --install on the build folder does), then apply it with: sudo udevadm control "
         "--reload-rules && sudo udevadm trigger --action=add --subsystem-match=hidraw";
}

std::unique_ptr<Link> OpenUsbLink(Device& dev, HidBackend& backend, std::string& error) {
  auto link = std::make_unique<UsbLink>(dev, backend, nullptr);
  if (!link->Open(dev, error)) return nullptr;
  return link;
}

// The system's backend seen through the one processor picked.
class PickedBackend : public SinglePathBackend {
 public:
  // The base takes its reference before inner is moved. The move changes only the owner, not the
  // address of the backend, so the reference stays valid.
  PickedBackend(std::unique_ptr<HidBackend> inner, const std::string& path)
      : SinglePathBackend(*inner, path), inner_(std::move(inner)) {}

 private:
  std::unique_ptr<HidBackend> inner_;
};

// "/dev/hidraw3" or "hidraw3".
bool SamePath(const std::string& path, const std::string& given) {
  return path == given || path == "/dev/" + given;
}

std::unique_ptr<Link> OpenUsbLink(const Options& opt, Device& dev, std::string& error) {
  std::unique_ptr<HidBackend> backend = std::make_unique<UdevHidBackend>();
  const std::vector<UsbProcessor> found = FindUsbProcessors(*backend);
  std::string list;
  for (const UsbProcessor& p : found) list += (list.empty() ? "" : ", ") + p.path;
  if (!opt.device.empty()) {
    const UsbProcessor* pick = nullptr;
    for (const UsbProcessor& p : found) {
      if (SamePath(p.path, opt.device)) pick = &p;
    }
    if (pick == nullptr) {
      error = "no processor at " + opt.device +
              (found.empty() ? " (none found on USB)" : " (processors on USB: " + list + ")");
      return nullptr;
    }
    // The wrapper takes over the old backend and limits it to the chosen path, so the connection
    // cannot end up on another processor.
    backend = std::make_unique<PickedBackend>(std::move(backend), pick->path);
  } else if (found.size() > 1) {
    error = "several processors on USB (" + list + "): pick one with --device PATH";
    return nullptr;
  }
  // The reference survives the move below, because the link takes over the same object.
  HidBackend& b = *backend;
  auto link = std::make_unique<UsbLink>(dev, b, std::move(backend));
  if (!link->Open(dev, error)) return nullptr;
  return link;
}

}  // namespace rb482::cli
