// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the output family on a fresh device with the default parameter block, a
// recording link, a recording view that answers the boxes, its own profile and the English
// language table.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/param_model.h"
#include "ui/app/app_context.h"
#include "ui/app/editor_page.h"
#include "ui/app/message_hub.h"
#include "ui/app/navigator.h"
#include "ui/pages/page_table.h"

namespace rb482::test {

// Shows pages in place of the main view: a page of the same template switches its sub-page.
class FakeNav : public Navigator {
 public:
  void ShowPage(int tpl, int sub) override {
    shown.push_back({tpl, sub});
    if (page && page->Template() == tpl) page->SetSubPage(sub);
  }
  EditorPage* CurrentPage() const override { return page; }
  EditorPage* page = nullptr;
  std::vector<std::pair<int, int>> shown;
};

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_ = std::make_unique<AppSettings>(dir_.path() + "/profile.ini");
    lang_.SetFolder(dir_.path());
    dev_.language = 1;
    ASSERT_TRUE(lang_.Load(1));
    BuildDefaultBlock(dev_.param);
    DecodeDeviceBlock(dev_.param);
    dev_.view = &view_;
    dev_.link.transport = &rec_;
    dev_.link.connected = true;
    ctx_ = std::make_unique<AppContext>(
        AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_, &nav_, nullptr});
  }
  void TearDown() override {
    page_.reset();
    dev_.link.connected = false;
    dev_.link.transport = nullptr;
  }
  template <class Page, class... A>
  Page* Make(A... args) {
    auto* p = new Page(*ctx_, args..., nullptr);
    page_.reset(p);
    nav_.page = p;
    p->resize(1200, 640);
    p->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
    rec_.Clear();
    return p;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const SentBytes& s : rec_.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
  // The payloads sent since the last Clear that start with `prefix`.
  std::vector<std::string> SentWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : Sent()) {
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
  }

  QTemporaryDir dir_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  FakeNav nav_;
  std::unique_ptr<AppContext> ctx_;
  RecordingTransport rec_;
  RecordingView view_;
  std::unique_ptr<EditorPage> page_;
};

}  // namespace rb482::test
