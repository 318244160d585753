// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter catalogue against the editor's own controls: every entry that names a
// control finds it on its page or dialog, with the same range (or the same choices).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "core/catalogue/param_catalogue.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/param_model.h"
#include "ui/app/app_context.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/message_hub.h"
#include "ui/controls/bmp_slider.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

// Walks the parameter catalogue and looks up the widget behind each entry that names one, so that
// the catalogue and the editor cannot drift apart in range, step or choices. Place() builds the
// page or dialog on first use and keeps it in places_, since many entries can share one. The
// widgets work on ctx_ and the device, so TearDown destroys them before it takes the link apart.
class CatalogueControls : public ::testing::Test {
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
        AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_, nullptr, nullptr});
  }
  void TearDown() override {
    places_.clear();
    dev_.link.connected = false;
    dev_.link.transport = nullptr;
  }
  // The page (template, sub) or dialog that holds the control, made once.
  QWidget* Place(const EditorControl& c) {
    // Dialog ids are negated to keep them apart from page templates in the same map: dialog 5
    // would be stored under -5, page 5 under 5.
    const std::pair<int, int> key{c.dialog ? -c.dialog : c.page, c.sub};
    auto it = places_.find(key);
    if (it != places_.end()) return it->second.get();
    QWidget* w = nullptr;
    if (c.dialog) {
      for (const DialogDescriptor& d : EditorPageTable().Dialogs())
        if (d.command_id == c.dialog) w = d.factory(*ctx_, nullptr);
    } else {
      w = EditorPageTable().Create(*ctx_, c.page, c.sub, nullptr);
    }
    // The map takes ownership. A dialog id that matches no descriptor is stored as null and caught
    // by the caller's assertion.
    places_[key].reset(w);
    return w;
  }

  QTemporaryDir dir_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  std::unique_ptr<AppContext> ctx_;
  RecordingTransport rec_;
  RecordingView view_;
  std::map<std::pair<int, int>, std::unique_ptr<QWidget>> places_;
};

TEST_F(CatalogueControls, EveryNamedControlExistsWithTheCataloguesRange) {
  int checked = 0;
  for (const ParamEntry& e : ParamCatalogue()) {
    const EditorControl& c = e.control;
    // An id of 0 marks an entry without a control in the editor.
    if (c.id == 0) continue;
    QWidget* place = Place(c);
    ASSERT_NE(place, nullptr) << e.en;
    SCOPED_TRACE(e.en);
    if (e.kind == ParamKind::kSwitch) {
      EXPECT_NE(FindCtrl<QCheckBox>(place, c.id), nullptr);
    } else if (e.kind == ParamKind::kChoice) {
      auto* box = FindCtrl<QComboBox>(place, c.id);
      ASSERT_NE(box, nullptr);
      // Has to hold before the loop, which indexes the choices by the box's count.
      ASSERT_EQ(box->count(), int(e.choices.size()));
      for (int i = 0; i < box->count(); ++i)
        EXPECT_EQ(box->itemText(i).toStdString(), e.choices[size_t(i)]);
    } else {
      auto* s = FindCtrl<CXBmpSlider>(place, c.id);
      ASSERT_NE(s, nullptr);
      // The slider works in whole positions, so catalogue units are multiplied by the scale: a
      // maximum of 12.5 at scale 10 would have to be position 125.
      EXPECT_EQ(s->Minimum(), std::lround(e.min * c.scale));
      EXPECT_EQ(s->Maximum(), std::lround(e.max * c.scale));
      // One control step is the catalogue's step.
      EXPECT_DOUBLE_EQ(e.step * c.scale, 1.0);
    }
    ++checked;
  }
  // Guards against a pass in which nearly all entries were skipped.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace rb482::test
