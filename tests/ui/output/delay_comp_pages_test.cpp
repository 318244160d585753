// SPDX-License-Identifier: GPL-3.0-or-later
// The delay page and the compressor page through their real widgets.
#include <QAccessible>
#include <QSignalSpy>

#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"
#include "page_fixture.h"
#include "ui/app/ids.h"
#include "ui/output/comp_page.h"
#include "ui/output/delay_page.h"

namespace rb482::test {
namespace {

using DelayPageTest = PageFixture;
using CompPageTest = PageFixture;

// An entry below the range becomes 1.5ms and one above it 100.0ms, with or without the unit typed.
// The edit, the panel, the spin and the device state must all take the clamped value. The spin
// counts tenths, so 1.5ms is position 15.
TEST_F(DelayPageTest, EditClampsAndWrites) {
  auto* page = Make<DelayPage>();
  const DelayPage::Row& row = page->RowAt(0);
  row.edit->setFocus();
  row.edit->setText("0.5");
  QTest::keyClick(row.edit, Qt::Key_Return);
  EXPECT_EQ(row.edit->text(), "1.5ms");
  EXPECT_FLOAT_EQ(page->Panel()->Value(0), 1.5f);
  EXPECT_EQ(row.spin->Position(), 15);
  // The delay travels as whole samples, 48 to the millisecond: 1.5 × 48 = 72, or 48 hex. Output 0
  // is module 5, and the following outputs take the next module numbers.
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 05 12 01 00 00 00 48"});  // 72 samples

  row.edit->setText("250ms");
  QTest::keyClick(row.edit, Qt::Key_Enter);
  EXPECT_EQ(row.edit->text(), "100.0ms");
  EXPECT_EQ(row.spin->Position(), 1000);
  // The spin steps in tenths and never leaves the edit's range.
  row.spin->UpButton()->click();
  EXPECT_EQ(row.spin->Position(), 1000);
  // Down in the edit takes one tenth off, from 100.0 to 99.9, so the upper limit does not block
  // the way back.
  QTest::keyClick(row.edit, Qt::Key_Down);
  EXPECT_EQ(row.edit->text(), "99.9ms");
  EXPECT_FLOAT_EQ(DelayMsOf(dev_, 0), 99.9f);
}

TEST_F(DelayPageTest, DraggingAMarkerPastTheEndStopsAtHundred) {
  auto* page = Make<DelayPage>();
  DelayPanel* panel = page->Panel();
  const QPoint hot = panel->MarkerHotSpot(3);
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, hot);
  EXPECT_EQ(panel->Selected(), 3);
  // The move event is built by hand to land 200 pixels beyond the panel. In a move event the
  // button that changed is NoButton, and the held one goes into the next argument; without it the
  // event would describe a plain hover, not a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(panel->width() + 200, hot.y()),
                   panel->mapToGlobal(QPointF(panel->width() + 200, hot.y())), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(panel->width() - 1, hot.y()));
  EXPECT_FLOAT_EQ(panel->Value(3), 100.0f);
  EXPECT_EQ(page->RowAt(3).edit->text(), "100.0ms");
  EXPECT_EQ(page->RowAt(3).spin->Position(), 1000);
  EXPECT_TRUE(page->RowAt(3).edit->hasFocus());  // a drag focuses the row's edit
  EXPECT_EQ(panel->MarkerX(3), panel->XOfValue(100.0f));
  // The axis reaches 100 ms inside the plot.
  EXPECT_LT(panel->XOfValue(100.0f), panel->width() - 18);
  // A drag may write more than once, so the last frame is what counts. Output 3 is module 8, and
  // 100 × 48 = 4800 samples, or 12 C0 hex.
  EXPECT_EQ(SentWith("09 00 08 12 01").back(), "09 00 08 12 01 00 00 12 C0");
}

