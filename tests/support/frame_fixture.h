// SPDX-License-Identifier: GPL-3.0-or-later
// A main frame on a fresh device, with its own profile and table folder, boxes and file
// dialogs answered by the test, and a recording transport standing in for the processor.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "ui/app/app_context.h"
#include "ui/app/editor_page.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_hub.h"
#include "ui/pages/page_table.h"

namespace rb482::test {

struct BoxSeen {
  QString text;
  QString caption;
  BoxButtons buttons;
  BoxIcon icon;
};

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_ = std::make_unique<AppSettings>(dir_.path() + "/profile.ini");
    lang_.SetFolder(dir_.path());
    dev_.language = kEnglish;
    ctx_ =
        std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_});
  }
  void TearDown() override {
    frame_.reset();
    dev_.link.connected = false;
    dev_.link.transport = nullptr;
  }

  // Builds the frame; `connected` attaches the recording transport as a USB link.
  void MakeFrame(bool connected = true) {
    if (connected) {
      dev_.link.network_mode = false;
      dev_.link.transport = &rec_;
      dev_.link.connected = true;
    }
    frame_ = std::make_unique<MainFrame>(*ctx_, nullptr);
    frame_->View()->SetBoxHook([this](const QString& t, const QString& c, BoxButtons b, BoxIcon i) {
      boxes_.push_back({t, c, b, i});
      return b == BoxButtons::kOk ? BoxAnswer::kOk : answer_;
    });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    rec_.Clear();
  }

  // Every payload sent since the last Clear, as "09 00 01 0E 01 3F 4C CC CF".
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const SentBytes& s : rec_.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
  QString InfoText() const {
    InfoDlg* info = frame_->View()->Info();
    return info && info->isVisible() ? info->Text() : QString();
  }

  QTemporaryDir dir_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  std::unique_ptr<AppContext> ctx_;
  RecordingTransport rec_;
  std::unique_ptr<MainFrame> frame_;
  std::vector<BoxSeen> boxes_;
  BoxAnswer answer_ = BoxAnswer::kYes;
};

}  // namespace rb482::test
