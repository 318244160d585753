#include "ui/app/device_links.h"

namespace rb482 {

namespace {
std::unique_ptr<HidBackend> OrSystem(std::unique_ptr<HidBackend> hid) {
  if (hid) return hid;
  return std::make_unique<UdevHidBackend>();
}
}  // namespace

DeviceLinks::DeviceLinks(Device& dev, std::unique_ptr<HidBackend> hid, NetTiming net_timing,
                         SyncTiming sync_timing)
    : dev_(dev),
      workers_(dev, sync_timing),
      hid_(OrSystem(std::move(hid))),
      usb_(dev, *hid_),
      net_(dev, net_timing) {
  InstallReadBackHook(dev_, workers_);
  usb_.SetNetConnect([this] {
    std::string address;
    uint16_t port;
    {
      std::lock_guard lk(target_mu_);
      address = net_address_;
      port = net_port_;
    }
    return !address.empty() && NetConnect(address, port).Connected();
  });
}

DeviceLinks::~DeviceLinks() { Shutdown(); }

void DeviceLinks::SetNetTarget(const std::string& address, uint16_t port) {
  std::lock_guard lk(target_mu_);
  net_address_ = address;
  net_port_ = port;
}

bool DeviceLinks::ConnectUsb(ViewSink* view) { return usb_.ConnectUsb(view); }

NetConnectResult DeviceLinks::NetConnect(const std::string& address, uint16_t port) {
  if (dev_.link.connected.load() && !dev_.link.network_mode.load()) usb_.DisconnectUsb(false);
  SetNetTarget(address, port);
  dev_.link.network_mode.store(true);
  dev_.link.transport.store(&net_);
  return net_.NetConnect(address, port);
}

void DeviceLinks::NetDisconnect(bool notify) { net_.NetDisconnect(notify); }

void DeviceLinks::Disconnect(bool notify) {
  if (dev_.link.network_mode.load()) {
    net_.NetDisconnect(notify);
  } else {
    usb_.DisconnectUsb(notify);
  }
}

DeviceChangeResult DeviceLinks::OnDeviceChange(intptr_t wparam, intptr_t lparam) {
  return usb_.OnDeviceChange(wparam, lparam);
}

void DeviceLinks::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  net_.NetDisconnect(false);
  usb_.DisconnectUsb(false);
  workers_.Stop();
  UninstallReadBackHook(dev_);
}

}  // namespace rb482
