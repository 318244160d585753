// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser graph driven with real mouse, wheel and key events.
#include "ui/controls/eq_panel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWheelEvent>

#include "core/link/recording_transport.h"
#include "core/model/eq_banks.h"
#include "core/model/texts.h"

namespace rb482 {
namespace {

class EqPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p_ = std::make_unique<CEqPanel>(1040);
    p_->resize(700, 320);
    p_->SetLanguage(kEnglish);
    QObject::connect(p_.get(), &CEqPanel::bandChanged, [this](int b) { Log(5153, b); });
    QObject::connect(p_.get(), &CEqPanel::emptyClicked, [this] { Log(5154, 0); });
    QObject::connect(p_.get(), &CEqPanel::copyPasteRequested,
                     [this](int op, int bank) { Log(5155, op * 100 + bank); });
    QObject::connect(p_.get(), &CEqPanel::bandPicked, [this](int b) { Log(5156, b); });
    p_->SetMenuHook([this](const std::vector<int>& cmds) {
      menus_.push_back(cmds);
      return menu_answer_;
    });
    p_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p_.get()));
    p_->SetEqType(6);  // Music EQ, 32 bands
  }
  void Log(int msg, int arg) { msgs_.push_back({msg, arg}); }
  std::vector<int> Msgs() const {
    std::vector<int> out;
    for (auto& m : msgs_) out.push_back(m.first);
    return out;
  }
  QPoint At(int band) const { return p_->HandleCentre(band).toPoint(); }
  // A drag in steps of 10 px, as a hand makes it.
  void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(p_.get(), button, {}, from);
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 10 + 1;
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(p_.get(), from + (to - from) * i / steps);
    QTest::mouseRelease(p_.get(), button, {}, to);
  }

  std::unique_ptr<CEqPanel> p_;
  std::vector<std::pair<int, int>> msgs_;
  std::vector<std::vector<int>> menus_;
  int menu_answer_ = 0;
};

TEST_F(EqPanelTest, CrowdedHandlesAreDrawnSmallSpacedOnesWhole) {
  EXPECT_TRUE(p_->CompactHandles());  // 32 bands in 700 px
  p_->SetEqType(2);                   // 7 bands, an octave apart
  EXPECT_FALSE(p_->CompactHandles());
  p_->SetBand(1, kFilterPeaking, 52.0f, 0.0f, 1.41f);  // next to band 1's 50 Hz
  EXPECT_TRUE(p_->CompactHandles());
  p_->SetBandType(1, kFilterOff);  // an OFF band has no handle
  EXPECT_FALSE(p_->CompactHandles());
}

TEST_F(EqPanelTest, PressOnEmptySpaceSendsOneEmptyClickAndNoBandChange) {
  QTest::mouseClick(p_.get(), Qt::LeftButton, {}, QPoint(60, 40));  // +12 dB area at 20 Hz
  EXPECT_EQ(Msgs(), std::vector<int>{5154});
  EXPECT_EQ(p_->SelectedBand(), -1);
}

TEST_F(EqPanelTest, PressOnABandWithoutMovingOnlyPicksIt) {
  QTest::mouseClick(p_.get(), Qt::LeftButton, {}, At(17) + QPoint(3, -2));
  ASSERT_EQ(msgs_, (std::vector<std::pair<int, int>>{{5156, 17}}));
  EXPECT_EQ(p_->SelectedBand(), 17);
  EXPECT_FLOAT_EQ(p_->Band(17).freq, 1000.0f);
  EXPECT_TRUE(p_->hasFocus());
}

TEST_F(EqPanelTest, DraggingUpGivesPlus15ForAPeakAndNothingForALowPass) {
  const int top = p_->GraphArea().top();
  Drag(Qt::LeftButton, At(17), QPoint(At(17).x(), top - 40));
  EXPECT_FLOAT_EQ(p_->Band(17).gain, 15.0f);
  const std::vector<int> seen = Msgs();
  EXPECT_EQ(seen.front(), 5156);
  EXPECT_EQ(seen.back(), 5153);
  EXPECT_GT(std::count(seen.begin(), seen.end(), 5153), 3);

  p_->SetBandType(8, kFilterLowPass);
  Drag(Qt::LeftButton, At(8), At(8) + QPoint(0, -80));
  EXPECT_EQ(p_->SelectedBand(), 8);
  EXPECT_FLOAT_EQ(p_->Band(8).gain, 0.0f);
}

