// SPDX-License-Identifier: GPL-3.0-or-later
// The band table and the band editor: in-place edits, editor fields, type radios, and what
// goes to the processor.
#include "ui/controls/eq_band_group.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include "core/link/recording_transport.h"
#include "core/model/texts.h"

namespace rb482 {
namespace {

// Drives the band table, the band editor and the graph panel together on one host window. The
// panel holds the bands. The group edits them through cells, fields, sliders and radios, and each
// edit that applies goes out over the recording transport. Tests therefore compare three views of
// one edit: the band in the panel, the text or control shown, and the messages recorded. Code that
// changes a band behind the group's back has to rebuild or refresh its row before a cell is read.
class BandGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_.link.transport = &rec_;
    dev_.link.connected = true;
    host_.resize(900, 300);
    panel_ = new CEqPanel(1040, &host_);
    panel_->setGeometry(0, 0, 560, 300);
    panel_->SetLanguage(kEnglish);
    panel_->SetEqType(2);  // Echo A EQ: 7 bands, module 2
    group_ = new CEqBandGroup(dev_, *panel_, &host_);
    group_->setGeometry(570, 0, 320, 300);
    group_->SetLanguage(kEnglish);
    host_.show();
    // Clicks and visibility checks need a window on screen. A failure here also keeps the test
    // body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    // Drops anything sent during the set-up, so that counts start from nothing.
    rec_.Clear();
  }
  QString Cell(int row, int col) const { return group_->Table()->Text(row, col); }
  // Setting the text does not count as typing for a QLineEdit; the Return key is what commits it.
  void EditorEnter(int id, const char* text) {
    QLineEdit* e = group_->Edit(id);
    e->setText(QString::fromUtf8(text));
    QTest::keyClick(e, Qt::Key_Return);
  }

  Device dev_;
  RecordingTransport rec_;
  // Parent of the panel and the group, which it deletes. Declared after the device and the
  // transport, it is destroyed before them, so the group never outlives the device it was given.
  QWidget host_;
  CEqPanel* panel_ = nullptr;
  CEqBandGroup* group_ = nullptr;
};

TEST_F(BandGroupTest, TableCellEditsAreAppliedAndTheRowReformatted) {
  struct Case {
    int col;
    const char* text;
    float gain, freq, q;  // the band afterwards
    const char* shown;    // the edited cell afterwards
  };
  // Band 2 starts as PEQ, 200 Hz, 0 dB, Q 1.41; the cases follow on from each other.
  const Case cases[] = {
      {kColGain, "3", 3.0f, 200, 1.41f, "+3.0dB"},
      {kColGain, "abc", 0.0f, 200, 1.41f, "+0.0dB"},
      {kColGain, "-40", -15.0f, 200, 1.41f, "-15.0dB"},
      {kColFreq, "0", -15.0f, 200, 1.41f, "200Hz"},
      {kColFreq, "30000", -15.0f, 20000, 1.41f, "20000Hz"},
      {kColFreq, "10", -15.0f, 20, 1.41f, "20Hz"},
      {kColQ, "0", -15.0f, 20, 1.41f, "1.41"},
      {kColQ, "45", -15.0f, 20, 30.0f, "30.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rec_.Clear();
    // Text without a number reads as gain 0, but a frequency or Q of 0 keeps the old value. Other
    // numbers are clamped: -40 gives -15 dB, 10 gives 20 Hz, 45 gives Q 30.
    group_->EditCell(2, c.col, QString::fromUtf8(c.text));
    EXPECT_FLOAT_EQ(panel_->Band(2).gain, c.gain);
    EXPECT_FLOAT_EQ(panel_->Band(2).freq, c.freq);
    EXPECT_FLOAT_EQ(panel_->Band(2).q, c.q);
    EXPECT_EQ(Cell(2, c.col), QString::fromUtf8(c.shown));
    // Coefficients for module 2 section 2, then the record at 448 + 14 = 462 (page 1, 0xCE).
    const auto sent = rec_.Sent();
    // Holds for the refused "0" as well: the band is sent again unchanged. The assertion also
    // guards the indexing below.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(HexBytes(std::span(sent[0].bytes).first(5)), "09 00 02 02 05");
    // Records are 7 bytes long, so band 2 starts 2 * 7 = 14 bytes into its bank; 462 is 0x1CE,
    // sent high byte first.
    EXPECT_EQ(HexBytes(std::span(sent[1].bytes).first(4)), "85 01 CE 07");
  }
}

TEST_F(BandGroupTest, TypeColumnTakesTheNamesOfTheLanguageOnly) {
  group_->EditCell(4, kColType, QStringLiteral("LP"));
  EXPECT_EQ(panel_->Band(4).type, kFilterLowPass);
  EXPECT_EQ(Cell(4, kColType), QStringLiteral("LP"));
  EXPECT_EQ(Cell(4, kColGain), QStringLiteral("+0.0dB"));
  EXPECT_EQ(Cell(4, kColQ), QStringLiteral("0.70"));
  rec_.Clear();
  group_->EditCell(4, kColType, QStringLiteral("lp"));  // compared with case
  EXPECT_TRUE(rec_.Sent().empty());
  // The cells are renamed without a rebuild, and from here on typed names are matched against the
  // Chinese ones.
  group_->SetLanguage(kChinese);
  EXPECT_EQ(Cell(4, kColType), QString::fromUtf8("低通"));
  group_->EditCell(4, kColType, QString::fromUtf8("高架"));
  EXPECT_EQ(panel_->Band(4).type, kFilterHighShelf);
  EXPECT_EQ(group_->Table()->HeaderText(kColGain), QString::fromUtf8("增益"));
}

TEST_F(BandGroupTest, InPlaceEditorCommitsThroughTheGroupAndTheTypedTextNeverStays) {
  BandTable* t = group_->Table();
  ASSERT_TRUE(t->EditCell(1, kColGain));
  auto* edit = qobject_cast<QLineEdit*>(t->OpenEditor());
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("4.25 dB please"));
  QTest::keyClick(edit, Qt::Key_Return);  // the table commits on its next turn
  // 4.25 is exact in binary, so comparing with == is sound. The trailing words are ignored, and
  // the band keeps both decimals while the cell shows one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel_->Band(1).gain == 4.25f; }, 2000));
  EXPECT_EQ(Cell(1, kColGain), QStringLiteral("+4.2dB"));

  ASSERT_TRUE(t->EditCell(1, kColType));
  auto* box = qobject_cast<QComboBox*>(t->OpenEditor());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 5);  // "PEQ" .. "HS": no "OFF" to choose
  // The list opens on "PEQ", entry 0, so three steps down reach entry 3.
  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Down);  // chosen: "LS"
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel_->Band(1).type == kFilterLowShelf; }, 2000));
}

