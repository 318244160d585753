// SPDX-License-Identifier: GPL-3.0-or-later
// The small effect equaliser overview: its curve, its setters and its use as a button.
#include "ui/controls/small_eq_panel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>

#include "core/model/eq_banks.h"

namespace rb482 {
namespace {

class SmallEqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p_.resize(162, 84);  // a plot of 158 x 80
    p_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p_));
  }
  // The curve in dB at point o.
  double Db(int o) const {
    return (p_.ZeroY() - p_.TotalCurve()[size_t(o)].y()) / (p_.PlotHeight() / 30.0);
  }
  CSmallEqPanel p_;
};

TEST_F(SmallEqTest, AFlatBankIsAStraightLineAtMidHeight) {
  for (const QPointF& pt : p_.TotalCurve()) EXPECT_DOUBLE_EQ(pt.y(), p_.ZeroY());
  EXPECT_DOUBLE_EQ(p_.ZeroY(), 2 + 40.0);
  EXPECT_DOUBLE_EQ(p_.TotalCurve()[0].x(), 2.0);
}

TEST_F(SmallEqTest, BandPassNotchAndUnknownTypes) {
  // Point o sits at trunc(10 * 10^(3.4 o / 56)) Hz; point 35 is 1333 Hz.
  auto only = [&](int type) {
    p_.SetFlat();
    for (int i = 0; i < kSmallBands; ++i) p_.BandAt(i).type = 0;
    p_.SetBandShape(5, type, p_.BandAt(5).q);
    p_.SetBandFrequency(5, 1333.0f);
  };
  only(6);  // band-pass: 0 dB at the centre, falling away on both sides
  EXPECT_NEAR(Db(35), 0.0, 0.11);
  EXPECT_LT(Db(20), -10.0);
  EXPECT_LT(Db(50), -10.0);
  only(7);  // notch: deep at the centre, flat far away
  EXPECT_LT(Db(35), -20.0);
  EXPECT_NEAR(Db(5), 0.0, 0.11);
  only(8);  // no design: nothing at all
  for (int o = 0; o < kSmallPoints; ++o) EXPECT_DOUBLE_EQ(Db(o), 0.0);
}

TEST_F(SmallEqTest, SettersClampAndIgnoreZero) {
  p_.SetBandGain(2, 20.0f);
  EXPECT_FLOAT_EQ(p_.BandAt(2).gain, 15.0f);
  EXPECT_DOUBLE_EQ(p_.BandAt(2).handle.y(), p_.ZeroY() - 40.0);  // the top of the plot
  p_.SetBandFrequency(2, 0.0f);
  EXPECT_FLOAT_EQ(p_.BandAt(2).freq, 125.0f);
  p_.SetBandFrequency(2, 50000.0f);
  EXPECT_FLOAT_EQ(p_.BandAt(2).freq, 20000.0f);
  // A peak of +15 dB shows as a rise of about 15 dB near its centre (point 20 is 163 Hz).
  p_.SetBandFrequency(2, 163.0f);
  EXPECT_NEAR(Db(20), 15.0, 0.11);
}

TEST_F(SmallEqTest, LoadsAnEffectBankFromTheImage) {
  Device dev;
  uint8_t rec[7];
  EncodeBandRecord(6.0f, 1000, 2.5f, 1, rec);
  std::copy(rec, rec + 7, dev.param.image.begin() + BandRecordOffset(2, 0));
  EncodeBandRecord(4.0f, 300, 0.0f, 3, rec);  // a high-pass: gain 0, and Q 0 keeps 0.7
  std::copy(rec, rec + 7, dev.param.image.begin() + BandRecordOffset(2, 1));
  EncodeBandRecord(0.0f, 500, 1.0f, 9, rec);  // no type the echo overview knows
  std::copy(rec, rec + 7, dev.param.image.begin() + BandRecordOffset(2, 2));
  p_.LoadBank(dev, 2, true);
  EXPECT_EQ(p_.BandAt(0).type, 1);
  EXPECT_FLOAT_EQ(p_.BandAt(0).q, 2.5f);
  EXPECT_FLOAT_EQ(p_.BandAt(0).gain, 6.0f);
  EXPECT_EQ(p_.BandAt(1).type, 3);
  EXPECT_FLOAT_EQ(p_.BandAt(1).q, 0.7f);
  EXPECT_EQ(p_.BandAt(2).type, 0);
}

TEST_F(SmallEqTest, ClickEnterAndTheAccessiblePressOpenTheEditor) {
  QSignalSpy spy(&p_, &CSmallEqPanel::clicked);
  QTest::mouseClick(&p_, Qt::LeftButton, {}, QPoint(40, 40));
  p_.setFocus();
  QTest::keyClick(&p_, Qt::Key_Return);
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(&p_);
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Button);
  acc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(spy.count(), 3);
}

TEST(SmallEqPaintTest, TheFirstPaintDrawsTheGridAsTheKeptPictureDoes) {
  // The first paint draws the grid straight into the window, later ones copy a kept picture
  // of it (shared by overviews of one size): the same pixels, highlighted or not.
  QPixmapCache::clear();
  for (const bool lit : {false, true}) {
    SCOPED_TRACE(lit);
    QWidget window;
    window.resize(200, 100);
    auto* panel = new CSmallEqPanel(&window);
    panel->setGeometry(9, 5, 162, 84);
    panel->SetHighlighted(lit);
    const QImage first = window.grab().toImage();
    const QImage second = window.grab().toImage();
    EXPECT_EQ(first, second);
    EXPECT_NE(first.pixelColor(9 + 2, 5 + 42), first.pixelColor(9 + 3, 5 + 3));  // 0 dB line
    QPixmapCache::clear();
  }
}

}  // namespace
}  // namespace rb482
