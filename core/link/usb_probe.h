// SPDX-License-Identifier: GPL-3.0-or-later
// Finding processors on USB: every HID interface that is one (by its vendor and product),
// or that looks like one but cannot be opened, and a backend that shows only one of them,
// so that the transport opens the processor a user picked when several are plugged in.
//
//   UdevHidBackend udev;
//   for (const UsbProcessor& p : FindUsbProcessors(udev)) ...   // p.path, p.error
//   SinglePathBackend one(udev, "/dev/hidraw3");
//   UsbTransport usb(dev, one);                                  // opens only hidraw3
#pragma once

#include <string>
#include <vector>

#include "core/link/hid_backend.h"

namespace rb482 {

struct UsbProcessor {
  std::string path;
  int error = 0;  // errno when the interface could not be opened (EACCES: the udev rule)
};

// In the system's order. Each interface is opened only to read its ids, then closed.
std::vector<UsbProcessor> FindUsbProcessors(HidBackend& backend);

// Another backend seen through one path: enumeration lists only that interface, hot-plug
// events of other paths are dropped; everything else is the other backend's.
class SinglePathBackend : public HidBackend {
 public:
  SinglePathBackend(HidBackend& inner, std::string path) : inner_(inner), path_(std::move(path)) {}

  bool Enumerate(std::vector<HidInterface>& out) override;
  int Open(const std::string& path) override;
  bool ReadAttributes(int handle, HidAttributes& attr) override {
    return inner_.ReadAttributes(handle, attr);
  }
  int ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) override {
    return inner_.ReadReport(handle, buf, timeout_ms);
  }
  int WriteReport(int handle, std::span<const uint8_t> report) override {
    return inner_.WriteReport(handle, report);
  }
  void Close(int handle) override { inner_.Close(handle); }
  bool WatchHotPlug() override { return inner_.WatchHotPlug(); }
  int HotPlugFd() const override { return inner_.HotPlugFd(); }
  bool NextHotPlugEvent(HotPlugEvent& ev) override;

 private:
  HidBackend& inner_;
  const std::string path_;
};

}  // namespace rb482