TEST_F(BandGroupTest, PickingABandShowsTheEditorAnEmptyClickTheTable) {
  EXPECT_FALSE(group_->EditorShown());
  EXPECT_TRUE(group_->Table()->isVisible());
  panel_->SetBandType(3, kFilterLowPass);
  QTest::mouseClick(panel_, Qt::LeftButton, {}, panel_->HandleCentre(3).toPoint());
  ASSERT_TRUE(group_->EditorShown());
  EXPECT_TRUE(group_->Editor()->isVisible());
  EXPECT_FALSE(group_->Table()->isVisible());
  // Bands count from 0 in the code and from 1 on screen.
  EXPECT_EQ(group_->NumberLabel()->text(), QStringLiteral("4"));
  // A low-pass: Q up to 2.00, no gain.
  EXPECT_EQ(group_->Slider(kIdSliderQ)->Maximum(), 200);
  EXPECT_FALSE(group_->Slider(kIdSliderGain)->isEnabled());
  EXPECT_FALSE(group_->Edit(kIdEditGain)->isEnabled());
  EXPECT_TRUE(group_->Radio(2)->isChecked());

  QTest::mouseClick(panel_, Qt::LeftButton, {}, QPoint(50, 40));
  EXPECT_FALSE(group_->EditorShown());
  EXPECT_TRUE(group_->Table()->isVisible());
}

TEST_F(BandGroupTest, EditorFieldsSlidersAndRadiosApplyTheBand) {
  group_->ShowBand(0);
  EditorEnter(kIdEditFreq, "10");
  EXPECT_FLOAT_EQ(panel_->Band(0).freq, 20.0f);
  EXPECT_EQ(group_->Edit(kIdEditFreq)->text(), QStringLiteral("20Hz"));
  EditorEnter(kIdEditFreq, "30000");
  EXPECT_FLOAT_EQ(panel_->Band(0).freq, 20000.0f);
  // An empty field gives the lower limit, not the previous 20000 Hz.
  EditorEnter(kIdEditFreq, "");
  EXPECT_FLOAT_EQ(panel_->Band(0).freq, 20.0f);
  EditorEnter(kIdEditGain, "-2.5");
  EXPECT_FLOAT_EQ(panel_->Band(0).gain, -2.5f);
  // The gain slider counts tenths of a dB, the Q slider hundredths.
  EXPECT_EQ(group_->Slider(kIdSliderGain)->GetPos(), -25);
  EXPECT_EQ(Cell(0, kColGain), QStringLiteral("-2.5dB"));

  // A slider move writes its edit and applies: gain +6.0 dB from position 60.
  rec_.Clear();
  group_->Slider(kIdSliderGain)->UserSetPos(60);
  EXPECT_FLOAT_EQ(panel_->Band(0).gain, 6.0f);
  EXPECT_EQ(group_->Edit(kIdEditGain)->text(), QStringLiteral("+6.0dB"));
  // One coefficient message and one record: the text written into the edit must not apply the band
  // a second time.
  EXPECT_EQ(rec_.Sent().size(), 2u);

  // The "HS" radio, clicked or toggled through its accessible action, sets the type.
  QTest::mouseClick(group_->Radio(5), Qt::LeftButton);
  EXPECT_EQ(panel_->Band(0).type, kFilterHighShelf);
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(group_->Radio(1));
  ASSERT_NE(acc->actionInterface(), nullptr);
  acc->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(panel_->Band(0).type, kFilterPeaking);
  EXPECT_FLOAT_EQ(panel_->Band(0).q, 1.41f);
  EXPECT_EQ(group_->Slider(kIdSliderQ)->Maximum(), 3000);
}

