// SPDX-License-Identifier: GPL-3.0-or-later
// Finding processors on USB and picking one of several: against virtual HID processors.
#include "core/link/usb_probe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "core/link/commands.h"
#include "core/link/recording_view.h"
#include "core/link/senders.h"
#include "core/link/sync.h"
#include "core/link/usb_transport.h"
#include "sim/processor_sim.h"
#include "sim/virtual_hid.h"

namespace rb482 {
namespace {

// Runs the USB search and the choice of one processor against a virtual HID backend, so no
// hardware is needed. The first test plugs in a mix of devices and checks which ones the search
// reports and with what error. The second puts a simulated processor behind each of two paths,
// narrows the backend to one path and connects through it, so that the model name read back proves
// which processor answered.
TEST(UsbProbe, ListsProcessorsAndTheOneThatCannotBeOpened) {
  sim::VirtualHidBackend backend;
  backend.Plug({"/dev/hidraw0", 0x046D, 0xC52B}, false);  // a keyboard
  backend.Plug({"/dev/hidraw1", kUsbVendorId, kUsbProductId}, false);
  backend.Plug({"/dev/hidraw2", kUsbVendorId, kUsbProductId, EACCES}, false);  // no udev rule
  backend.Plug({"/dev/hidraw3", 0x046D, 0xC52B, EACCES}, false);  // someone else's, locked
  backend.Plug({"/dev/hidraw4", kUsbVendorId, kUsbProductId}, false);
  const std::vector<UsbProcessor> found = FindUsbProcessors(backend);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, "/dev/hidraw1");
  EXPECT_EQ(found[0].error, 0);
  EXPECT_EQ(found[1].path, "/dev/hidraw2");
  // A processor that refuses to open is still reported, with its errno, while the foreign device
  // with the same error is left out.
  EXPECT_EQ(found[1].error, EACCES);
  EXPECT_EQ(found[2].path, "/dev/hidraw4");
  EXPECT_EQ(backend.OpenHandles(), 0u);  // each was opened only to read its ids
}

TEST(UsbProbe, TheTransportOpensThePickedProcessorOfSeveral) {
  sim::ProcessorSim first(sim::SimConfig{.model = "RB482"});
  // The two models differ so that the name read later tells the processors apart.
  sim::ProcessorSim second(sim::SimConfig{.model = "N936"});
  sim::VirtualHidBackend backend;
  const int fd1 = backend.Plug({"/dev/hidraw1", kUsbVendorId, kUsbProductId}, false);
  const int fd2 = backend.Plug({"/dev/hidraw2", kUsbVendorId, kUsbProductId}, false);
  sim::VirtualHidFrontEnd front1(first, fd1), front2(second, fd2);
  SinglePathBackend picked(backend, "/dev/hidraw2");
  Device dev;
  RecordingView view;
  UsbTransport usb(dev, picked);
  ASSERT_TRUE(usb.ConnectUsb(&view));
  EXPECT_EQ(usb.DevicePath(), "/dev/hidraw2");
  ASSERT_TRUE(ReadAll(dev));
  {
    std::lock_guard lk(dev.model_mutex);
    EXPECT_EQ(dev.identity.ModelName(), "N936");
  }
  // Not a single request may reach the processor that was not picked, not even while connecting.
  EXPECT_TRUE(first.Requests().empty());
  usb.DisconnectUsb(true);
  // Another path is neither listed nor opened through it.
  std::vector<HidInterface> listed;
  ASSERT_TRUE(picked.Enumerate(listed));
  ASSERT_EQ(listed.size(), 1u);
  // The path exists in the full backend, yet the narrowed one answers with a negative errno.
  EXPECT_EQ(picked.Open("/dev/hidraw1"), -ENOENT);
}

}  // namespace
}  // namespace rb482
