// SPDX-License-Identifier: GPL-3.0-or-later
// The USB transport against the simulated processor behind a virtual HID device, with the
// link's real time-outs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/link/senders.h"
#include "core/link/sync.h"
#include "core/link/usb_transport.h"
#include "core/model/debug_out.h"
#include "sim/processor_sim.h"
#include "sim/virtual_hid.h"

namespace rb482 {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing::HasSubstr;

constexpr char kProc[] = "/dev/hidraw0";

template <typename F>
bool WaitFor(F cond, milliseconds limit = milliseconds(3000)) {
  const auto end = steady_clock::now() + limit;
  while (!cond()) {
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// The processor behind a virtual HID device, and our side of the link.
struct UsbSim {
  explicit UsbSim(sim::SimFaults faults = {})
      : device_fd(backend.Plug({kProc, kUsbVendorId, kUsbProductId}, false)),
        front(std::make_unique<sim::VirtualHidFrontEnd>(processor, device_fd, faults)),
        usb(dev, backend) {}
  uint8_t LastCommand() const {
    const auto r = processor.Requests();
    return r.empty() ? 0 : r.back()[0];
  }

  sim::ProcessorSim processor;
  sim::VirtualHidBackend backend;
  int device_fd;
  std::unique_ptr<sim::VirtualHidFrontEnd> front;
  Device dev;
  RecordingView view;
  UsbTransport usb;
};

TEST(UsbEndToEnd, FullReadReproducesTheProcessorsBlock) {
  UsbSim s;
  auto block = s.processor.Block();
  block[0] ^= 0x5A;
  block[1234] = 0x77;
  block[kBlockSize - 1] = 0xC3;  // the last byte comes in the short last piece
  s.processor.SetBlock(block);
  ASSERT_TRUE(s.usb.ConnectUsb(&s.view));
  ASSERT_TRUE(ReadAll(s.dev));
  std::lock_guard lk(s.dev.model_mutex);
  EXPECT_EQ(s.dev.param.block, s.processor.Block());
  EXPECT_EQ(s.dev.identity.ModelName(), "RB482");
  EXPECT_EQ(s.dev.identity.CommandSetVersion(), kAcceptedCommandSet);
  // Every request went out as one 61-byte report with report id 2.
  for (const auto& r : s.front->Reports()) {
    ASSERT_EQ(r.size(), kUsbReportSize);
    EXPECT_EQ(r[0], kUsbReportId);
  }
}

TEST(UsbEndToEnd, DisconnectTellsTheProcessorLast) {
  UsbSim s;
  ASSERT_TRUE(s.usb.ConnectUsb(&s.view));
  SendCommand(s.dev, {+Cmd::kQueryStatus, -1});
  SendCommand(s.dev, {+Cmd::kQueryCmdVersion, -1});
  s.usb.DisconnectUsb(true);
  ASSERT_TRUE(WaitFor([&] { return s.processor.RequestCount() == 3; }));
  EXPECT_EQ(s.LastCommand(), +Cmd::kDisconnect);
  EXPECT_FALSE(s.dev.link.connected);
}

TEST(UsbEndToEnd, RemovalReleasesAWaitingWriterWithinTheAcknowledgementTime) {
  sim::SimFaults faults;
  faults.drop_answer = 1;  // the first request stays unanswered: the next one has to wait
  UsbSim s(faults);
  ASSERT_TRUE(s.usb.ConnectUsb(&s.view));
  SendCommand(s.dev, {+Cmd::kQueryStatus, -1});
  ASSERT_TRUE(WaitFor([&] { return s.processor.RequestCount() == 1; }));
  auto writer = std::async(std::launch::async, [&] {
    return SendCommand(s.dev, {+Cmd::kQueryStatus, -1});
  });
  // The writer is waiting for the lost answer.
  EXPECT_EQ(writer.wait_for(milliseconds(300)), std::future_status::timeout);
  EXPECT_EQ(s.processor.RequestCount(), 1);

  const auto t0 = steady_clock::now();
  s.backend.Unplug(kProc);
  ASSERT_EQ(writer.wait_for(milliseconds(2000)), std::future_status::ready);
  EXPECT_LT(steady_clock::now() - t0, milliseconds(2000));
  EXPECT_EQ(writer.get(), 0);  // nothing reached the processor
  EXPECT_TRUE(s.dev.link.read_thread_end);

  // The removal then closes the link.
  EXPECT_EQ(s.usb.PollDeviceChanges(1000),
            std::vector<DeviceChangeResult>{DeviceChangeResult::kClosed});
  EXPECT_FALSE(s.dev.link.connected);
  EXPECT_EQ(s.backend.OpenHandles(), 0u);
}

TEST(UsbEndToEnd, RemovalOfAnotherDeviceLeavesTheLinkAlone) {
  UsbSim s;
  s.backend.Plug({"/dev/hidraw5", 0x046D, 0xC52B}, false);
  ASSERT_TRUE(s.usb.ConnectUsb(&s.view));
  s.backend.Unplug("/dev/hidraw5");
  EXPECT_EQ(s.usb.PollDeviceChanges(1000),
            std::vector<DeviceChangeResult>{DeviceChangeResult::kIgnored});
  EXPECT_TRUE(s.dev.link.connected);
  EXPECT_EQ(SendCommand(s.dev, {+Cmd::kQueryMode, -1}), int(kUsbReportSize));
  ASSERT_TRUE(WaitFor([&] { return s.processor.RequestCount() == 1; }));
  EXPECT_EQ(s.LastCommand(), +Cmd::kQueryMode);
}

TEST(UsbEndToEnd, ReadErrorRefusesLaterWrites) {
  // The debug channel is read once per process; ctest gives each test its own.
  setenv("RB482_DEBUG", "1", 1);
  const bool text = DebugEnabled();
  UsbSim s;
  ASSERT_TRUE(s.usb.ConnectUsb(&s.view));
  testing::internal::CaptureStderr();
  s.backend.FailReads(kProc);
  ASSERT_TRUE(WaitFor([&] { return s.dev.link.read_thread_end.load(); }));
  EXPECT_EQ(SendCommand(s.dev, {+Cmd::kQueryStatus, -1}), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (text) {
    EXPECT_THAT(err, HasSubstr("g_bReadThreadEnd == TRUE ,WriteUsbData return \n"));
  }
  EXPECT_EQ(s.processor.RequestCount(), 0);
  EXPECT_TRUE(s.dev.link.connected);  // until the device is removed or the link closed
}

}  // namespace
}  // namespace rb482
