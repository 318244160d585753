// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls under the USB transport: HID interface enumeration, opening, the
// vendor / product attributes, report reads and writes, and hot-plug. The program uses the
// libudev + hidraw backend; the tests hand out virtual devices (sim/virtual_hid.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace rb482 {

struct HidInterface {
  std::string path;  // the node to open, /dev/hidrawN
  // What the system says about the interface before it is opened (0 when it does not say).
  // Only used to explain an open that was refused; the decision is made on the attributes.
  uint16_t hint_vendor = 0;
  uint16_t hint_product = 0;
};

struct HidAttributes {
  uint16_t vendor = 0;
  uint16_t product = 0;
};

enum class HotPlugAction { kAdd, kRemove };

struct HotPlugEvent {
  HotPlugAction action = HotPlugAction::kAdd;
  std::string path;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // The HID interfaces present now, in the system's order. False when the set cannot be had.
  virtual bool Enumerate(std::vector<HidInterface>& out) = 0;
  // Opens for reading and writing: a handle >= 0, or -errno.
  virtual int Open(const std::string& path) = 0;
  virtual bool ReadAttributes(int handle, HidAttributes& attr) = 0;
  // Waits at most timeout_ms for one input report: bytes read (> 0), 0 when nothing came,
  // -1 when the handle failed (for example the device is gone).
  virtual int ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) = 0;
  // Bytes written, or -1.
  virtual int WriteReport(int handle, std::span<const uint8_t> report) = 0;
  virtual void Close(int handle) = 0;

  // Starts watching HID interfaces come and go; once it has started, later calls return true
  // at once. False when arrival and removal cannot be watched (the next call tries again).
  virtual bool WatchHotPlug() = 0;
  // Readable while events wait (for poll or a QSocketNotifier); -1 before WatchHotPlug.
  virtual int HotPlugFd() const = 0;
  // The next waiting event without blocking; false when there is none.
  virtual bool NextHotPlugEvent(HotPlugEvent& ev) = 0;
};

// Report reads and writes on file descriptors, for backends whose handles are descriptors.
class FdHidBackend : public HidBackend {
 public:
  int ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) override;
  int WriteReport(int handle, std::span<const uint8_t> report) override;
  void Close(int handle) override;
};

// The system's devices: libudev enumeration of the hidraw subsystem, /dev/hidrawN opened
// read-write, HIDIOCGRAWINFO for the ids, a udev monitor for add and remove.
class UdevHidBackend : public FdHidBackend {
 public:
  UdevHidBackend();
  ~UdevHidBackend() override;
  UdevHidBackend(const UdevHidBackend&) = delete;
  UdevHidBackend& operator=(const UdevHidBackend&) = delete;

  bool Enumerate(std::vector<HidInterface>& out) override;
  int Open(const std::string& path) override;
  bool ReadAttributes(int handle, HidAttributes& attr) override;
  bool WatchHotPlug() override;
  int HotPlugFd() const override;
  bool NextHotPlugEvent(HotPlugEvent& ev) override;

 private:
  struct Udev;
  std::unique_ptr<Udev> u_;
  mutable std::mutex mu_;  // the context and monitor: the connecting thread and the watcher
};

}  // namespace rb482