TEST_F(DelayPageTest, KeyboardMovesTheSelectedMarker) {
  auto* page = Make<DelayPage>();
  DelayPanel* panel = page->Panel();
  panel->setFocus();
  // With no marker selected yet, the first Down picks row 0 and the second row 1. Selecting must
  // send nothing, as the single frame expected at the end shows. Unlike a drag, the keyboard
  // leaves the focus on the panel.
  QTest::keyClick(panel, Qt::Key_Down);  // row 0
  QTest::keyClick(panel, Qt::Key_Down);  // row 1
  QTest::keyClick(panel, Qt::Key_PageUp);
  EXPECT_EQ(panel->Selected(), 1);
  EXPECT_FLOAT_EQ(panel->Value(1), 3.0f);
  EXPECT_EQ(page->RowAt(1).edit->text(), "3.0ms");
  EXPECT_TRUE(panel->hasFocus());
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 06 12 01 00 00 00 90"});  // 144 samples
}

TEST_F(DelayPageTest, ChannelModeWritesTheProcessorAndDisablesTheDivider) {
  auto* page = Make<DelayPage>();
  const DelayPage::Row& row = page->RowAt(2);
  row.on->click();  // delay on
  // Parameter 19 (13 hex) is a bypass flag, so switching the delay on writes 0.
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 07 13 01 00 00 00 00"});
  row.high->click();
  EXPECT_TRUE(row.divider->isEnabled());
  // Drops what the High button sent, so that sent[0] is the first frame caused by the Channel
  // button.
  rec_.Clear();
  row.channel->click();
  const auto sent = Sent();
  ASSERT_FALSE(sent.empty());
  // The count byte 02 announces two words in one frame, 1.0 and then 0, starting at parameter 17
  // (11 hex).
  EXPECT_EQ(sent[0], "09 00 07 11 02 3F 80 00 00 00 00 00 00");
  EXPECT_EQ(DelayModeOf(dev_, 2), kDelayWholeChannel);
  EXPECT_FALSE(row.divider->isEnabled());
  EXPECT_FALSE(row.divider_label->isEnabled());
}

TEST_F(DelayPageTest, DividerSliderAndRefresh) {
  auto* page = Make<DelayPage>();
  const DelayPage::Row& row = page->RowAt(6);
  row.on->click();
  row.high->click();
  // The divider slider holds an index into a list of frequencies, not a frequency: 25 reads
  // 3000Hz, and 7 further down reads 1200Hz.
  row.divider->UserSetPos(25);
  EXPECT_EQ(row.divider_label->text(), "3000Hz");
  EXPECT_EQ(DividerIndex(dev_, 6), 25);

  // Output 1 is now changed behind the page's back, through the same setters the program uses.
  // Clearing the recording afterwards separates their frames from the refresh, which must send
  // nothing.
  SetDspParameter(dev_, OutputModule(1), kOutDelay, 12.5);
  SetDspParameter(dev_, OutputModule(1), kOutDelayBypass, 0);
  SetDelayMode(dev_, 1, kDelayHighFreq);
  SetDividerFrequency(dev_, 1, 7);
  rec_.Clear();
  page->RefreshFromDevice();
  const DelayPage::Row& r1 = page->RowAt(1);
  EXPECT_EQ(r1.edit->text(), "12.5ms");
  EXPECT_EQ(r1.spin->Position(), 125);
  EXPECT_FLOAT_EQ(page->Panel()->Value(1), 12.5f);
  EXPECT_TRUE(r1.on->isChecked());
  EXPECT_TRUE(r1.high->isChecked());
  EXPECT_EQ(r1.divider->GetPos(), 7);
  EXPECT_EQ(r1.divider_label->text(), "1200Hz");
  EXPECT_TRUE(Sent().empty());
  // The delay button opens this page and is the highlighted one.
  EXPECT_TRUE(page->Buttons()->Button(kDelayPageButton)->isChecked());
  EXPECT_EQ(page->Buttons()->Button(kDelayPageButton)->text(), "Delay");
  page->Buttons()->Button(kDelayPageButton)->click();
  EXPECT_EQ(nav_.shown.back(), std::make_pair(int(kTplDelay), 0));
}

