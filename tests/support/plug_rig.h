// SPDX-License-Identifier: GPL-3.0-or-later
// A host talking to the simulated processor and its Z-Wave module, over USB (a virtual HID
// device) or TCP (127.0.0.1), with the Z-Wave handler installed and fast plug timings.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/link/net_transport.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/link/usb_transport.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/plug_procedures.h"
#include "core/plugs/zwave.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "sim/virtual_hid.h"

namespace rb482::testing_support {

using namespace std::chrono_literals;

// Closes a loop for plug tests: the host's transport code talks to a simulated processor, through
// a virtual HID front end or a loopback server. Building the rig wires up and connects one of the
// two. A test then puts records straight into the module's memory, runs the plug read over the
// chosen transport, and looks at what the recording view and the module's log kept. WaitUntil
// polls for results that do not come at once.
enum class Wire { kUsb, kTcp };

// Has the form of a GoogleTest name generator: names must differ within a suite and hold only
// letters, digits and underscores.
inline std::string WireName(const testing::TestParamInfo<Wire>& info) {
  return info.param == Wire::kUsb ? "Usb" : "Tcp";
}

// The procedures' waits, shortened: a missing answer costs milliseconds.
inline PlugTiming FastPlugTiming() {
  PlugTiming t;
  t.node_list_poll = 2ms;
  t.before_read = 1ms;
  t.before_scenes = 1ms;
  t.settle = 1ms;
  t.reset_poll = 2ms;
  t.step_poll = 2ms;
  t.after_step = 1ms;
  t.second = 20ms;
  t.answer_stall = 500ms;
  return t;
}

// The predicate is tried before the clock is read, so a condition already true passes even with a
// zero limit. It is tried once more after the last sleep, so a call can outlast the limit
// slightly.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 3000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

struct PlugRig {
  explicit PlugRig(Wire wire, PlugTiming t = FastPlugTiming()) : timing(t) {
    // The view and the Z-Wave hook are in place before either branch connects, so they are there
    // for whatever the connection sets off.
    dev.view = &view;
    dev.language = 1;
    dev.plug.handle_delay_ms = 1;
    InstallZWaveHook(dev);
    sim::ZWaveTiming zt;
    zt.reply = 2ms;
    zt.press = 10ms;
    zt.report = 10ms;
    zt.learn = 10ms;
    processor.ZWave().SetTiming(zt);
    if (wire == Wire::kUsb) {
      device_fd = backend.Plug({"/dev/hidraw0", kUsbVendorId, kUsbProductId}, false);
      front = std::make_unique<sim::VirtualHidFrontEnd>(processor, device_fd);
      UsbTimings ut;
      ut.ack_timeout = 300ms;
      ut.read_poll_ms = 5;
      usb = std::make_unique<UsbTransport>(dev, backend, ut);
      connected = usb->ConnectUsb(&view);
    } else {
      server = std::make_unique<sim::SimTcpServer>(processor);
      std::string error;
      // Port 0 asks for any free port; Port() then tells the client below which one it was.
      EXPECT_TRUE(server->Start(0, error)) << error;
      NetTiming nt;
      nt.ack_timeout = 300ms;
      nt.writer_step = 2ms;
      nt.writer_max_steps = 100;
      nt.connect_timeout = 1000ms;
      net = std::make_unique<NetTransport>(dev, nt);
      dev.link.network_mode = true;
      dev.link.transport = net.get();
      connected = net->NetConnect("127.0.0.1", server->Port()).Connected();
    }
    // ASSERT_TRUE does not compile in a constructor, so the test goes on after a failure and can
    // check `connected`.
    EXPECT_TRUE(connected);
  }
  ~PlugRig() {
    // The host side stops and disconnects while its peer still exists, and the hook goes last.
    stop.Stop();
    if (usb) usb->DisconnectUsb(false);
    if (net) net->NetDisconnect(false);
    usb.reset();
    net.reset();
    if (server) server->Stop();
    front.reset();
    UninstallZWaveHook(dev);
  }

  sim::ZWaveModule& Module() { return processor.ZWave(); }
  // Names of the plugs in the processor's memory, as the editor would have written them.
  void NamePlug(int node, uint32_t type, const std::string& name) {
    // Written directly, not over the wire; `dev` is not touched here.
    const auto rec = EncodeNodeRecord(MakeNodeRecord(type, name));
    Module().SetMemory(NodeRecordOffset(node), rec);
  }
  void StoreScene(int s, const Scene& scene) {
    const auto bytes = EncodeScene(scene);
    Module().SetMemory(SceneOffset(s), bytes);
  }
  // The plug read as the dialog starts it.
  bool ReadPlugs() { return SynchronizeReadZWAVEThreadProc(dev, timing, stop); }
  int Count(int msg, intptr_t w) const {
    int n = 0;
    for (const auto& m : view.Messages()) n += m.msg == msg && m.wparam == w;
    return n;
  }
  std::vector<RecordingView::Message> Events(intptr_t function) const {
    std::vector<RecordingView::Message> out;
    for (const auto& m : view.Messages())
      if (m.msg == kMsgZWaveEvent && m.wparam == function) out.push_back(m);
    return out;
  }
  // Host frames of the module's log that start with `hex` (for example "01 0A 00 13 03").
  int HostFramesStarting(const std::string& hex) {
    int n = 0;
    // Position 0 makes rfind test the start only. Text is compared, so "01 0" also counts "01 0A
    // 00".
    for (const std::string& f : Module().HostFrames()) n += f.rfind(hex, 0) == 0;
    return n;
  }

  PlugTiming timing;
  StopSignal stop;
  sim::ProcessorSim processor;
  sim::VirtualHidBackend backend;
  int device_fd = -1;
  std::unique_ptr<sim::VirtualHidFrontEnd> front;
  std::unique_ptr<sim::SimTcpServer> server;
  Device dev;
  RecordingView view;
  std::unique_ptr<UsbTransport> usb;
  std::unique_ptr<NetTransport> net;
  bool connected = false;
};

}  // namespace rb482::testing_support
