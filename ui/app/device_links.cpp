// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/device_links.h"

#include "core/catalogue/block_check.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"

namespace rb482 {

namespace {
// A backend that was passed in wins; only null leads to the udev one, so the result is never null
// and usb_ can hold a reference to it.
std::unique_ptr<HidBackend> OrSystem(std::unique_ptr<HidBackend> hid) {
  if (hid) return hid;
  return std::make_unique<UdevHidBackend>();
}
}  // namespace

// Members are built in the order the class declares them, not the order written here: usb_ takes a
// reference to *hid_, so hid_ has to stay declared before it.
DeviceLinks::DeviceLinks(Device& dev, std::unique_ptr<HidBackend> hid, NetTiming net_timing,
                         SyncTiming sync_timing, PlugTiming plug_timing)
    : dev_(dev),
      workers_(dev, sync_timing),
      plugs_(dev, plug_timing),
      hid_(OrSystem(std::move(hid))),
      usb_(dev, *hid_),
      net_(dev, net_timing) {
  InstallReadBackHook(dev_, workers_);
  InstallZWaveHook(dev_);
  InstallModeBodyCheck(dev_);
  usb_.SetNetConnect([this] {
    std::string address;
    uint16_t port;
    {
      // The target is copied out and target_mu_ released before connecting, because
      // ConnectNetLocked calls SetNetTarget, which locks the same mutex.
      std::lock_guard lk(target_mu_);
      address = net_address_;
      port = net_port_;
    }
    if (address.empty()) return false;
    // Timer 1 or an arrival never starts a connect beside one already under way (the
    // network dialog's), nor replaces a link that came up meanwhile.
    std::unique_lock cl(connect_mu_, std::try_to_lock);
    // The connected flag is read only once connect_mu_ is held, so a connect that has just
    // finished on another thread is seen here.
    if (!cl.owns_lock() || dev_.link.connected.load()) return false;
    return ConnectNetLocked(address, port).Connected();
  });
}

DeviceLinks::~DeviceLinks() { Shutdown(); }

void DeviceLinks::SetNetTarget(const std::string& address, uint16_t port) {
  std::lock_guard lk(target_mu_);
  net_address_ = address;
  net_port_ = port;
}

// The plugs are read once per connection: a new link may lead to another processor.
bool DeviceLinks::ConnectUsb(ViewSink* view) {
  // With a link already up the plug data still belongs to that processor and is kept.
  if (!dev_.link.connected.load()) dev_.plug.data_valid = false;
  return usb_.ConnectUsb(view);
}

NetConnectResult DeviceLinks::NetConnect(const std::string& address, uint16_t port) {
  std::lock_guard cl(connect_mu_);
  return ConnectNetLocked(address, port);
}

// The caller holds connect_mu_. The network flag, the transport and the target are set before the
// attempt, and nothing here takes them back when it fails.
NetConnectResult DeviceLinks::ConnectNetLocked(const std::string& address, uint16_t port) {
  dev_.plug.data_valid = false;
  // Connected without the network flag means a USB link. It goes down before the flag changes,
  // since Disconnect chooses the transport by that flag.
  if (dev_.link.connected.load() && !dev_.link.network_mode.load()) usb_.DisconnectUsb(false);
  SetNetTarget(address, port);
  dev_.link.network_mode.store(true);
  dev_.link.transport.store(&net_);
  return net_.NetConnect(address, port);
}

// The same switch to the network as ConnectNetLocked, but for a descriptor that is handed in: the
// address and port are only remembered as the target, not dialled.
NetConnectResult DeviceLinks::NetAdopt(const std::string& address, uint16_t port, int fd) {
  std::lock_guard cl(connect_mu_);
  dev_.plug.data_valid = false;
  if (dev_.link.connected.load() && !dev_.link.network_mode.load()) usb_.DisconnectUsb(false);
  SetNetTarget(address, port);
  dev_.link.network_mode.store(true);
  dev_.link.transport.store(&net_);
  return net_.NetAdopt(fd);
}

bool DeviceLinks::NetTarget(std::string& address, uint16_t& port) const {
  std::lock_guard lk(target_mu_);
  // With no target stored the output arguments keep their old values.
  if (net_address_.empty()) return false;
  address = net_address_;
  port = net_port_;
  return true;
}

bool DeviceLinks::StartPlugReset() {
  if (!dev_.link.connected.load()) return false;
  plugs_.StartPlugReset();
  return true;
}

bool DeviceLinks::StartPlugRead() {
  if (!dev_.link.connected.load()) return false;
  plugs_.StartPlugRead();
  return true;
}

bool DeviceLinks::StartScene(int scene) {
  // Scenes run from 0 to kSceneCount - 1; anything else is refused before the plug workers see it.
  if (!dev_.link.connected.load() || scene < 0 || scene >= kSceneCount) return false;
  plugs_.StartScene(scene);
  return true;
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

// Runs once, whether called directly or from the destructor. Both transports are closed whatever
// the mode flag says, then the workers are stopped, and the hooks go last so that they stay
// installed as long as a worker may run.
void DeviceLinks::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  net_.NetDisconnect(false);
  usb_.DisconnectUsb(false);
  workers_.Stop();
  plugs_.Stop();
  UninstallReadBackHook(dev_);
  UninstallZWaveHook(dev_);
}

}  // namespace rb482