TEST_F(EqPanelTest, DraggedGainIsRoundedToATenthAndFollowsThePressOffset) {
  // Press 4 px under the handle centre: the handle keeps that offset under the pointer.
  const QPoint from = At(17) + QPoint(0, 4);
  const int h = p_->GraphArea().height();
  Drag(Qt::LeftButton, from, from - QPoint(0, h / 5));
  const float expect = std::trunc((15.0 - (double(h / 2 - h / 5) / h) * 30.0 + 0.05) * 10) / 10;
  EXPECT_NEAR(p_->Band(17).gain, expect, 0.11f);
  EXPECT_FLOAT_EQ(p_->Band(17).gain * 10, std::round(p_->Band(17).gain * 10));
}

TEST_F(EqPanelTest, FrequencyStopsAtTheBandLimits) {
  Drag(Qt::LeftButton, At(2), QPoint(2, At(2).y()));
  EXPECT_FLOAT_EQ(p_->Band(2).freq, 20.0f);
  Drag(Qt::LeftButton, At(28), QPoint(p_->width() - 1, At(28).y()));
  EXPECT_FLOAT_EQ(p_->Band(28).freq, 20000.0f);
}

TEST_F(EqPanelTest, RightDragOf120PixelsRaisesQBy10OnAPeakAnd1Point5OnAShelf) {
  struct Case {
    int code;
    float q0;
    float q1;
  };
  const Case cases[] = {{kFilterPeaking, 1.41f, 11.41f},
                        {kFilterLowShelf, 0.3f, 1.8f},
                        {kFilterLowShelf, 0.7f, 2.0f},
                        {kFilterPeaking, 25.0f, 30.0f}};
  for (const Case& c : cases) {
    p_->SetBandType(12, c.code);
    p_->Band(12).q = c.q0;
    p_->RecomputeBand(12);
    msgs_.clear();
    Drag(Qt::RightButton, At(12), At(12) + QPoint(120, 0));
    EXPECT_NEAR(p_->Band(12).q, c.q1, 1e-4) << c.code << " " << c.q0;
    EXPECT_TRUE(menus_.empty());  // a drag opens no menu
    EXPECT_EQ(Msgs().front(), 5153);
    // The band went along with the pointer: bring it back under band 12's slot.
    p_->Band(12).freq = 315.0f;
    p_->RecomputeBand(12);
  }
}

TEST_F(EqPanelTest, RightClickOnABandOffersTheTypesAndOnEmptySpaceCopyAndPaste) {
  menu_answer_ = 2026;  // "LP"
  p_->Band(5).gain = 4.0f;
  p_->RecomputeBand(5);
  QTest::mouseClick(p_.get(), Qt::RightButton, {}, At(5));
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_EQ(menus_[0], (std::vector<int>{2025, 2026, 2027, 2028, 2029}));
  EXPECT_EQ(p_->Band(5).type, kFilterLowPass);
  EXPECT_FLOAT_EQ(p_->Band(5).gain, 0.0f);
  EXPECT_FLOAT_EQ(p_->Band(5).q, 0.7f);
  EXPECT_EQ(Msgs(), (std::vector<int>{5153, 5153, 5153}));  // press, release, menu choice

  msgs_.clear();
  menu_answer_ = kCmdPasteEq;
  QTest::mouseClick(p_.get(), Qt::RightButton, {}, QPoint(60, 40));
  EXPECT_EQ(menus_.back(), (std::vector<int>{3025, 3026}));
  EXPECT_EQ(msgs_, (std::vector<std::pair<int, int>>{{5155, 100 + 6}}));
}

