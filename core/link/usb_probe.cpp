// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/usb_probe.h"

#include <cerrno>

#include "core/link/commands.h"

namespace rb482 {

// Finds processors by opening each listed interface, reading its ids and closing it, and narrows a
// backend to one path. An interface with matching hints that fails to open keeps its errno as a
// positive number (-13 becomes 13). One whose ids can't be read is left out.
std::vector<UsbProcessor> FindUsbProcessors(HidBackend& backend) {
  std::vector<UsbProcessor> out;
  std::vector<HidInterface> interfaces;
  if (!backend.Enumerate(interfaces)) return out;
  for (const HidInterface& itf : interfaces) {
    const int h = backend.Open(itf.path);
    if (h < 0) {
      // Unopened, only the system's hint says what it is.
      if (itf.hint_vendor == kUsbVendorId && itf.hint_product == kUsbProductId)
        out.push_back({itf.path, -h});
      continue;
    }
    HidAttributes attr;
    const bool ours = backend.ReadAttributes(h, attr) && attr.vendor == kUsbVendorId &&
                      attr.product == kUsbProductId;
    backend.Close(h);
    if (ours) out.push_back({itf.path, 0});
  }
  return out;
}

bool SinglePathBackend::Enumerate(std::vector<HidInterface>& out) {
  std::vector<HidInterface> all;
  if (!inner_.Enumerate(all)) return false;
  out.clear();
  for (const HidInterface& itf : all) {
    if (itf.path == path_) out.push_back(itf);
  }
  // Also true when the path is not listed: the result is then empty, not failed.
  return true;
}

int SinglePathBackend::Open(const std::string& path) {
  return path == path_ ? inner_.Open(path) : -ENOENT;
}

bool SinglePathBackend::NextHotPlugEvent(HotPlugEvent& ev) {
  // Events of other paths are consumed here, so false means none are left.
  while (inner_.NextHotPlugEvent(ev)) {
    if (ev.path == path_) return true;
  }
  return false;
}

}  // namespace rb482
