// SPDX-License-Identifier: GPL-3.0-or-later
// What the main view asks of the device link: the USB and network connections, the
// arrival and removal rule, and the read-back and write-back workers.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/link/net_transport.h"
#include "core/link/usb_transport.h"
#include "core/link/view_sink.h"

namespace rb482 {

class LinkControl {
 public:
  virtual ~LinkControl() = default;

  // Timer 1 and device arrival: opens the USB processor (or, while the network mode flag
  // is set, the network connection last asked for). True when a link was opened.
  virtual bool ConnectUsb(ViewSink* view) = 0;
  // Drops a USB link without notice, sets the network mode flag and connects.
  virtual NetConnectResult NetConnect(const std::string& address, uint16_t port) = 0;
  // As NetConnect, on a socket the redialler connected to the network target.
  // Without a network transport the socket is closed and nothing is connected.
  virtual NetConnectResult NetAdopt(const std::string& /*address*/, uint16_t /*port*/, int fd) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  // The network connection last asked for; false when there was none.
  virtual bool NetTarget(std::string& /*address*/, uint16_t& /*port*/) const { return false; }
  virtual void NetDisconnect(bool notify) = 0;
  // Closes whichever link is open (network: NetDisconnect, USB: DisconnectUsb).
  virtual void Disconnect(bool notify) = 0;
  virtual DeviceChangeResult OnDeviceChange(intptr_t wparam, intptr_t lparam) = 0;

  // "SynchronizeData" and SynchronizeWriteThreadProc; each ends with message 1002.
  virtual void StartReadBack() = 0;
  virtual void StartWriteBack() = 0;
  // SynchronizeResetThreadProc: the plug controller back to defaults, the scenes cleared and
  // the plugs read again; ends with message 3025 wParam 8. False (nothing started) without
  // a link.
  virtual bool StartPlugReset() { return false; }
  // SynchronizeReadZWAVEThreadProc (the smart plug dialog's read, ends with 3025 wParam 8)
  // and the scene thread of scene 0..5 (3025 wParam 1, lParam 0 then 1). False (nothing
  // started) without a link.
  virtual bool StartPlugRead() { return false; }
  virtual bool StartScene(int /*scene*/) { return false; }

  // Hot-plug events for the editor's socket notifier; -1 when there is no watch.
  virtual int HotPlugFd() const { return -1; }
  virtual void PostHotPlugEvents() {}

  // Closes the link without notice and ends every worker. Called once, at exit.
  virtual void Shutdown() = 0;
};

}  // namespace rb482
