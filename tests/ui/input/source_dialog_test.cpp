// SPDX-License-Identifier: GPL-3.0-or-later
// The source settings window opened by the "Input Source" command: rows by model and by
// the processor's description, the source radios and the level sliders.
#include "ui/input/source_dialog.h"

#include "input_fixture.h"

namespace rb482::test {
namespace {

// Opens the window through the frame's command, as the menu would, and lists the captions of the
// rows on show.
class SourceDialogTest : public InputFixture {
 protected:
  // Expectations are used here because the fatal assertions of GoogleTest cannot stand in a
  // function that returns a value. The result can therefore be null, and callers must assert on
  // it. Clearing the recording leaves Sent() with just what the test does next.
  SourceSettingsDialog* Open() {
    frame_->OnCommand(kCmdInputSource);
    auto* d = qobject_cast<SourceSettingsDialog*>(frame_->Dialogs().Find(kCmdInputSource));
    EXPECT_NE(d, nullptr);
    if (d) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    }
    rec_.Clear();
    return d;
  }
  // Captions come in row number order, whatever the position on screen. A radio counts as visible
  // only while its window is shown too.
  QStringList ShownCaptions(SourceSettingsDialog* d) {
    QStringList out;
    for (int i = 0; i < kSourceRows; ++i) {
      if (d->Radio(i)->isVisible()) out << d->Radio(i)->text();
    }
    return out;
  }
};

TEST_F(SourceDialogTest, Rb159ShowsThreeRowsAndAuxWritesEleven) {
  dev_.identity.SetModelName("RB159");
  MakeFrame();
  // The source parameter holds the row number itself, so 5 must check radio 5, and choosing AUX,
  // row 11, writes 0B.
  dev_.param.decoded.slots[size_t(FindDspRow(kModuleMusic, kSourceParam))].i = 5;
  SourceSettingsDialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Source setting");
  EXPECT_EQ(ShownCaptions(d), (QStringList{"SPDIF", "COAX", "AUX"}));
  EXPECT_TRUE(d->Radio(5)->isChecked());
  Click(d->Radio(11));
  EXPECT_EQ(Sent(), Strings{"09 00 04 2D 01 00 00 00 0B"});
  // Keys move the choice like clicks.
  rec_.Clear();
  d->Radio(11)->setFocus();
  // Up goes from row 11 straight to row 8, since the rows between them are hidden for this model.
  QTest::keyClick(d->Radio(11), Qt::Key_Up);
  EXPECT_TRUE(d->Radio(8)->isChecked());
  EXPECT_EQ(Sent(), Strings{"09 00 04 2D 01 00 00 00 08"});
  // Asking again raises the same window, laid out anew for the model now connected.
  dev_.identity.SetModelName("GW58");
  frame_->OnCommand(kCmdInputSource);
  EXPECT_EQ(frame_->Dialogs().Find(kCmdInputSource), d);
  d->RefreshFromDevice();
  EXPECT_EQ(ShownCaptions(d), (QStringList{"Digital", "RCA", "SC-USB", "Bluetooth"}));
}

TEST_F(SourceDialogTest, LevelSliderWritesItsParameterAndShowsPercent) {
  MakeFrame();  // "Unknown" model: all fourteen rows
  SourceSettingsDialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ShownCaptions(d).size(), kSourceRows);
  EXPECT_EQ(d->Radio(9)->text(), "COAX2");
  EXPECT_EQ(d->LevelText(9)->text(), "100%");
  d->Slider(9)->UserSetPos(80);
  EXPECT_EQ(d->LevelText(9)->text(), "80%");
  // Level parameters follow the row number from 46, so row 9 writes 55 (37 hex). The value is 80%
  // as a float, about 0.8.
  EXPECT_EQ(Sent(), Strings{"09 00 04 37 01 3F 4C CC CF"});
  // The wheel inside the window works the focused level slider.
  rec_.Clear();
  d->Slider(9)->setFocus();
  Wheel(d, 120);
  EXPECT_EQ(d->LevelText(9)->text(), "81%");
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(AccessibleName(d->Slider(9)), "COAX2");
  EXPECT_EQ(Unnamed(d), QStringList());
}

TEST_F(SourceDialogTest, DescriptionPlacesRowsOneUnderTheOther) {
  dev_.identity.extra = {0x55, 0x21, 0x08, 0x00, 0x00, 0x00};
  MakeFrame();
  SourceSettingsDialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TemplateId(d), 542);
  EXPECT_EQ(ShownCaptions(d), (QStringList{"HDMI1", "SPDIF", "AUX"}));
  const int y0 = d->Radio(0)->y();
  // Rows are 35 pixels apart by their place among the shown ones, not by number: row 11 is third
  // and so sits at 70.
  EXPECT_EQ(d->Radio(5)->y() - y0, 35);
  EXPECT_EQ(d->Radio(11)->y() - y0, 70);
  EXPECT_EQ(d->Slider(11)->x(), d->Slider(0)->x());
  // QRect::bottom() is the last pixel row inside the rectangle, so 1 is added to reach the edge
  // before the 60 pixels of space below.
  EXPECT_EQ(d->height(), d->Radio(11)->geometry().bottom() + 1 + 60);
}

TEST_F(SourceDialogTest, ChineseTitleAndAReadBackRefreshes) {
  dev_.language = kChinese;
  MakeFrame();
  SourceSettingsDialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "音源设置");
  dev_.param.decoded.slots[size_t(FindDspRow(kModuleMusic, 47))].i = 33;
  // The open window has to react to the published message by itself; the test does not call its
  // refresh. Parameter 47 is the level of row 1.
  hub_.Publish(kUiDeviceRefreshed);
  EXPECT_EQ(d->LevelText(1)->text(), "33%");
  EXPECT_EQ(d->Slider(1)->GetPos(), 33);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace rb482::test
