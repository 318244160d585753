// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/usb_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "sim/virtual_hid.h"

namespace rb482 {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using Strings = std::vector<std::string>;
using testing::HasSubstr;

constexpr char kProc[] = "/dev/hidraw3";

UsbTimings Fast() {
  UsbTimings t;
  t.ack_timeout = milliseconds(200);
  t.read_poll_ms = 10;
  return t;
}

// The next report the device end receives, as hex; "" when none came in time.
std::string NextReport(int device_fd, int timeout_ms = 1000) {
  pollfd p{device_fd, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return "";
  std::array<uint8_t, 64> buf{};
  const ssize_t n = ::recv(device_fd, buf.data(), buf.size(), 0);
  return n > 0 ? HexBytes(std::span<const uint8_t>(buf.data(), size_t(n))) : "";
}

// An input report from the device end: report id, then the answer payload.
void Answer(int device_fd, const std::string& hex) {
  std::vector<uint8_t> payload;
  ASSERT_TRUE(ParseHexBytes(hex, payload));
  std::array<uint8_t, kUsbReportSize> report{};
  report[0] = kUsbReportId;
  std::copy(payload.begin(), payload.end(), report.begin() + 1);
  ASSERT_EQ(::send(device_fd, report.data(), report.size(), 0), ssize_t(kUsbReportSize));
}

// "02 7F" followed by zeros up to 61 bytes.
std::string ReportHex(const std::string& payload_hex) {
  std::vector<uint8_t> payload;
  EXPECT_TRUE(ParseHexBytes(payload_hex, payload));
  std::array<uint8_t, kUsbReportSize> r{};
  r[0] = kUsbReportId;
  std::copy(payload.begin(), payload.end(), r.begin() + 1);
  return HexBytes(r);
}

template <typename F>
bool WaitFor(F cond, milliseconds limit = milliseconds(2000)) {
  const auto end = steady_clock::now() + limit;
  while (!cond()) {
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// The debug channel is read once per process; ctest runs each test in a process of its
// own, so switching it on at the start of a test works there.
bool DebugTextOn() {
  setenv("RB482_DEBUG", "1", 1);
  return DebugEnabled();
}

struct UsbRig {
  explicit UsbRig(UsbTimings t = Fast()) : usb(dev, backend, t) {}
  int PlugProcessor(const std::string& path = kProc, bool announce = false) {
    return backend.Plug({path, kUsbVendorId, kUsbProductId}, announce);
  }
  sim::VirtualHidBackend backend;
  Device dev;
  RecordingView view;
  UsbTransport usb;
};

TEST(ConnectUsb, NoDevicePresentFailsQuietly) {
  UsbRig rig;
  EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_FALSE(rig.dev.link.connected);
  EXPECT_TRUE(rig.backend.Calls().empty());
  EXPECT_TRUE(rig.view.Boxes().empty());
  EXPECT_TRUE(rig.view.Messages().empty());
  EXPECT_TRUE(rig.view.Infos().empty());
}

TEST(ConnectUsb, SkipsEveryOtherInterfaceAndKeepsTheProcessor) {
  UsbRig rig;
  rig.backend.Plug({"/dev/hidraw0", 0x046D, 0xC52B}, false);        // another vendor
  rig.backend.Plug({"/dev/hidraw1", kUsbVendorId, 0x1032}, false);  // another product
  rig.backend.Plug({"/dev/hidraw2", kUsbVendorId, kUsbProductId, 0, true}, false);  // no ids
  rig.backend.Plug({"/dev/hidraw4", 0x1234, 0x5678, EACCES}, false);  // refused, not ours
  rig.PlugProcessor();
  rig.backend.Plug({"/dev/hidraw5", kUsbVendorId, kUsbProductId}, false);  // never reached
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_EQ(rig.backend.Calls(),
            (Strings{"open /dev/hidraw0", "attributes /dev/hidraw0", "close /dev/hidraw0",
                     "open /dev/hidraw1", "attributes /dev/hidraw1", "close /dev/hidraw1",
                     "open /dev/hidraw2", "attributes /dev/hidraw2", "close /dev/hidraw2",
                     "open /dev/hidraw4", "open /dev/hidraw3", "attributes /dev/hidraw3"}));
  EXPECT_EQ(rig.usb.DevicePath(), kProc);
  EXPECT_EQ(rig.backend.OpenHandles(), 1u);
  EXPECT_TRUE(rig.dev.link.connected);
  EXPECT_EQ(rig.dev.link.transport.load(), &rig.usb);
  EXPECT_EQ(rig.dev.view, &rig.view);
  EXPECT_FALSE(rig.usb.AccessProblem());
  // Connecting twice is refused.
  EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
}

TEST(ConnectUsb, RefusedOpenOfTheProcessorIsReported) {
  UsbRig rig;
  rig.backend.Plug({"/dev/hidraw0", 0x046D, 0xC52B, EACCES}, false);
  rig.backend.Plug({kProc, kUsbVendorId, kUsbProductId, EACCES}, false);
  EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
  const auto problem = rig.usb.AccessProblem();
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->path, kProc);
  EXPECT_EQ(problem->error, EACCES);
}

TEST(ConnectUsb, FailuresOfTheSystemSets) {
  {
    UsbRig rig;
    rig.PlugProcessor();
    rig.backend.SetWatchFails(true);
    EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
    ASSERT_EQ(rig.view.Boxes().size(), 1u);
    EXPECT_EQ(rig.view.Boxes()[0].text, "Can't register device notification: ");
    EXPECT_EQ(rig.view.Boxes()[0].caption, "Error");
    EXPECT_EQ(rig.view.Boxes()[0].icon, BoxIcon::kWarning);
    EXPECT_TRUE(rig.backend.Calls().empty());
  }
  {
    UsbRig rig;
    rig.PlugProcessor();
    rig.backend.SetEnumerateFails(true);
    EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
    EXPECT_TRUE(rig.view.Boxes().empty());
  }
}

TEST(ConnectUsb, NetworkModeHandsOver) {
  UsbRig rig;
  rig.PlugProcessor();
  int net_calls = 0;
  rig.usb.SetNetConnect([&] { return ++net_calls == 1; });
  rig.dev.link.network_mode = true;
  EXPECT_TRUE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_EQ(net_calls, 1);
  EXPECT_TRUE(rig.backend.Calls().empty());
}

// Timer 1 or an arrival while a link is up (here: the network one, flag set) must not start
// a second connect: a network connect would close the link that is up.
TEST(ConnectUsb, AnOpenLinkIsKeptAlsoInNetworkMode) {
  UsbRig rig;
  int net_calls = 0;
  rig.usb.SetNetConnect([&] { return ++net_calls > 0; });
  rig.dev.link.network_mode = true;
  rig.dev.link.connected = true;
  EXPECT_FALSE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_EQ(net_calls, 0);
  rig.dev.link.connected = false;
}

TEST(WriteUsbData, ReportShapes) {
  UsbRig rig;
  const int fd = rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  const std::vector<uint8_t> sixty(kMaxPayload, 0x11);
  const std::vector<uint8_t> sixty_one(kMaxPayload + 1, 0x11);
  struct Case {
    std::vector<uint8_t> payload;
    int written;
    std::string report;
  } cases[] = {
      {{0x7F}, 61, ReportHex("7F")},
      {{0x09, 0x00, 0x01, 0x0E, 0x01, 0x3F, 0x4C, 0xCC, 0xCF},
       61,
       ReportHex("09 00 01 0E 01 3F 4C CC CF")},
      {sixty, 61, "02 " + HexBytes(sixty)},
      {sixty_one, 0, ""},  // never cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rig.usb.WriteUsbData(c.payload, false), c.written);
    EXPECT_EQ(NextReport(fd, c.written ? 1000 : 30), c.report);
  }
  // The senders reach the device through the transport.
  SendCommand(rig.dev, {0x0E, -1});
  EXPECT_EQ(NextReport(fd), ReportHex("0E"));
}

TEST(WriteUsbData, SynchronousWritesWaitForTheAnswer) {
  UsbRig rig;
  const int fd = rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  const uint8_t query[1] = {0x0E};
  // The event starts signalled: the first goes at once and consumes it.
  EXPECT_EQ(rig.usb.WriteUsbData(query, true), 61);
  EXPECT_EQ(NextReport(fd), ReportHex("0E"));
  // Asynchronous writes neither wait nor consume.
  auto t0 = steady_clock::now();
  EXPECT_EQ(rig.usb.WriteUsbData(query, false), 61);
  EXPECT_LT(steady_clock::now() - t0, milliseconds(150));
  NextReport(fd);
  // Unanswered: the next synchronous write waits the whole time-out, then goes anyway.
  t0 = steady_clock::now();
  EXPECT_EQ(rig.usb.WriteUsbData(query, true), 61);
  EXPECT_GE(steady_clock::now() - t0, milliseconds(200));
  NextReport(fd);
  // The answer to the query, read by the read thread, releases the next one at once.
  Answer(fd, "0E");
  ASSERT_TRUE(WaitFor([&] {
    // The dispatcher sets the event; a zero wait tells whether it is set, and consumes it.
    if (!rig.dev.link.ack.Wait(milliseconds(0))) return false;
    rig.dev.link.ack.Set();
    return true;
  }));
  t0 = steady_clock::now();
  EXPECT_EQ(rig.usb.WriteUsbData(query, true), 61);
  EXPECT_LT(steady_clock::now() - t0, milliseconds(150));
}

TEST(ReadUsbThreadProc, DispatchesEveryReport) {
  UsbRig rig;
  const int fd = rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  Answer(fd, "80 52 42 34 38 32");  // model name "RB482"
  Answer(fd, "07 02");              // machine mode 3
  ASSERT_TRUE(WaitFor([&] { return rig.dev.current_mode.load() == 2; }));
  std::lock_guard lk(rig.dev.model_mutex);
  EXPECT_EQ(rig.dev.identity.ModelName(), "RB482");
}

TEST(DisconnectUsb, NotifiesStopsTheThreadAndCloses) {
  for (bool notify : {true, false}) {
    UsbRig rig;
    const int fd = rig.PlugProcessor();
    ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
    {
      std::lock_guard lk(rig.dev.model_mutex);
      rig.dev.status[3] = 0x42;
    }
    const auto t0 = steady_clock::now();
    rig.usb.DisconnectUsb(notify);
    EXPECT_LT(steady_clock::now() - t0, milliseconds(500)) << notify;
    EXPECT_EQ(NextReport(fd, 30), notify ? ReportHex("8A") : "");
    EXPECT_FALSE(rig.dev.link.connected);
    EXPECT_EQ(rig.dev.link.transport.load(), nullptr);
    EXPECT_EQ(rig.backend.OpenHandles(), 0u);
    EXPECT_EQ(rig.usb.DevicePath(), "");
    EXPECT_EQ(rig.dev.status, StatusRecord{});
    // Closed: writes report nothing, and a second close does nothing.
    const uint8_t query[1] = {0x0E};
    EXPECT_EQ(rig.usb.WriteUsbData(query, false), 0);
    rig.usb.DisconnectUsb(notify);
    EXPECT_TRUE(rig.usb.CloseUsbAfterRemoval());
    // And the link opens again.
    EXPECT_TRUE(rig.usb.ConnectUsb(&rig.view));
  }
}

// A view whose Send blocks until released, as a busy user interface would.
class BlockingView : public RecordingView {
 public:
  void Send(int msg, intptr_t w, intptr_t l) override {
    RecordingView::Send(msg, w, l);
    std::unique_lock lk(mu_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lk, [&] { return released_; });
  }
  void WaitEntered() {
    std::unique_lock lk(mu_);
    cv_.wait(lk, [&] { return entered_; });
  }
  void Release() {
    std::lock_guard lk(mu_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool entered_ = false;
  bool released_ = false;
};

TEST(DisconnectUsb, ReadThreadBlockedInTheViewKeepsItsHandleUntilItEnds) {
  UsbTimings t = Fast();
  t.exit_wait = milliseconds(50);
  BlockingView view;  // outlives the rig, which points at it
  UsbRig rig(t);
  const int fd = rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.ConnectUsb(&view));
  Answer(fd, "60 00 01 05");  // a learned key: the dispatcher waits for the view
  view.WaitEntered();
  rig.usb.DisconnectUsb(false);  // gives up waiting for the thread after 50 ms
  EXPECT_FALSE(rig.dev.link.connected);
  const uint8_t query[1] = {0x0E};
  EXPECT_EQ(rig.usb.WriteUsbData(query, false), 0);
  EXPECT_EQ(rig.backend.OpenHandles(), 1u);  // still the read thread's
  // A network link comes up meanwhile: the old read thread must still end.
  RecordingTransport net(true);
  rig.dev.link.network_mode = true;
  rig.dev.link.transport = &net;
  rig.dev.link.connected = true;
  view.Release();
  const bool ended = WaitFor([&] { return rig.backend.OpenHandles() == 0; });
  rig.dev.link.connected = false;
  rig.dev.link.network_mode = false;
  rig.dev.link.transport = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_TRUE(rig.usb.ConnectUsb(&view));
}

TEST(OpenHidDevice, AHandleOpenedWithoutALinkIsNotLost) {
  UsbRig rig;
  rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.OpenHidDevice());
  ASSERT_TRUE(rig.usb.OpenHidDevice());
  EXPECT_EQ(rig.backend.OpenHandles(), 1u);
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_EQ(rig.backend.OpenHandles(), 1u);
  rig.usb.DisconnectUsb(false);
  EXPECT_EQ(rig.backend.OpenHandles(), 0u);
  {
    Device other_dev;
    UsbTransport other(other_dev, rig.backend, Fast());
    ASSERT_TRUE(other.OpenHidDevice());
    EXPECT_EQ(rig.backend.OpenHandles(), 1u);
  }
  EXPECT_EQ(rig.backend.OpenHandles(), 0u);
}

TEST(ReadUsbThreadProc, ReadErrorEndsTheThreadAndRefusesWrites) {
  const bool text = DebugTextOn();
  UsbRig rig;
  rig.PlugProcessor();
  ASSERT_TRUE(rig.usb.ConnectUsb(&rig.view));
  rig.dev.link.status_polling = true;
  testing::internal::CaptureStderr();
  rig.backend.FailReads(kProc);
  ASSERT_TRUE(WaitFor([&] { return rig.dev.link.read_thread_end.load(); }));
  EXPECT_FALSE(rig.dev.link.status_polling);
  EXPECT_TRUE(rig.dev.link.connected);  // the handle stays open until removal or close
  const uint8_t query[1] = {0x0E};
  EXPECT_EQ(rig.usb.WriteUsbData(query, true), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (text) {
    EXPECT_THAT(err, HasSubstr("Read Usb Error will return !\n"));
    EXPECT_THAT(err, HasSubstr("g_bReadThreadEnd == TRUE ,WriteUsbData return \n"));
  }
  rig.usb.DisconnectUsb(true);
  EXPECT_EQ(rig.backend.OpenHandles(), 0u);
}

TEST(DeviceChange, ArrivalAndRemovalRules) {
  UsbRig rig;
  ASSERT_FALSE(rig.usb.ConnectUsb(&rig.view));  // starts the watch, finds nothing
  rig.backend.Plug({"/dev/hidraw0", 0x046D, 0xC52B});
  rig.PlugProcessor("/dev/hidraw7", true);
  rig.backend.Announce(HotPlugAction::kRemove, "/dev/hidraw0");
  rig.backend.Announce(HotPlugAction::kRemove, "/DEV/HIDRAW7");

  pollfd p{rig.usb.HotPlugFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1);
  rig.usb.PostHotPlugEvents();
  const auto msgs = rig.view.Messages();
  ASSERT_EQ(msgs.size(), 4u);
  const intptr_t kinds[] = {kDeviceArrival, kDeviceArrival, kDeviceRemoval, kDeviceRemoval};
  // The view hands each message back; each has the rule applied in order.
  const DeviceChangeResult results[] = {
      DeviceChangeResult::kConnected,  // first arrival: the processor is present, so it opens
      DeviceChangeResult::kIgnored,    // already connected
      DeviceChangeResult::kIgnored,    // another device's removal leaves the link alone
      DeviceChangeResult::kClosed,     // ours, whatever the case of the letters
  };
  for (size_t i = 0; i < msgs.size(); ++i) {
    EXPECT_EQ(msgs[i].msg, kMsgDeviceChange);
    EXPECT_EQ(msgs[i].wparam, kinds[i]);
    EXPECT_EQ(rig.usb.OnDeviceChange(msgs[i].wparam, msgs[i].lparam), results[i]) << i;
    if (i == 2) {
      EXPECT_TRUE(rig.dev.link.connected);
    }
  }
  EXPECT_FALSE(rig.dev.link.connected);
  EXPECT_EQ(rig.backend.OpenHandles(), 0u);
  // An id handed back twice means nothing.
  EXPECT_EQ(rig.usb.OnDeviceChange(msgs[3].wparam, msgs[3].lparam), DeviceChangeResult::kIgnored);
}

TEST(DeviceChange, NetworkLinkIgnoresUsbRemovalAndArrival) {
  UsbRig rig;
  RecordingTransport net(true);
  rig.dev.link.network_mode = true;
  rig.dev.link.transport = &net;
  rig.dev.link.connected = true;
  rig.PlugProcessor();
  EXPECT_EQ(rig.usb.OnDeviceChange(HotPlugAction::kAdd, kProc), DeviceChangeResult::kIgnored);
  EXPECT_EQ(rig.usb.OnDeviceChange(HotPlugAction::kRemove, kProc), DeviceChangeResult::kIgnored);
  rig.usb.CloseUsbAfterRemoval();
  EXPECT_TRUE(rig.dev.link.connected);
  EXPECT_EQ(rig.dev.link.transport.load(), &net);
  EXPECT_TRUE(rig.backend.Calls().empty());
}

TEST(DeviceChange, PollAppliesTheRule) {
  UsbRig rig;
  ASSERT_FALSE(rig.usb.ConnectUsb(&rig.view));
  EXPECT_TRUE(rig.usb.PollDeviceChanges(10).empty());
  rig.PlugProcessor();
  rig.backend.Announce(HotPlugAction::kAdd, kProc);
  EXPECT_EQ(rig.usb.PollDeviceChanges(1000),
            std::vector<DeviceChangeResult>{DeviceChangeResult::kConnected});
  rig.backend.Unplug(kProc);
  EXPECT_EQ(rig.usb.PollDeviceChanges(1000),
            std::vector<DeviceChangeResult>{DeviceChangeResult::kClosed});
  EXPECT_FALSE(rig.dev.link.connected);
}

}  // namespace
}  // namespace rb482
