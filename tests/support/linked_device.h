// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh device on a recording USB link with a recording view: where most core tests start.
#pragma once

#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/texts.h"

namespace rb482::testing_support {

struct LinkedDevice {
  LinkedDevice() {
    dev.view = &view;
    dev.link.transport = &link;
    dev.link.connected = true;
    dev.language = kEnglish;
  }
  // Every payload sent so far, as "09 00 01 0E 01 3F 4C CC CF".
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const SentBytes& s : link.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }

  RecordingTransport link;
  RecordingView view;
  Device dev;
};

}  // namespace rb482::testing_support
