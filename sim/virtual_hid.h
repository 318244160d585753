// SPDX-License-Identifier: GPL-3.0-or-later
// Virtual HID devices for the USB transport: a HidBackend that hands out devices whose
// report channel is a SOCK_SEQPACKET socket pair (one 61-byte report per message in each
// direction), so the real transport code (read thread, writes, pacing, dispatch) runs against
// something that behaves like a hidraw node; and the front end that puts a ProcessorSim
// behind such a device.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/link/commands.h"
#include "core/link/hid_backend.h"
#include "core/link/stop_signal.h"
#include "sim/processor_sim.h"

namespace rb482::sim {

struct VirtualHidDevice {
  std::string path;
  uint16_t vendor = kUsbVendorId;
  uint16_t product = kUsbProductId;
  int open_error = 0;            // errno that opening reports (0: it opens)
  bool attributes_fail = false;  // the ids cannot be read
};

class VirtualHidBackend : public FdHidBackend {
 public:
  VirtualHidBackend();
  ~VirtualHidBackend() override;
  VirtualHidBackend(const VirtualHidBackend&) = delete;
  VirtualHidBackend& operator=(const VirtualHidBackend&) = delete;

  // Makes a device present and returns the device's end of its report channel, which the
  // backend owns (it stays valid until the backend is destroyed). announce: queue an
  // arrival event for it.
  int Plug(const VirtualHidDevice& device, bool announce = true);
  // The device goes away: its channel closes, so open handles read an error, as hidraw
  // nodes do on removal. announce: queue a removal event.
  void Unplug(const std::string& path, bool announce = true);
  // Queues an event without changing what is present.
  void Announce(HotPlugAction action, const std::string& path);
  // From now on every read of the device fails.
  void FailReads(const std::string& path);
  void SetEnumerateFails(bool fails);
  void SetWatchFails(bool fails);

  // What the transport did, in order: "open P", "attributes P", "close P".
  std::vector<std::string> Calls() const;
  size_t OpenHandles() const;

  bool Enumerate(std::vector<HidInterface>& out) override;
  int Open(const std::string& path) override;
  bool ReadAttributes(int handle, HidAttributes& attr) override;
  int ReadReport(int handle, std::span<uint8_t> buf, int timeout_ms) override;
  int WriteReport(int handle, std::span<const uint8_t> report) override;
  void Close(int handle) override;
  bool WatchHotPlug() override;
  int HotPlugFd() const override;
  bool NextHotPlugEvent(HotPlugEvent& ev) override;

 private:
  struct Present {
    VirtualHidDevice device;
    int host_fd = -1;    // handles are duplicates of it
    int device_fd = -1;  // handed to the device side
    bool fail_reads = false;
  };
  Present* FindLocked(const std::string& path);
  void QueueLocked(HotPlugAction action, const std::string& path);

  mutable std::mutex mu_;
  std::vector<Present> present_;
  std::map<int, std::string> handles_;  // open handle -> device path
  std::deque<HotPlugEvent> events_;
  std::vector<std::string> calls_;
  std::vector<int> retired_;  // device ends of unplugged devices, shut down but still valid
  int event_fd_ = -1;         // readable while events_ is not empty
  bool watching_ = false;
  bool enumerate_fails_ = false;
  bool watch_fails_ = false;
};

// Serves a ProcessorSim on the device end of a virtual HID device: the payload of each
// output report (bytes 1 .. 60) goes to ProcessorSim::Handle, each answer goes back as one
// 61-byte input report, and delayed answers (a learned key) go out when they are due.
class VirtualHidFrontEnd {
 public:
  VirtualHidFrontEnd(ProcessorSim& sim, int device_fd, SimFaults faults = {});
  ~VirtualHidFrontEnd();
  VirtualHidFrontEnd(const VirtualHidFrontEnd&) = delete;
  VirtualHidFrontEnd& operator=(const VirtualHidFrontEnd&) = delete;

  // Every output report received, whole (report id first).
  std::vector<std::vector<uint8_t>> Reports() const;
  // True once the host end went away (the device was unplugged).
  bool Gone() const { return gone_.load(); }

 private:
  void Serve();
  void SendAnswer(const Payload& answer);

  ProcessorSim& sim_;
  const int fd_;
  const SimFaults faults_;  // drop_answer and silent_after; the others are TCP matters
  StopSignal stop_;
  std::atomic<bool> gone_{false};
  mutable std::mutex mu_;
  std::vector<std::vector<uint8_t>> reports_;
  std::thread thread_;
};

}  // namespace rb482::sim
