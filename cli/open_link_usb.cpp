#include "cli/open_link_usb.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "core/link/usb_transport.h"

namespace rb482::cli {
namespace {

constexpr int kWatchPollMs = 100;

// Holds the transport and a watcher that follows removal (and a new arrival) while a verb
// runs; closing sends the disconnect notice.
class UsbLink : public Link {
 public:
  UsbLink(Device& dev, HidBackend& backend, std::unique_ptr<HidBackend> owned)
      : owned_(std::move(owned)), usb_(dev, backend) {}
  ~UsbLink() override { Close(); }

  bool Open(Device& dev, std::string& error) {
    dev.link.network_mode = false;
    if (usb_.ConnectUsb(nullptr)) {
      watcher_ = std::thread([this] {
        while (!stop_.load()) usb_.PollDeviceChanges(kWatchPollMs);
      });
      return true;
    }
    if (const auto problem = usb_.AccessProblem()) {
      error = "the processor is at " + problem->path + " but cannot be opened (" +
              std::strerror(problem->error) +
              "). Install the udev rule packaging/70-rb482.rules into udev's rules "
              "directory (sudo cmake --install on the build folder does), then apply it:\n"
              "  sudo udevadm control --reload-rules && "
              "sudo udevadm trigger --action=add --subsystem-match=hidraw";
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

std::unique_ptr<Link> OpenUsbLink(Device& dev, HidBackend& backend, std::string& error) {
  auto link = std::make_unique<UsbLink>(dev, backend, nullptr);
  if (!link->Open(dev, error)) return nullptr;
  return link;
}

std::unique_ptr<Link> OpenUsbLink(const Options& /*opt*/, Device& dev, std::string& error) {
  auto backend = std::make_unique<UdevHidBackend>();
  HidBackend& b = *backend;
  auto link = std::make_unique<UsbLink>(dev, b, std::move(backend));
  if (!link->Open(dev, error)) return nullptr;
  return link;
}

}  // namespace rb482::cli
