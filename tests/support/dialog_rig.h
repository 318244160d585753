// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame on the real link objects, with a simulated processor behind a TCP
// server on loopback and a virtual HID backend (nothing plugged in unless a test does).
// Boxes are answered by the test; the link is opened as the network dialog opens it.
#pragma once

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/texts.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "sim/virtual_hid.h"
#include "ui/app/device_links.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_hub.h"
#include "ui/pages/page_table.h"

namespace rb482::test {

class DialogRig {
 public:
  explicit DialogRig(sim::SimConfig cfg = {}, int lang = kEnglish)
      : settings_(dir_.path() + "/profile.ini"),
        ctx_{dev_, settings_, lang_, EditorPageTable(), hub_},
        sim_(cfg),
        server_(sim_) {
    dev_.language = lang;
    lang_.SetFolder(dir_.path());
    auto hid = std::make_unique<sim::VirtualHidBackend>();
    hid_ = hid.get();
    links_ = std::make_unique<DeviceLinks>(dev_, std::move(hid));
    std::string err;
    started_ = server_.Start(0, err);
    EXPECT_TRUE(started_) << err;
    frame_ = std::make_unique<MainFrame>(ctx_, links_.get());
    frame_->View()->SetBoxHook([this](const QString& t, const QString&, BoxButtons b, BoxIcon) {
      boxes_.push_back(t);
      return b == BoxButtons::kOk ? BoxAnswer::kOk : yes_no_;
    });
    frame_->show();
  }
  ~DialogRig() {
    frame_.reset();
    links_.reset();
    server_.Stop();
  }

  // The network link to the simulated processor, announced and read back.
  bool ConnectNet() {
    QSignalSpy refreshed(frame_->View(), &MainView::deviceRefreshed);
    if (!links_->NetConnect("127.0.0.1", server_.Port()).Connected()) return false;
    frame_->View()->AnnounceConnection();
    return refreshed.wait(15000);
  }
  std::string LastRequest() const {
    const auto reqs = sim_.Requests();
    return reqs.empty() ? std::string() : HexBytes(reqs.back());
  }
  bool Requested(const std::string& hex) const {
    for (const auto& r : sim_.Requests())
      if (HexBytes(r) == hex) return true;
    return false;
  }
  QString InfoText() const {
    InfoDlg* info = frame_->View()->Info();
    return info && info->isVisible() ? info->Text() : QString();
  }

  Device& Dev() { return dev_; }
  AppContext& Ctx() { return ctx_; }
  AppSettings& Settings() { return settings_; }
  MainFrame& Frame() { return *frame_; }
  sim::ProcessorSim& Sim() { return sim_; }
  sim::VirtualHidBackend& Hid() { return *hid_; }
  DeviceLinks& Links() { return *links_; }
  uint16_t Port() const { return server_.Port(); }
  const std::vector<QString>& Boxes() const { return boxes_; }
  // The answer to the yes / no questions (No unless told).
  void SetYesNoAnswer(BoxAnswer a) { yes_no_ = a; }
  QString Dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  Device dev_;
  AppSettings settings_;
  LanguageTables lang_;
  MessageHub hub_;
  AppContext ctx_;
  sim::ProcessorSim sim_;
  sim::SimTcpServer server_;
  sim::VirtualHidBackend* hid_ = nullptr;
  std::unique_ptr<DeviceLinks> links_;
  std::unique_ptr<MainFrame> frame_;
  BoxAnswer yes_no_ = BoxAnswer::kNo;
  std::vector<QString> boxes_;
  bool started_ = false;
};

}  // namespace rb482::test
