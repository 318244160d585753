// SPDX-License-Identifier: GPL-3.0-or-later
// The smart plug dialog in the program's frame, on the real link objects, with the simulated
// processor and its Z-Wave module behind a TCP server on loopback. Every wait of the plug
// procedures, the module and the dialog is shortened; the help opener and the key folder are
// the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/plugs/plug_model.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "sim/virtual_hid.h"
#include "support/plug_rig.h"
#include "ui/app/device_links.h"
#include "ui/app/main_frame.h"
#include "ui/app/main_view.h"
#include "ui/app/message_hub.h"
#include "ui/pages/page_table.h"
#include "ui/plugs/plug_dlg.h"

namespace rb482::test {

inline PlugUiTiming FastUiTiming() {
  PlugUiTiming t;
  t.startup_read = 10;
  t.wait_tick = 5;
  t.wait_timeout = 3000;
  t.wait_rearm = 3000;
  t.delayed_open = 30;
  // Long enough that a result is still on screen when a loaded machine gets round to looking.
  t.result_close = 250;
  return t;
}

class PlugUiRig {
 public:
  explicit PlugUiRig(int lang = kEnglish, PlugUiTiming ui = FastUiTiming())
      : settings_(dir_.path() + "/profile.ini"),
        ctx_{dev_, settings_, lang_, EditorPageTable(), hub_},
        server_(sim_),
        ui_timing_(ui) {
    dev_.language = lang;
    dev_.plug.handle_delay_ms = 1;
    lang_.SetFolder(dir_.path());
    lang_.Load(lang);
    sim::ZWaveTiming zt;
    zt.reply = std::chrono::milliseconds(2);
    zt.press = std::chrono::milliseconds(15);
    zt.report = std::chrono::milliseconds(10);
    zt.learn = std::chrono::milliseconds(15);
    sim_.ZWave().SetTiming(zt);
    links_ =
        std::make_unique<DeviceLinks>(dev_, std::make_unique<sim::VirtualHidBackend>(), NetTiming{},
                                      SyncTiming{}, testing_support::FastPlugTiming());
    std::string err;
    EXPECT_TRUE(server_.Start(0, err)) << err;
    frame_ = std::make_unique<MainFrame>(ctx_, links_.get());
    frame_->View()->SetBoxHook([this](const QString& t, const QString&, BoxButtons b, BoxIcon) {
      boxes_.push_back(t);
      if (b == BoxButtons::kOk) return BoxAnswer::kOk;
      return answer_;
    });
    frame_->show();
    CountReadEnds();
  }
  ~PlugUiRig() {
    dlg_.reset();
    frame_.reset();
    links_.reset();
    server_.Stop();
  }

  // A plug in the module's network with its record in plug memory.
  void AddPlug(int node, uint32_t type, const std::string& name, bool reachable = true) {
    sim_.ZWave().AddNode(node, reachable);
    const auto rec = EncodeNodeRecord(MakeNodeRecord(type, name));
    sim_.ZWave().SetMemory(NodeRecordOffset(node), rec);
  }
  void StoreScene(int s, const Scene& scene) {
    const auto bytes = EncodeScene(scene);
    sim_.ZWave().SetMemory(SceneOffset(s), bytes);
  }
  Scene SimScene(int s) {
    const std::vector<uint8_t> mem = sim_.ZWave().Memory();
    std::array<uint8_t, kSceneSize> bytes{};
    std::copy_n(mem.begin() + long(SceneOffset(s)), kSceneSize, bytes.begin());
    return DecodeScene(bytes);
  }
  NodeRecord SimRecord(int node) {
    const std::vector<uint8_t> mem = sim_.ZWave().Memory();
    std::array<uint8_t, kPlugRecordSize> bytes{};
    std::copy_n(mem.begin() + long(NodeRecordOffset(node)), kPlugRecordSize, bytes.begin());
    return DecodeNodeRecord(bytes);
  }

  // The network link, announced and read back.
  bool Connect() {
    QSignalSpy refreshed(frame_->View(), &MainView::deviceRefreshed);
    if (!links_->NetConnect("127.0.0.1", server_.Port()).Connected()) return false;
    frame_->View()->AnnounceConnection();
    return refreshed.wait(15000);
  }
  // The dialog, opened as the ribbon opens it but with the test's waits; with `read`, until
  // the plug read has ended.
  PlugDlg* Open(bool read = true) {
    dlg_ = std::make_unique<PlugDlg>(
        ctx_, frame_.get(), ui_timing_,
        [this](const QUrl& u) {
          opened_.push_back(u);
          return true;
        },
        dir_.path() + "/docs");
    dlg_->show();
    if (read) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return read_ends_ > 0; }, 10000));
    }
    return dlg_.get();
  }
  // Records the texts of the wait window from now on (consecutive repeats once).
  void RecordTexts() {
    QObject::connect(dlg_->Wait(), &PlugWaitDlg::textShown, dlg_.get(),
                     [this](const QString& t, const QColor& c) {
                       if (!texts_.empty() && texts_.back().first == t) return;
                       texts_.emplace_back(t, c);
                     });
  }
  QString InfoText() const {
    InfoDlg* info = frame_->View()->Info();
    return info && info->isVisible() ? info->Text() : QString();
  }
  int HostFrames(const std::string& prefix) {
    int n = 0;
    for (const std::string& f : sim_.ZWave().HostFrames()) n += f.rfind(prefix, 0) == 0;
    return n;
  }
  void CountReadEnds() {
    hub_.Subscribe(kMsgPlugProgress, &counter_, [this](intptr_t w, intptr_t) {
      if (w == 8) ++read_ends_;
    });
  }

  Device& Dev() { return dev_; }
  sim::SimTcpServer& Server() { return server_; }
  AppContext& Ctx() { return ctx_; }
  MessageHub& Hub() { return hub_; }
  sim::ProcessorSim& Sim() { return sim_; }
  MainFrame& Frame() { return *frame_; }
  DeviceLinks& Links() { return *links_; }
  PlugDlg* Dlg() { return dlg_.get(); }
  std::vector<QString>& Boxes() { return boxes_; }
  const std::vector<QUrl>& Opened() const { return opened_; }
  const std::vector<std::pair<QString, QColor>>& Texts() const { return texts_; }
  QString Docs() const { return dir_.path() + "/docs"; }
  void SetAnswer(BoxAnswer a) { answer_ = a; }

 private:
  QTemporaryDir dir_;
  Device dev_;
  AppSettings settings_;
  LanguageTables lang_;
  MessageHub hub_;
  AppContext ctx_;
  sim::ProcessorSim sim_;
  sim::SimTcpServer server_;
  PlugUiTiming ui_timing_;
  std::unique_ptr<DeviceLinks> links_;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<PlugDlg> dlg_;
  std::vector<QString> boxes_;
  std::vector<QUrl> opened_;
  std::vector<std::pair<QString, QColor>> texts_;
  BoxAnswer answer_ = BoxAnswer::kNo;
  QObject counter_;
  int read_ends_ = 0;

 public:
  int ReadEnds() const { return read_ends_; }
};

}  // namespace rb482::test
