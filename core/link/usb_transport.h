// SPDX-License-Identifier: GPL-3.0-or-later
// The USB HID link: finds and opens the processor (vendor 0x2010, product 0x1031), runs the
// read thread that feeds each 61-byte input report to DispatchPayload, writes 61-byte output
// reports (report id 2) for the senders, follows arrival and removal, and closes the link.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/link/device.h"
#include "core/link/hid_backend.h"
#include "core/link/transport.h"

namespace rb482 {

// The link's waits. The program uses the defaults; a test may shorten them.
struct UsbTimings {
  std::chrono::milliseconds ack_timeout{2000};  // stop-and-wait before a synchronous write
  std::chrono::milliseconds exit_wait{1000};    // for the read thread when closing
  int read_poll_ms = 50;  // how soon the read thread notices the connected flag cleared
};

// What an arrival or removal did to the link, so the caller can announce it.
enum class DeviceChangeResult {
  kIgnored,        // not ours, or nothing to do in the current state
  kConnected,      // arrival opened the processor: announce it and start the read-back
  kConnectFailed,  // arrival of something else, or the processor could not be opened
  kClosed,         // our device was removed and the link closed: announce it
};

// A matching interface that the system refused to open (typically EACCES without the udev rule).
struct UsbAccessProblem {
  std::string path;
  int error = 0;  // errno
};

class UsbTransport : public Transport {
 public:
  UsbTransport(Device& dev, HidBackend& backend, UsbTimings timings = {});
  ~UsbTransport() override;  // closes without notice and joins the read thread
  UsbTransport(const UsbTransport&) = delete;
  UsbTransport& operator=(const UsbTransport&) = delete;

  bool IsNetwork() const override { return false; }
  int SendSync(std::span<const uint8_t> payload) override { return WriteUsbData(payload, true); }
  int SendAsync(std::span<const uint8_t> payload) override { return WriteUsbData(payload, false); }

  // What ConnectUsb hands over to while the network mode flag is set.
  void SetNetConnect(std::function<bool()> net_connect);

  // True when the processor was opened and the read thread started. `view` (when not null)
  // becomes dev.view, the target of every message.
  bool ConnectUsb(ViewSink* view);
  // Starts the hot-plug watch, enumerates and opens the first processor found.
  bool OpenHidDevice();
  // payload: command byte first, at most 60 bytes. Returns the bytes written (61 when whole).
  int WriteUsbData(std::span<const uint8_t> payload, bool synchronous);
  // notify: send 0x8A first.
  void DisconnectUsb(bool notify);
  // Closes without sending anything (the device has gone). True also when nothing was open.
  bool CloseUsbAfterRemoval();

  // The node of the open processor; empty when none.
  std::string DevicePath() const;
  // Set by the last OpenHidDevice when a matching interface could not be opened.
  std::optional<UsbAccessProblem> AccessProblem() const;

  // Hot-plug, for the editor: HotPlugFd() is watched by a QSocketNotifier; when readable,
  // PostHotPlugEvents() posts each event to dev.view as kMsgDeviceChange (wParam
  // kDeviceArrival / kDeviceRemoval, lParam an id of the path), and the view's handler calls
  // OnDeviceChange(wParam, lParam).
  int HotPlugFd() const;
  void PostHotPlugEvents();
  DeviceChangeResult OnDeviceChange(intptr_t wparam, intptr_t lparam);
  // The arrival and removal rule itself.
  DeviceChangeResult OnDeviceChange(HotPlugAction action, const std::string& path);
  // For rb482ctl: waits up to timeout_ms for hot-plug events and applies the rule to each.
  std::vector<DeviceChangeResult> PollDeviceChanges(int timeout_ms);

 private:
  bool OpenHidDeviceLocked();
  void CloseLocked(bool notify);
  void JoinReadThread();
  void ReleaseUnlinkedHandle();
  void ReadUsbThreadProc(int handle);

  Device& dev_;
  HidBackend& backend_;
  const UsbTimings timings_;
  std::function<bool()> net_connect_;

  std::mutex conn_mu_;  // connect and close, from the UI thread, hot-plug and shutdown
  std::string path_;    // with access_problem_, guarded by path_mu_
  mutable std::mutex path_mu_;
  std::optional<UsbAccessProblem> access_problem_;
  int handle_ = -1;  // guarded by dev_.link.lock: writers use it, closing clears it

  std::thread read_thread_;
  // Cleared when this link closes: a read thread that outlived its close (still dispatching)
  // must not carry on because another link raised the shared connected flag meanwhile.
  std::atomic<bool> reading_{false};
  // The read thread's exit event, and the hand-over of its handle when closing gave up
  // waiting for it (a dispatch still blocked in the view): the thread closes it itself.
  std::mutex exit_mu_;
  std::condition_variable exit_cv_;
  bool thread_exited_ = true;
  bool thread_owns_handle_ = false;

  std::mutex ids_mu_;
  intptr_t next_id_ = 1;
  std::map<intptr_t, std::string> change_paths_;
};

}  // namespace rb482
