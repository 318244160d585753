// SPDX-License-Identifier: GPL-3.0-or-later
// What a dialog may ask of the main view beyond navigation: the network connection with
// the view's connected procedure, the switch of the status poll, and the synchronisation
// progress window. Dialogs reach it through AppContext::control and never include the
// main view.
#pragma once

#include <cstdint>
#include <string>

#include "core/link/net_transport.h"

namespace rb482 {

class ViewControl {
 public:
  virtual ~ViewControl() = default;

  // The network connection dialog's connect: a USB link is dropped without notice, the
  // network mode flag is set and NetConnect runs. When connected, the connection is
  // announced (popup, read-back with its progress window, timers).
  virtual NetConnectResult ConnectNetwork(const std::string& address, uint16_t port) = 0;
  // The status poll runs only while this switch (the information box's "Peak") is on.
  virtual bool StatusPollEnabled() const = 0;
  virtual void SetStatusPollEnabled(bool on) = 0;
  // The synchronisation progress window, closed by the end of the read-back.
  virtual void OpenSyncProgress() = 0;
  // The plug reset procedure on its worker thread. False when nothing was started (no link).
  virtual bool StartPlugReset() = 0;
  // The smart plug dialog's plug read and scene runs on the plug workers. False when nothing
  // was started (no link).
  virtual bool StartPlugRead() { return false; }
  virtual bool StartScene(int /*scene*/) { return false; }
};

}  // namespace rb482
