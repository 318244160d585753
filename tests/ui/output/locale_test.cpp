// SPDX-License-Identifier: GPL-3.0-or-later
// Typed and shown numbers on a desktop whose locale writes decimal commas: the band editor
// and band table, a delay edit and the room edits read "3.5", "12.5" and "0.5" as such, send
// those values and show them with a decimal point.
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "core/outputs/output_delay.h"
#include "page_fixture.h"
#include "support/comma_locale.h"
#include "ui/controls/eq_band_group.h"
#include "ui/output/delay_page.h"
#include "ui/output/record_page.h"
#include "ui/output/surround_page.h"

namespace rb482::test {
namespace {

// Types numbers into real edits under a decimal-comma locale and checks both directions: the value
// that reaches the device or the graph, and the text shown afterwards. SetUp builds the fixture,
// then installs the locale and skips the test where that fails, so each test creates its page with
// the comma locale already active. TearDown takes the fixture down before it drops the locale.
class CommaLocaleTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    comma_ = std::make_unique<testing_support::CommaLocale>();
    if (!comma_->Ok()) GTEST_SKIP() << comma_->Why();
  }
  void TearDown() override {
    PageFixture::TearDown();
    comma_.reset();
  }
  static void Type(QLineEdit* e, const char* text) {
    e->setFocus();
    // Selecting everything makes the keys replace the shown text, unit included, instead of
    // landing inside it. Return then commits the entry.
    e->selectAll();
    QTest::keyClicks(e, QString::fromLatin1(text));
    QTest::keyClick(e, Qt::Key_Return);
  }
  std::unique_ptr<testing_support::CommaLocale> comma_;
};

TEST_F(CommaLocaleTest, BandEditorAndTableReadAndShowADecimalPoint) {
  auto* page = Make<RecordPage>();
  CEqBandGroup* bands = page->Bands();
  bands->ShowBand(1);
  QLineEdit* gain = bands->Edit(kIdEditGain);
  ASSERT_TRUE(gain->isEnabled());
  Type(gain, "3.5");
  // A parser that follows the comma locale would stop at the point and yield 3, so the half is
  // what this line tests.
  EXPECT_FLOAT_EQ(page->Graph()->Band(1).gain, 3.5f);
  EXPECT_EQ(gain->text(), "+3.5dB");
  EXPECT_FALSE(Sent().empty());
  Type(bands->Edit(kIdEditQ), "1.41");
  EXPECT_NEAR(page->Graph()->Band(1).q, 1.41f, 1e-6);
  EXPECT_EQ(bands->Edit(kIdEditQ)->text(), "1.41");

  // The cell text carries its unit, as the table shows it, so the dB suffix has to be accepted as
  // well.
  bands->EditCell(2, kColGain, "-2.5dB");
  EXPECT_FLOAT_EQ(page->Graph()->Band(2).gain, -2.5f);
  bands->ShowTable();
  EXPECT_EQ(bands->Table()->Text(2, kColGain), "-2.5dB");
  // Band 1 was changed in the editor, not in the table, so its row proves that the table picks up
  // edits made elsewhere.
  EXPECT_EQ(bands->Table()->Text(1, kColGain), "+3.5dB");
}

TEST_F(CommaLocaleTest, DelayEditReadsTwelveAndAHalf) {
  auto* page = Make<DelayPage>();
  const DelayPage::Row& row = page->RowAt(1);
  Type(row.edit, "12.5");
  EXPECT_EQ(row.edit->text(), "12.5ms");
  EXPECT_FLOAT_EQ(page->Panel()->Value(1), 12.5f);
  EXPECT_FLOAT_EQ(DelayMsOf(dev_, 1), 12.5f);
  EXPECT_FALSE(Sent().empty());
}

TEST_F(CommaLocaleTest, RoomEditsReadHalfAMetre) {
  auto* page = Make<SurroundPage>();
  Type(page->PointEdit(1, 0), "0.5");
  EXPECT_EQ(page->PointEdit(1, 0)->text(), "+0.5m");
  // Point numbers start at 1 while the decoded array starts at 0, so point 1 is speaker_x[0].
  EXPECT_FLOAT_EQ(dev_.param.decoded.room.speaker_x[0], 0.5f);
  Type(page->PointEdit(1, 1), "-1.5");
  EXPECT_EQ(page->PointEdit(1, 1)->text(), "-1.5m");
  EXPECT_FALSE(Sent().empty());
}

}  // namespace
}  // namespace rb482::test