TEST_F(CompPageTest, LoadsTheSelectedOutputAndSwitchesIt) {
  // Values are stored before the page is made, for an output other than the one it opens on. Each
  // step down the list must load the sliders without writing them back.
  SetOutputCompressor(dev_, 3, -20, 4, 10, 200);
  auto* page = Make<CompPage>();
  EXPECT_EQ(page->Slider(0)->GetPos(), 0);
  EXPECT_TRUE(page->Curve()->isVisible());
  EXPECT_FALSE(page->Curve()->On());
  page->List()->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(page->List(), Qt::Key_Down);
  ASSERT_EQ(page->SelectedOutput(), 3);
  EXPECT_EQ(page->Slider(0)->GetPos(), -20);
  // The ratio slider counts tenths, so 4 is position 40 and reads 4.0:1. The other three sliders
  // hold their values unscaled.
  EXPECT_EQ(page->Slider(1)->GetPos(), 40);
  EXPECT_EQ(page->Slider(2)->GetPos(), 10);
  EXPECT_EQ(page->Slider(3)->GetPos(), 200);
  EXPECT_EQ(page->ValueLabel(1)->text(), "4.0:1");
  EXPECT_TRUE(Sent().empty());

  page->OnBox()->click();
  // This is a bypass flag as well, parameter 28 (1C hex): the word 0 means the compressor is on.
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 08 1C 01 00 00 00 00"});
  EXPECT_TRUE(CompressorActive(dev_, 3));
  EXPECT_TRUE(page->Curve()->On());
  EXPECT_TRUE(page->Buttons()->Button(1075)->isChecked());
}

TEST_F(CompPageTest, RatioAndThresholdSliders) {
  auto* page = Make<CompPage>();
  CompressPanel* curve = page->Curve();
  page->Slider(1)->UserSetPos(10);
  EXPECT_EQ(page->ValueLabel(1)->text(), "1.0:1");
  EXPECT_FLOAT_EQ(curve->Slope(), 1.0f);
  // Slope 1 all the way: the curve ends at output +6 dB.
  EXPECT_NEAR(curve->CurveEnd().y(), curve->YOf(6.0), 1.0);
  page->Slider(1)->UserSetPos(300);
  EXPECT_EQ(page->ValueLabel(1)->text(), "30.0:1");

  page->Slider(0)->UserSetPos(-60);
  EXPECT_EQ(page->ValueLabel(0)->text(), "-60dB");
  // The plot leaves 60 pixels of the width and 45 of the height as margins, with its origin at 40,
  // 20. Both axes span 96 dB, from -90 to +6. A threshold of -60 is thus 30 dB from the left and
  // 66 dB below the top.
  const double w = curve->width() - 60, h = curve->height() - 45;
  EXPECT_DOUBLE_EQ(curve->ThresholdDot().x(), 30.0 * w / 96.0 + 40.0);
  EXPECT_DOUBLE_EQ(curve->ThresholdDot().y(), 66.0 * h / 96.0 + 20.0);
  // Sent to output 0 only, with the other stored values.
  const auto sent = SentWith("09 00 05 1B 07");
  // Three slider moves give three frames, each with all seven words of the compressor rather than
  // the one that changed.
  ASSERT_EQ(sent.size(), 3u);
  // The first five bytes take 15 characters with their spaces, so the 11 characters from there are
  // the first word.
  EXPECT_EQ(sent.back().substr(15, 11), "C2 70 00 00");  // -60.0
  EXPECT_EQ(OutputCompressorOf(dev_, 0).threshold, -60);
  EXPECT_FLOAT_EQ(OutputCompressorOf(dev_, 0).ratio, 30.0f);
  EXPECT_TRUE(SentWith("09 00 06").empty());
}

