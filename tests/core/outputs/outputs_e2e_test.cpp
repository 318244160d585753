// SPDX-License-Identifier: GPL-3.0-or-later
// The output operations against the simulated processor over loopback: what it received
// and what its memory holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_copy.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"
#include "support/loopback.h"

namespace rb482::e2e {
namespace {

struct Rig : Loopback {
  Rig() {
    EXPECT_EQ(Connect(), 1);
    workers.StartReadBack();
    EXPECT_TRUE(WaitMessage(kMsgSyncDone, 0, 1, 10000ms));
    workers.Join();
    sim.ClearRequests();
  }
  bool Has(const std::string& hex) const {
    const auto r = Requests();
    return std::find(r.begin(), r.end(), hex) != r.end();
  }
  // Waits until the simulator's memory equals the host's: band records and the rest of the
  // image as the host's parameter image holds them, DSP records as its mirror does.
  bool InStep() const {
    return WaitFor([&] {
      const auto remote = sim.Block();
      std::lock_guard lk(dev.model_mutex);
      return std::equal(remote.begin(), remote.begin() + kImageCopiedEnd,
                        dev.param.image.begin()) &&
             std::equal(remote.begin() + kRecordsAddr, remote.end(),
                        dev.param.block.begin() + kRecordsAddr);
    });
  }
};

TEST(OutputsE2e, CompressorRecordReachesTheProcessor) {
  Rig h;
  ASSERT_TRUE(SetOutputCompressor(h.dev, 0, -20, 4, 10, 200));
  const std::string want =
      "09 00 05 1B 07 C1 A0 00 00 00 00 00 00 3F 40 00 00 41 A0 00 00 3D 4C CC CD 3B 08 64 26 38 "
      "DA 71 24";
  ASSERT_TRUE(WaitFor([&] { return h.Has(want); }));
  EXPECT_TRUE(h.InStep());
}

TEST(OutputsE2e, DelayModeAndDividerReachTheProcessor) {
  Rig h;
  ASSERT_TRUE(SetDelayMode(h.dev, 1, kDelayHighFreq));
  ASSERT_TRUE(SetDividerFrequency(h.dev, 1, 25));
  // CH2 EQ slot 13 at (15 * 8 + 33) * 7 = 1071: a 3000 Hz high-pass; slot 14 at 1078.
  ASSERT_TRUE(WaitFor([&] {
    return h.Has("09 00 06 11 02 3F 80 00 00 3F 80 00 00") &&
           h.Has("85 04 2F 07 00 96 0B B8 02 C3 03") && h.Has("85 04 36 07 00 96 0D AC 02 C3 02");
  }));
  EXPECT_TRUE(h.InStep());
}

TEST(OutputsE2e, CopiedOutputsAreEqualOnTheProcessorToo) {
  Rig h;
  SetDspParameter(h.dev, OutputModule(6), kOutSendMusic, 35);
  SetDspParameter(h.dev, OutputModule(6), kOutDelay, 20.0);
  SetOutputCompressor(h.dev, 6, -30, 8, 5, 300);
  ASSERT_FALSE(OutputsEqual(h.dev, 6, 7));
  ASSERT_TRUE(CopyOutputSettings(h.dev, 6, 7));
  EXPECT_TRUE(OutputsEqual(h.dev, 6, 7));
  ASSERT_TRUE(WaitFor([&] { return h.Has("09 00 0C 12 01 00 00 03 C0"); }));  // 20 ms, output 7
  ASSERT_TRUE(h.InStep());
  // A fresh read of the processor's memory shows the copy.
  Device fresh;
  fresh.param.block = h.sim.Block();
  DecodeDeviceBlock(fresh.param);
  EXPECT_TRUE(OutputsEqual(fresh, 6, 7));
}

}  // namespace
}  // namespace rb482::e2e