TEST_F(BandGroupTest, LeavingTheTypeListUnchosenChangesNothingAReclickedRadioResets) {
  BandTable* t = group_->Table();
  panel_->SetBandType(1, kFilterLowShelf);
  // A gain other than the default shows up a type that is silently applied again, since that would
  // reset it to 0.
  panel_->Model().SetBandGain(1, 6.0f);
  // "OFF" is not in the list, so closing it must not fall back on the first entry.
  panel_->SetBandType(2, kFilterOff);
  group_->RebuildTable();
  for (int row : {1, 2}) {
    rec_.Clear();
    const EqBandSlot before = panel_->Band(row);
    ASSERT_TRUE(t->EditCell(row, kColType));
    auto* box = qobject_cast<QComboBox*>(t->OpenEditor());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);  // closed without a choice
    // The table commits on a later turn of the event loop; without this wait an unwanted commit
    // would go unseen.
    QTest::qWait(20);
    EXPECT_EQ(panel_->Band(row).type, before.type) << row;
    EXPECT_FLOAT_EQ(panel_->Band(row).gain, before.gain) << row;
    EXPECT_TRUE(rec_.Sent().empty()) << row;
  }
  // The checked "LS" radio clicked again: the shelf's defaults, sent.
  group_->ShowBand(1);
  ASSERT_TRUE(group_->Radio(4)->isChecked());
  rec_.Clear();
  // A checked radio does not toggle when clicked, so the reset has to come from the click itself.
  QTest::mouseClick(group_->Radio(4), Qt::LeftButton);
  EXPECT_EQ(panel_->Band(1).type, kFilterLowShelf);
  EXPECT_FLOAT_EQ(panel_->Band(1).gain, 0.0f);
  EXPECT_FALSE(rec_.Sent().empty());
}

TEST_F(BandGroupTest, TypeZeroReadsOffAndChecksNoRadio) {
  // Written straight into the slot, so the table knows nothing of it until it is rebuilt.
  panel_->Band(5).type = kFilterOff;
  group_->RebuildTable();
  EXPECT_EQ(Cell(5, kColType), QStringLiteral("OFF"));
  group_->ShowBand(5);
  for (int e = 1; e <= 5; ++e) EXPECT_FALSE(group_->Radio(e)->isChecked()) << e;
  // Switched while the editor is up: the hidden table must follow too.
  group_->SetLanguage(kChinese);
  group_->ShowTable();
  EXPECT_EQ(Cell(5, kColType), QString::fromUtf8("关闭"));
}

TEST_F(BandGroupTest, ACrossoverHeadRowReadsItsFamilyAndAppliesItsMembers) {
  panel_->SetEqType(7);
  // Rows 0 to 9: the last one is the crossover head and stands for bands 9 to 12.
  group_->SetRowCount(10);
  group_->RebuildTable();
  EXPECT_EQ(group_->Table()->RowCount(), 10);
  group_->SetBandTypeAndApply(9, 2);  // "LP": Butterworth 24 dB
  EXPECT_EQ(Cell(9, kColType), QStringLiteral("LP"));
  rec_.Clear();
  group_->EditCell(9, kColFreq, QStringLiteral("120"));
  EXPECT_EQ(rec_.Sent().size(), 8u);  // head and three members, coefficients and record each
  for (int m : {10, 11, 12}) EXPECT_FLOAT_EQ(panel_->Band(m).freq, 120.0f);
  panel_->Band(9).type = 18;  // 18, 20, 1, 1 stays a family; 7 leaves none
  panel_->Band(10).type = 7;
  // Codes 18, 7, 1, 1 match no family, so the cell falls back to the head's bare code after a "#".
  group_->RefreshBandRow(9);
  EXPECT_EQ(Cell(9, kColType), QStringLiteral("#18"));
}

}  // namespace
}  // namespace rb482