TEST_F(EqPanelTest, HiddenCrossoverMembersCannotBePickedTheHeadCan) {
  p_->SetEqType(8);          // CH2 EQ
  p_->Band(10).gain = 9.0f;  // a member with a gain of its own, away from the head
  p_->RecomputeBand(10);
  QTest::mouseClick(p_.get(), Qt::LeftButton, {}, At(10));
  EXPECT_EQ(p_->SelectedBand(), -1);
  EXPECT_EQ(Msgs(), std::vector<int>{5154});
  QTest::mouseMove(p_.get(), At(10));
  EXPECT_EQ(p_->HoveredBand(), -1);

  msgs_.clear();
  p_->Band(8).freq = 1000.0f;  // band 8 sits on top of the head at 16 kHz otherwise
  p_->RecomputeBand(8);
  QTest::mouseClick(p_.get(), Qt::LeftButton, {}, At(9));
  EXPECT_EQ(p_->SelectedBand(), 9);
  // Dragging the head takes its members along.
  Drag(Qt::LeftButton, At(9), QPoint(p_->GraphArea().left() + 200, At(9).y()));
  for (int m : {10, 11, 12}) EXPECT_FLOAT_EQ(p_->Band(m).freq, p_->Band(9).freq);
  EXPECT_FLOAT_EQ(p_->Band(10).gain, 9.0f);
}

TEST_F(EqPanelTest, WheelStepsAPeakByATenthAndLeavesALowPassAlone) {
  auto wheel = [&](int delta) {
    const QPoint at = At(p_->SelectedBand());
    QWheelEvent ev(QPointF(at), QPointF(p_->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p_.get(), &ev);
  };
  p_->SetSelectedBand(3);
  wheel(120);
  wheel(120);
  wheel(-120);
  EXPECT_NEAR(p_->Band(3).gain, 0.1f, 1e-6);
  EXPECT_EQ(Msgs(), (std::vector<int>{5153, 5153, 5153}));
  msgs_.clear();
  p_->SetBandType(4, kFilterLowPass);
  p_->SetSelectedBand(4);
  wheel(120);
  EXPECT_FLOAT_EQ(p_->Band(4).gain, 0.0f);
  EXPECT_TRUE(msgs_.empty());
}

TEST_F(EqPanelTest, KeysMoveTheSelectedBand) {
  struct Case {
    float freq;
    int key;
    Qt::KeyboardModifiers mods;
    float freq_after;
    float gain_after;
    float q_after;
  };
  const Case cases[] = {
      {1000, Qt::Key_Right, {}, 1005, 0, 1.41f},  // 1000 is not above 1000: 5 Hz steps
      {1001, Qt::Key_Right, {}, 1011, 0, 1.41f},
      {12000, Qt::Key_Left, {}, 11900, 0, 1.41f},
      {50, Qt::Key_Left, {}, 48, 0, 1.41f},
      {21, Qt::Key_Left, {}, 20, 0, 1.41f},  // clamped at the band's limit
      {500, Qt::Key_Right, Qt::ControlModifier, 501, 0, 1.41f},
      {500, Qt::Key_Up, {}, 500, 0.2f, 1.41f},
      {500, Qt::Key_Down, Qt::ControlModifier, 500, -0.1f, 1.41f},
      {500, Qt::Key_Plus, {}, 500, 0, 1.51f},
      {500, Qt::Key_Minus, Qt::ControlModifier, 500, 0, 1.40f},
  };
  p_->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    p_->SetBand(7, kFilterPeaking, c.freq, 0.0f, 1.41f);
    p_->SetSelectedBand(7);
    msgs_.clear();
    QTest::keyClick(p_.get(), Qt::Key(c.key), c.mods);
    EXPECT_FLOAT_EQ(p_->Band(7).freq, c.freq_after);
    EXPECT_NEAR(p_->Band(7).gain, c.gain_after, 1e-6);
    EXPECT_NEAR(p_->Band(7).q, c.q_after, 1e-5);
    EXPECT_EQ(Msgs(), std::vector<int>{5153});
  }
  // Page Down picks the next band, Escape drops the selection as a click on empty space.
  msgs_.clear();
  QTest::keyClick(p_.get(), Qt::Key_PageDown);
  EXPECT_EQ(p_->SelectedBand(), 8);
  QTest::keyClick(p_.get(), Qt::Key_Escape);
  EXPECT_EQ(p_->SelectedBand(), -1);
  EXPECT_EQ(Msgs(), (std::vector<int>{5156, 5154}));
}

