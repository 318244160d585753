// SPDX-License-Identifier: GPL-3.0-or-later
// Mode files against the simulated processor over a real TCP link: read everything, save
// a file, change the processor, load the file back and store it as the machine mode its
// name designates.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/link/net_transport.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/link/sync.h"
#include "core/model/param_model.h"
#include "core/modes/machine_modes.h"
#include "core/modes/mode_files.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using std::chrono::milliseconds;
using testing_support::ReadBytes;
using testing_support::TempDir;

// Polls `cond` about every 2 ms on the calling thread. The condition is tested before the clock,
// so one that already holds succeeds even with a limit of zero. A false result means the time ran
// out.
template <typename F>
bool WaitFor(F cond, milliseconds limit = milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// Member order matters: the server takes the processor, and the transport and the workers take the
// device, so each must be declared after what it refers to.
struct TcpRig {
  explicit TcpRig(sim::SimConfig config = {}) : processor(config), server(processor), net(dev) {
    std::string error;
    // Port 0 lets the system choose a free port, which server.Port() then reports, so the server
    // must be started before the connection is made.
    EXPECT_TRUE(server.Start(0, error)) << error;
    dev.view = &view;
    dev.link.network_mode = true;
    dev.link.transport = &net;
    EXPECT_TRUE(net.NetConnect("127.0.0.1", server.Port()).Connected());
  }
  // The workers stop first because they use the device's link. The transport pointer is cleared
  // after the disconnect and before the transport itself is destroyed.
  ~TcpRig() {
    workers.Stop();
    net.NetDisconnect(false);
    dev.link.transport = nullptr;
    server.Stop();
  }
  sim::ProcessorSim processor;
  sim::SimTcpServer server;
  Device dev;
  RecordingView view;
  NetTransport net;
  SyncWorkers workers{dev, SyncTiming{milliseconds(0), milliseconds(0)}};
};

TEST(ModeRoundTrip, ReadSaveChangeLoadRestoresTheProcessorAndStoresTheMode) {
  TempDir dir;
  TcpRig rig;
  auto original = rig.processor.Block();
  original[3000] = 0x5C;           // something the factory content does not have
  original[kInputSourceAddr] = 6;  // allowed on an RB482
  rig.processor.SetBlock(original);
  ASSERT_TRUE(ReadAll(rig.dev));
  const std::string path = dir.File("m3 party.mode");
  ASSERT_TRUE(WriteModeFile(rig.dev, path));
  const auto file = ReadBytes(path);
  ASSERT_EQ(file.size(), kModeFileSize);
  EXPECT_EQ(HexBytes(std::span(file).first(9)), "17 00 00 00 52 42 34 38 32");  // 23, "RB482"
  // The block follows the header byte for byte, so what ReadAll fetched reached the file
  // unchanged.
  EXPECT_TRUE(std::equal(original.begin(), original.end(), file.begin() + kIdentitySize));

  auto changed = original;
  changed[3000] = 0x00;
  // Inverting all bits guarantees a difference, whatever value the byte had.
  changed[10] ^= 0xFF;
  rig.processor.SetBlock(changed);
  // Raised by hand so that the check after the load can show that it was cleared.
  rig.dev.link.settings_changed = true;

  ASSERT_EQ(OpenModeFile(rig.dev, path, &rig.workers), FileOutcome::kDone);
  EXPECT_EQ(rig.dev.designated_mode, 2);
  // OpenModeFile returns before the transfer has finished. The completion message with wparam 1
  // marks the point at which the processor's memory may be compared.
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& m : rig.view.Messages())
      if (m.msg == kMsgSyncDone && m.wparam == 1) return true;
    return false;
  }));
  EXPECT_EQ(rig.processor.Block(), original);
  EXPECT_FALSE(rig.dev.link.settings_changed);

  // What the main view does on message 1002 with a processor of command set 23.
  StoreIntoDesignatedMode(rig.dev);
  ASSERT_TRUE(WaitFor([&] { return rig.processor.Mode(2) == original; }));
  EXPECT_EQ(rig.processor.CurrentMode(), 2);
  // Storing uses up the designation: 2, taken from "m3", falls back to -1.
  EXPECT_EQ(rig.dev.designated_mode, -1);
}

TEST(ModeRoundTrip, FileFromAnotherModelIsClampedBeforeItIsWritten) {
  TempDir dir;
  Device source;
  source.identity.SetCommandSetVersion(23);
  source.identity.SetModelName("RB482");
  source.param.block[kInputSourceAddr] = 12;
  // Brings the image in line with the edited block; the save copies the image over the block's
  // start and could otherwise undo the edit.
  DecodeDeviceBlock(source.param);
  ASSERT_TRUE(WriteModeFile(source, dir.File("from482.mode")));

  sim::SimConfig config;
  config.model = "RB159";
  TcpRig rig(config);
  ASSERT_TRUE(ReadAll(rig.dev));
  ASSERT_EQ(OpenModeFile(rig.dev, dir.File("from482.mode"), &rig.workers), FileOutcome::kDone);
  // Waits for the background write to end, so the next line reads the processor's final memory.
  rig.workers.Join();
  // 12 becomes 11 for an RB159. Reading it from the simulator shows that the clamped value was
  // sent, not merely shown on the host.
  EXPECT_EQ(rig.processor.Block()[kInputSourceAddr], 11);
}

}  // namespace
}  // namespace rb482