TEST_F(CompPageTest, PanelsAreChartsForAssistiveTechnology) {
  auto* comp = Make<CompPage>();
  QAccessibleInterface* curve = QAccessible::queryAccessibleInterface(comp->Curve());
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->role(), QAccessible::Chart);
  EXPECT_TRUE(curve->text(QAccessible::Description).contains("30.0:1"));

  auto* delay = Make<DelayPage>();
  QAccessibleInterface* markers = QAccessible::queryAccessibleInterface(delay->Panel());
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->role(), QAccessible::Chart);
  // The increase action moves the selected marker like the Right key and writes it.
  QAccessibleActionInterface* act = markers->actionInterface();
  ASSERT_NE(act, nullptr);
  // No marker has been selected, yet the action must work on row 0. It adds one tenth, giving
  // 2.1ms; 2.1 × 48 = 100.8 rounds to 101 samples, or 65 hex.
  act->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_FLOAT_EQ(delay->Panel()->Value(0), 2.1f);
  EXPECT_EQ(delay->RowAt(0).edit->text(), "2.1ms");
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 05 12 01 00 00 00 65"});  // 101 samples
  ASSERT_NE(markers->valueInterface(), nullptr);
  // The delay is held as a float, so the expected value goes through 2.1f. The double 2.1 differs
  // by more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(markers->valueInterface()->currentValue().toDouble(), double(2.1f));
}

// Each row's label is drawn in that row's own colour (and in no other row's).
TEST_F(DelayPageTest, RowLabelsTakeTheirOwnRowColour) {
  auto* page = Make<DelayPage>();
  // RGB32 pixels read back with full alpha, just as QColor::rgb() gives for a colour, so the two
  // can be compared directly.
  const QImage img = page->Panel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int r = 0; r < DelayPanel::kRows; ++r) {
    // The label area is cut to the image, because reading a pixel outside it is invalid.
    const QRect cell = page->Panel()->LabelRect(r) & img.rect();
    std::vector<int> hits(DelayPanel::kRows, 0);
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int k = 0; k < DelayPanel::kRows; ++k) {
          // The match is exact, so blended pixels at the edges of letters do not count. A label
          // needs at least one pixel in its pure colour.
          if (img.pixel(x, y) == DelayPanel::RowColour(k).rgb()) ++hits[size_t(k)];
        }
      }
    }
    for (int k = 0; k < DelayPanel::kRows; ++k) {
      if (k == r) {
        EXPECT_GT(hits[size_t(k)], 0) << "row " << r;
      } else {
        EXPECT_EQ(hits[size_t(k)], 0) << "row " << r << " has the colour of row " << k;
      }
    }
  }
}

TEST_F(CompPageTest, LanguageSwitchKeepsTheSelection) {
  auto* page = Make<CompPage>();
  page->List()->setCurrentIndex(5);
  EXPECT_EQ(page->Curve()->OffText(), "OFF");
  dev_.language = 0;
  // The order matters: the table is loaded first, then applied to the page's controls, and then
  // the event lets the page renew texts it makes itself, such as the one drawn over the curve.
  // sendEvent returns after the event is handled, so the checks can follow at once.
  ASSERT_TRUE(lang_.Load(0));
  lang_.Apply(page, kTplComp);
  QEvent change(QEvent::LanguageChange);
  QApplication::sendEvent(page, &change);
  // Replacing the item texts must not move the selection. Index 5 counts from 0 and is therefore
  // channel 6.
  EXPECT_EQ(page->List()->currentIndex(), 5);
  EXPECT_EQ(page->List()->itemText(5), QString::fromUtf8("通道6"));
  EXPECT_EQ(page->Slider(0)->accessibleName(), QString::fromUtf8("阀(阈)"));
  EXPECT_EQ(page->Buttons()->Button(kDelayPageButton)->text(), QString::fromUtf8("延时调节"));
  EXPECT_EQ(page->Curve()->OffText(), QString::fromUtf8("关闭"));  // drawn over the curve
  EXPECT_EQ(page->Curve()->accessibleName(), QString::fromUtf8("压限曲线"));
  EXPECT_TRUE(page->Curve()->accessibleDescription().startsWith(QString::fromUtf8("阈值")))
      << page->Curve()->accessibleDescription().toStdString();
}

}  // namespace
}  // namespace rb482::test