TEST_F(EqPanelTest, AccessibleDescriptionIsTheSelectedBand) {
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(p_.get());
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Chart);
  EXPECT_EQ(acc->text(QAccessible::Name), QStringLiteral("Music EQ"));
  EXPECT_TRUE(acc->text(QAccessible::Description).isEmpty());
  p_->SetBand(2, kFilterPeaking, 32.0f, -3.5f, 2.0f);
  p_->SetSelectedBand(2);
  EXPECT_EQ(acc->text(QAccessible::Description),
            QStringLiteral("Index=3  Type=PEQ  Frequency=32Hz  Q=2.00  Gain=-3.5dB"));
  p_->SetLanguage(kChinese);
  EXPECT_EQ(acc->text(QAccessible::Description),
            QString::fromUtf8("EQ号=3  类型=参量  频率=32Hz  Q值=2.00  增益=-3.5dB"));
}

TEST_F(EqPanelTest, ABandOutOfEveryRangeSitsOnTheEdgeAndCanBeDraggedBack) {
  Device dev;
  const uint8_t wild[7] = {0xFF, 0xFF, 0x00, 0x00, 0x03, 0xE8, 1};  // +6538.5 dB at 0 Hz
  std::copy(wild, wild + 7, dev.param.image.begin() + BandRecordOffset(6, 4));
  p_->LoadBankFromImage(dev);
  const QRect g = p_->GraphArea();
  const QPoint at = At(4);
  EXPECT_EQ(at.x(), g.left());
  EXPECT_EQ(at.y(), g.top());
  Drag(Qt::LeftButton, at, QPoint(g.left() + 100, g.center().y()));
  EXPECT_EQ(p_->SelectedBand(), 4);
  EXPECT_GT(p_->Band(4).freq, 20.0f);
  EXPECT_LE(p_->Band(4).gain, 15.0f);
}

TEST(EqPanelPaintTest, TheFirstPaintDrawsTheGridAsTheKeptPictureDoes) {
  // The first paint draws the grid straight into the window, later ones copy a kept picture
  // of it: the same pixels, also at a place in the window other than its corner.
  QWidget window;
  window.resize(720, 340);
  auto* panel = new CEqPanel(1040, &window);
  panel->setGeometry(13, 7, 700, 320);
  panel->SetLanguage(kEnglish);
  panel->SetEqType(6);
  const QImage first = window.grab().toImage();
  const QImage second = window.grab().toImage();  // makes the picture
  const QImage third = window.grab().toImage();   // copies it
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, third);
  // The graph is there: its background and a grid line differ from the window around it.
  EXPECT_NE(first.pixelColor(20, 20), first.pixelColor(5, 5));
}

TEST(EqPanelApplyTest, ACrossoverHeadGoesOutWithItsMembersAfterIt) {
  Device dev;
  RecordingTransport rec;
  dev.link.transport = &rec;
  dev.link.connected = true;
  CEqPanel p(1040);
  p.resize(600, 300);
  p.SetEqType(7);               // CH1 EQ: module 5
  p.SetBandTypeFromMenu(9, 2);  // "LP": Butterworth 24 dB, codes 18, 20, 1, 1
  ApplyPanelBand(dev, p, 9);
  const auto sent = rec.Sent();
  ASSERT_EQ(sent.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    const auto& coef = sent[size_t(2 * i)].bytes;
    const auto& rec7 = sent[size_t(2 * i + 1)].bytes;
    EXPECT_EQ(HexBytes(std::span(coef).first(5)), Format("09 00 05 %02X 05", 9 + i));
    const int off = BandRecordOffset(7, 9 + i);
    EXPECT_EQ(rec7[1], off >> 8);
    EXPECT_EQ(rec7[2], off & 0xFF);
    EXPECT_EQ(rec7.back(), (std::array<int, 4>{18, 20, 1, 1})[size_t(i)]);
  }
  // The image holds what went out, so the graph reloads the same bands.
  p.SetBand(9, 1, 500.0f, 0.0f, 1.0f);
  p.LoadBankFromImage(dev);
  EXPECT_EQ(p.Band(9).type, 18);
  EXPECT_FLOAT_EQ(p.Band(11).freq, 16000.0f);
}

}  // namespace
}  // namespace rb482
