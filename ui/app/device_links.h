// SPDX-License-Identifier: GPL-3.0-or-later
// The program's link: the libudev / hidraw USB transport, the TCP transport and the
// synchronisation workers, attached to one Device.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/link/hid_backend.h"
#include "core/link/net_transport.h"
#include "core/link/sync.h"
#include "core/link/usb_transport.h"
#include "core/plugs/plug_procedures.h"
#include "ui/app/link_control.h"

namespace rb482 {

class DeviceLinks : public LinkControl {
 public:
  // `hid` may be null: the system's devices are used. Tests pass a virtual backend.
  explicit DeviceLinks(Device& dev, std::unique_ptr<HidBackend> hid = nullptr,
                       NetTiming net_timing = {}, SyncTiming sync_timing = {},
                       PlugTiming plug_timing = {});
  ~DeviceLinks() override;

  bool ConnectUsb(ViewSink* view) override;
  NetConnectResult NetConnect(const std::string& address, uint16_t port) override;
  NetConnectResult NetAdopt(const std::string& address, uint16_t port, int fd) override;
  bool NetTarget(std::string& address, uint16_t& port) const override;
  void NetDisconnect(bool notify) override;
  void Disconnect(bool notify) override;
  DeviceChangeResult OnDeviceChange(intptr_t wparam, intptr_t lparam) override;
  void StartReadBack() override { workers_.StartReadBack(); }
  void StartWriteBack() override { workers_.StartWriteBack(); }
  bool StartPlugReset() override;
  bool StartPlugRead() override;
  bool StartScene(int scene) override;
  int HotPlugFd() const override { return usb_.HotPlugFd(); }
  void PostHotPlugEvents() override { usb_.PostHotPlugEvents(); }
  void Shutdown() override;

  // Where ConnectUsb goes while the network mode flag is set (--simulate sets it first).
  void SetNetTarget(const std::string& address, uint16_t port);

  UsbTransport& Usb() { return usb_; }
  NetTransport& Net() { return net_; }

 private:
  NetConnectResult ConnectNetLocked(const std::string& address, uint16_t port);

  Device& dev_;
  // One network connect at a time: the dialog's and the one timer 1 or an arrival hands over.
  std::mutex connect_mu_;
  // Declared first so that they are destroyed last: no worker outlives the transports'
  // users, and the workers are stopped after the link went down.
  SyncWorkers workers_;
  PlugWorkers plugs_;
  std::unique_ptr<HidBackend> hid_;
  UsbTransport usb_;
  NetTransport net_;
  mutable std::mutex target_mu_;
  std::string net_address_;
  uint16_t net_port_ = kNetDefaultPort;
  bool shut_down_ = false;
};

}  // namespace rb482
