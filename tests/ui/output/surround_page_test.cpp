// SPDX-License-Identifier: GPL-3.0-or-later
// The surround and room location page on a frame whose link records every payload.
#include "ui/output/surround_page.h"

#include <QAccessible>
#include <QTest>
#include <cmath>

#include "core/link/senders.h"
#include "core/model/byte_order.h"
#include "core/outputs/room_ops.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/output/room_panel.h"

namespace rb482::test {
namespace {

// Checks the room plan, the speaker positions, the locate boxes and the level sliders of the
// surround page against the payloads and the parameter block they produce. The fixture opens the
// page in a real frame over a default block and clears the recorder, so a test sees its own
// traffic. A position reaches the device along one path whether it is typed or dragged: the room
// is changed, the affected output's level correction is worked out, and both end up in the block.
// The last test needs no device and measures the plan's labels on a bare panel.
class SurroundTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    BuildDefaultBlock(dev_.param);
    DecodeDeviceBlock(dev_.param);
    MakeFrame(true);
    frame_->View()->ShowEditorPage(kTplSurround, 0);
    page_ = qobject_cast<SurroundPage*>(frame_->View()->CurrentPage());
    ASSERT_NE(page_, nullptr);
    rec_.Clear();
  }
  bool SentStartsWith(const std::string& prefix) const {
    for (const std::string& s : Sent()) {
      if (s.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  SurroundPage* page_ = nullptr;
};

TEST_F(SurroundTest, ATypedPositionIsClampedIntoTheRoomAndSent) {
  // Point 0 is the listener and the speakers follow, so point 1 is entry 0 of speaker_x.
  QLineEdit* x = page_->PointEdit(1, 0);  // L
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, "7");
  QTest::keyClick(x, Qt::Key_Return);
  // The default room is 4 m wide with x counted from its middle, so 7 is cut to 4 / 2 = +2.0. The
  // spin counts tenths of a metre: 2.0 becomes 20.
  EXPECT_EQ(x->text(), "+2.0m");
  EXPECT_FLOAT_EQ(dev_.param.decoded.room.speaker_x[0], 2.0f);
  EXPECT_EQ(page_->PointSpin(1, 0)->Position(), 20);
  // L's correction on output 1 (its role is front left), then the room block with L at x +2.0.
  EXPECT_TRUE(SentStartsWith("09 00 06 1D 06"));
  EXPECT_EQ(Sent().back().substr(0, 23), "85 06 F6 14 04 04 80 80");
  // Three characters per byte put the ninth byte at character 24; 14 hex is 20 tenths, the clamped
  // x.
  EXPECT_EQ(Sent().back().substr(24, 5), "14 0A");
}

TEST_F(SurroundTest, DraggingASpeakerOntoTheListenerGivesThreeDb) {
  RoomPanel* panel = page_->Panel();
  const QPoint from = panel->PointPixels(1);
  const QPoint to = panel->PointPixels(0);
  QTest::mousePress(panel, Qt::LeftButton, {}, from);
  // A move reports no button of its own but carries the left one as held, which is what makes it a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), panel->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
  // The corrections are big-endian floats of 4 bytes, one per output, so + 4 is output 1.
  const float g = LoadBeFloat(dev_.param.image.data() + kDistanceLevelAddr + 4);
  EXPECT_NEAR(g, 3.0f, 0.05f);
  EXPECT_EQ(page_->PointEdit(1, 0)->text(), "+0.0m");
}

TEST_F(SurroundTest, LocateBoxesActOnToggleAndKeepOneChecked) {
  page_->LocateBox(2)->toggle();  // as an accessible action does: output 2 plays role 7
  EXPECT_EQ(Sent(), (std::vector<std::string>{"85 07 0E 01 07", "09 00 04 3C 01 00 00 00 07"}));
  // Box 5 takes over from box 2, which has to clear itself.
  page_->LocateBox(5)->toggle();
  EXPECT_FALSE(page_->LocateBox(2)->isChecked());
  rec_.Clear();
  page_->LocateBox(5)->toggle();
  // Switching off the checked box sends 8 instead of 7 and leaves none of the eight boxes checked.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"85 07 0E 01 08", "09 00 04 3C 01 00 00 00 08"}));
  for (int n = 0; n < 8; ++n) EXPECT_FALSE(page_->LocateBox(n)->isChecked());
}

TEST_F(SurroundTest, LevelSliderWritesThePercentAndTheLabel) {
  page_->LevelSlider(0)->UserSetPos(250);
  // 40 20 00 00 is the float 2.5, so the slider's percent is divided by 100 before it is sent.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"09 00 05 18 01 40 20 00 00"}));
  EXPECT_EQ(page_->LevelLabel(0)->text(), "250%");
}

TEST_F(SurroundTest, ModifyResizesAndResetRestoresTheDefaultRoom) {
  // The typed width is applied by the Modify button, which also cuts 12 down to the 10 m limit.
  page_->SizeEdit(0)->setText("12");
  QTest::mouseClick(FindCtrl<QPushButton>(page_, SurroundPage::kIdModify), Qt::LeftButton);
  EXPECT_EQ(page_->SizeEdit(0)->text(), "10m");
  EXPECT_FLOAT_EQ(dev_.param.decoded.room.width, 10.0f);
  EXPECT_EQ(page_->PointSpin(0, 0)->Position(), 0);
  QTest::mouseClick(FindCtrl<QPushButton>(page_, SurroundPage::kIdReset), Qt::LeftButton);
  EXPECT_EQ(page_->SizeEdit(0)->text(), "4m");
  EXPECT_EQ(page_->PointEdit(1, 0)->text(), "-1.0m");
  for (int n = 0; n < 8; ++n) {
    EXPECT_FLOAT_EQ(LoadBeFloat(dev_.param.image.data() + kDistanceLevelAddr + 4 * n), 0.0f);
  }
}

TEST_F(SurroundTest, ARefreshShowsTheProcessorsRoomAndLevels) {
  dev_.param.decoded.room.listener_x = 1.0f;
  dev_.param.decoded.room.length = 6.0f;
  // Level slider n belongs to module 5 + n, parameter 24: slider 0 sends to module 05 above, and
  // slider 2 reads module 7 here.
  ASSERT_TRUE(SetDspParameter(dev_, 7, 24, 320));
  page_->RefreshFromDevice();
  EXPECT_EQ(page_->PointEdit(0, 0)->text(), "+1.0m");
  EXPECT_EQ(page_->SizeEdit(1)->text(), "6m");
  EXPECT_EQ(page_->LevelSlider(2)->GetPos(), 320);
  EXPECT_EQ(page_->LevelLabel(2)->text(), "320%");
  EXPECT_EQ(page_->RoleLabel(2)->text(), "(CH-SBR)");
  EXPECT_FALSE(page_->LevelSlider(0)->accessibleName().isEmpty());
  EXPECT_FALSE(page_->PointEdit(3, 1)->accessibleName().isEmpty());
}

// The names under the speakers never run into each other, from the plan's smallest size
// (the minimum window) to a large one, in both languages.
TEST(RoomPanelLabels, NamesUnderTheSpeakersDoNotOverlap) {
  for (const QSize size : {QSize(240, 240), QSize(310, 470), QSize(560, 600)}) {
    for (int lang : {kChinese, kEnglish}) {
      SCOPED_TRACE(QStringLiteral("%1x%2 lang %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(lang)
                       .toStdString());
      RoomPanel panel;
      panel.SetLanguage(lang);
      panel.resize(size);
      panel.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
      // Starts at 1 to leave out the listener; j starts after i, so each pair of speakers is
      // compared once.
      for (int i = 1; i < RoomPanel::kPoints; ++i) {
        for (int j = i + 1; j < RoomPanel::kPoints; ++j) {
          EXPECT_FALSE(panel.LabelRect(i).intersects(panel.LabelRect(j)))
              << panel.LabelText(i).toStdString() << " / " << panel.LabelText(j).toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace rb482::test
