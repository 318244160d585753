// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap slider and the peak meter driven as a user and a page drive them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <chrono>
#include <cstdlib>

#include "ui/controls/bmp_slider.h"
#include "ui/controls/peak_meter.h"

namespace rb482 {
namespace {

struct Seen {
  int msg;
  int id;
  int pos;
};

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<CXBmpSlider>(1209);
    s_->setFixedSize(100, 22);
    s_->SetRange(-150, 150);
    QObject::connect(s_.get(), &CXBmpSlider::positionChanged, [this](int id, int pos) {
      seen_.push_back({3025, id, pos});
    });
    QObject::connect(s_.get(), &CXBmpSlider::focusGained, [this](int id, int pos) {
      seen_.push_back({3026, id, pos});
    });
    QObject::connect(s_.get(), &CXBmpSlider::changeFinished, [this](int id, int pos) {
      seen_.push_back({3027, id, pos});
    });
    s_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s_.get()));
    seen_.clear();  // showing the window may have given it the focus (3026)
  }
  std::vector<int> Msgs() const {
    std::vector<int> out;
    for (const Seen& s : seen_) out.push_back(s.msg);
    return out;
  }
  std::unique_ptr<CXBmpSlider> s_;
  std::vector<Seen> seen_;
};

TEST_F(SliderTest, ZeroOfASymmetricRangeSitsMidTravel) {
  // 100 px, thumb 11, margins 7 + 7: a travel of 75 px, 0 at 37 px into it.
  ASSERT_EQ(s_->Travel(), 75);
  s_->SetPos(0);
  EXPECT_EQ(s_->ThumbPos().x(), 7 + 37);
  s_->SetPos(-150);
  EXPECT_EQ(s_->ThumbPos().x(), 7);
  s_->SetPos(150);
  EXPECT_EQ(s_->ThumbPos().x(), 7 + 75);
  EXPECT_TRUE(seen_.empty());  // the page's own settings are silent
}

TEST_F(SliderTest, TrackPressMovesOneStepThumbDragFollowsThePointer) {
  s_->SetPos(0);
  s_->clearFocus();
  seen_.clear();
  const int thumb_right = s_->ThumbPos().x() + s_->ThumbSize().width();
  QTest::mousePress(s_.get(), Qt::LeftButton, {}, QPoint(thumb_right + 10, 10));
  EXPECT_EQ(s_->GetPos(), 1);
  QTest::mouseRelease(s_.get(), Qt::LeftButton, {}, QPoint(thumb_right + 10, 10));
  EXPECT_EQ(Msgs(), (std::vector<int>{3026, 3025, 3027}));
  EXPECT_EQ(seen_[1].id, 1209);
  EXPECT_EQ(seen_[1].pos, 1);

  QTest::mousePress(s_.get(), Qt::LeftButton, {}, QPoint(2, 10));
  EXPECT_EQ(s_->GetPos(), 0);

  // Grab the thumb and drag it to the right end: the position follows to the maximum.
  seen_.clear();
  const QPoint on_thumb = s_->ThumbPos() + QPoint(5, 8);
  QTest::mousePress(s_.get(), Qt::LeftButton, {}, on_thumb);
  EXPECT_EQ(s_->GetPos(), 0);  // a press on the thumb does not step
  QTest::mouseMove(s_.get(), QPoint(200, 10));
  QTest::mouseRelease(s_.get(), Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(s_->GetPos(), 150);
  EXPECT_EQ(Msgs(), (std::vector<int>{3025, 3025, 3027}));
}

TEST_F(SliderTest, KeysAndWheelStepByOneAndFinishEachChange) {
  s_->SetPos(10);
  s_->setFocus();
  seen_.clear();
  QTest::keyClick(s_.get(), Qt::Key_Right);
  QTest::keyClick(s_.get(), Qt::Key_Up);
  QTest::keyClick(s_.get(), Qt::Key_Down);
  EXPECT_EQ(s_->GetPos(), 11);
  QWheelEvent wheel(QPointF(50, 10), QPointF(s_->mapToGlobal(QPoint(50, 10))), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s_.get(), &wheel);
  EXPECT_EQ(s_->GetPos(), 10);
  EXPECT_EQ(Msgs(), (std::vector<int>{3025, 3027, 3025, 3027, 3025, 3027, 3025, 3027}));
  s_->SetPos(150);
  QTest::keyClick(s_.get(), Qt::Key_Up);
  EXPECT_EQ(s_->GetPos(), 150);
}

TEST_F(SliderTest, PageKeysMoveATenthOfTheRangeHomeAndEndGoToTheEnds) {
  // Range -150..150: a page is 30 steps.
  const struct {
    int start;
    Qt::Key key;
    int end;
  } cases[] = {
      {10, Qt::Key_PageUp, 40},       {10, Qt::Key_PageDown, -20}, {140, Qt::Key_PageUp, 150},
      {-140, Qt::Key_PageDown, -150}, {10, Qt::Key_Home, -150},    {10, Qt::Key_End, 150},
  };
  s_->setFocus();
  for (const auto& c : cases) {
    s_->SetPos(c.start);
    seen_.clear();
    QTest::keyClick(s_.get(), c.key);
    EXPECT_EQ(s_->GetPos(), c.end) << c.start << " " << c.key;
    EXPECT_EQ(Msgs(), (std::vector<int>{3025, 3027})) << c.start << " " << c.key;
  }
  // A small range still pages by one step.
  EXPECT_EQ(SliderKeyTarget(Qt::Key_PageUp, 3, 0, 5), 4);
  EXPECT_EQ(SliderKeyTarget(Qt::Key_Tab, 3, 0, 5), std::nullopt);
}

TEST_F(SliderTest, VerticalSliderGrowsUpwards) {
  s_->SetupVertical();
  s_->setFixedSize(22, 100);
  s_->SetRange(10, 200);
  s_->SetPos(200);
  EXPECT_EQ(s_->ThumbPos().y(), 7);
  s_->SetPos(10);
  EXPECT_EQ(s_->ThumbPos(), QPoint(3, 7 + s_->Travel()));
  // Above the thumb is up one step.
  QTest::mousePress(s_.get(), Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_EQ(s_->GetPos(), 11);
}

TEST_F(SliderTest, DisabledSliderIgnoresMouseKeysWheelAndAccessibleValue) {
  s_->SetPos(5);
  s_->setEnabled(false);
  seen_.clear();
  QTest::mouseClick(s_.get(), Qt::LeftButton, {}, QPoint(95, 10));
  QTest::keyClick(s_.get(), Qt::Key_Right);
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(s_.get());
  ASSERT_NE(acc, nullptr);
  acc->valueInterface()->setCurrentValue(40);
  EXPECT_EQ(s_->GetPos(), 5);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(SliderTest, AccessibleValueReadsTheRangeAndSettingItIsAUserMove) {
  s_->setAccessibleName(QStringLiteral("Gain"));
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(s_.get());
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Slider);
  EXPECT_EQ(acc->text(QAccessible::Name), QStringLiteral("Gain"));
  QAccessibleValueInterface* v = acc->valueInterface();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->minimumValue().toInt(), -150);
  EXPECT_EQ(v->maximumValue().toInt(), 150);
  v->setCurrentValue(42);
  EXPECT_EQ(s_->GetPos(), 42);
  EXPECT_EQ(v->currentValue().toInt(), 42);
  EXPECT_EQ(Msgs(), (std::vector<int>{3025, 3027}));
  EXPECT_EQ(seen_[0].pos, 42);
  v->setCurrentValue(900);  // clamped as any move
  EXPECT_EQ(s_->GetPos(), 150);
}

TEST(PeakMeterTest, LevelIsClampedFallsPerTickWhilePeakHoldsThenFalls) {
  CPeakMeterCtrl m;
  m.SetMeterBands(6, 8);
  m.SetRangeValue(60, 40, 50);
  const int over[1] = {70};
  m.SetData(over, 2, 1);
  EXPECT_EQ(m.BandAt(2).level, 60);
  EXPECT_EQ(m.BandAt(2).peak, 60);
  EXPECT_TRUE(m.TimerRunning());
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(&m);
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::ProgressBar);
  EXPECT_EQ(acc->valueInterface()->currentValue().toInt(), 60);
  EXPECT_EQ(m.FallStep(), 7);

  std::vector<int> levels, peaks;
  for (int t = 0; t < 11; ++t) {
    m.Tick();
    levels.push_back(m.BandAt(2).level);
    peaks.push_back(m.BandAt(2).peak);
  }
  EXPECT_EQ(levels, (std::vector<int>{53, 46, 39, 32, 25, 18, 11, 4, 0, 0, 0}));
  // Held for nine ticks, then 3 (half a step) per tick.
  EXPECT_EQ(peaks, (std::vector<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 57, 54}));
  // The timer keeps going until the peak is down too, then stops.
  EXPECT_TRUE(m.TimerRunning());
  for (int t = 0; t < 30; ++t) m.Tick();
  EXPECT_EQ(m.BandAt(2).peak, 0);
  EXPECT_FALSE(m.TimerRunning());
  // Other bands never moved; a negative level reads 0.
  const int neg[1] = {-5};
  m.SetData(neg, 0, 1);
  EXPECT_EQ(m.BandAt(0).level, 0);
  EXPECT_EQ(m.BandAt(1).peak, 0);
}

TEST(PeakMeterTest, RealTimerRunsOnTheUiThreadUntilEverythingIsDown) {
  CPeakMeterCtrl m;
  m.SetMeterBands(2, 8);
  m.SetFalloffDelay(1);
  const int lv[2] = {20, 10};
  m.SetData(lv, 0, 2);
  m.resize(40, 100);
  m.show();
  // 20 / 7 per tick and a peak of 20 falling by 3: gone well within a second at 10 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m.TimerRunning(); }, 2000));
  EXPECT_EQ(m.BandAt(0).level, 0);
  EXPECT_EQ(m.BandAt(0).peak, 0);
}

TEST(PeakMeterTest, RepaintsOnlyWhenTheSegmentsMoveAndSleepsThroughTheHold) {
  CPeakMeterCtrl m;
  m.SetMeterBands(1, 8);
  m.SetRangeValue(60, 40, 50);
  m.SetFalloffDelay(50);
  m.resize(20, 100);
  m.show();
  // 7 of 60 lights no segment, only the peak mark in the first one: the fall of the level
  // changes nothing on screen, so the control sleeps until the held peak starts to go.
  const int low[1] = {7};
  m.SetData(low, 0, 1);
  EXPECT_TRUE(m.TimerRunning());
  EXPECT_GT(m.NextWakeMs(), 450);
  const int asked = m.RepaintsAsked();
  m.SetData(low, 0, 1);  // the same level again: nothing to draw
  EXPECT_EQ(m.RepaintsAsked(), asked);
  for (int t = 0; t < 50; ++t) m.Tick();  // the level falls and the peak holds
  EXPECT_EQ(m.RepaintsAsked(), asked);
  EXPECT_EQ(m.BandAt(0).level, 0);

  // Every step of a full level moves a segment: the wake-ups still wait two screen refreshes
  // at least.
  const int full[1] = {60};
  m.SetData(full, 0, 1);
  EXPECT_EQ(m.RepaintsAsked(), asked + 1);
  EXPECT_GE(m.PictureMs(), 2 * (1000 / 60));
  EXPECT_GE(m.NextWakeMs(), m.PictureMs() - 1);
  m.Tick();
  EXPECT_EQ(m.RepaintsAsked(), asked + 2);
}

// Whoever feeds the meters wakes on their picture grid: at or after the time asked for, or at
// the nearest slot not yet gone by, half a picture away at most.
TEST(PeakMeterTest, PictureSlotsLieOnTheGridTheMetersWakeOn) {
  CPeakMeterCtrl m;
  const int frame = m.PictureMs();
  const auto now_ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  for (const int wait : {0, 1, 7, frame - 1, frame, 299, 300, 301}) {
    SCOPED_TRACE(wait);
    for (const bool nearest : {false, true}) {
      const qint64 before = now_ms();
      const int got = CPeakMeterCtrl::MsToPictureSlot(&m, wait, nearest);
      const qint64 after = now_ms();
      // On the grid, counted from a clock read between `before` and `after`.
      bool on_grid = false;
      for (qint64 t = before; t <= after; ++t) on_grid = on_grid || (t + got) % frame == 0;
      EXPECT_TRUE(on_grid);
      if (!nearest) {
        EXPECT_GE(got, wait);
        EXPECT_LT(got, wait + frame);
      } else {
        EXPECT_GE(got, 0);
        EXPECT_LE(std::abs(got - wait), wait >= frame ? frame / 2 + 1 : frame);
      }
    }
  }
}

// What the screen holds after a run of partial repaints equals a whole fresh paint, and the
// segments show the level, the zones and the peak mark.
TEST(PeakMeterTest, PartialRepaintsLeaveTheSamePictureAsAFullPaint) {
  struct Case {
    int bands, segments;
    bool vertical;
    QSize size;
  };
  const QColor lit[3] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0)};
  const QColor dark[3] = {QColor(2, 60, 2), QColor(60, 60, 2), QColor(60, 2, 2)};
  for (const Case& c :
       {Case{1, 8, true, {12, 96}}, Case{1, 16, false, {160, 10}}, Case{3, 6, true, {40, 61}}}) {
    SCOPED_TRACE(c.segments);
    QWidget top;
    top.resize(c.size + QSize(20, 20));
    auto* m = new CPeakMeterCtrl(&top);
    m->SetMeterBands(c.bands, c.segments);
    m->SetRangeValue(60, 40, 50);
    m->SetVertical(c.vertical);
    m->SetFalloffDelay(3);
    m->setGeometry(QRect(QPoint(10, 10), c.size));
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    const auto screen = [&] {
      QApplication::processEvents();
      return top.screen()->grabWindow(top.winId()).toImage().copy(m->geometry());
    };
    std::vector<int> full(size_t(c.bands), 60);
    m->SetData(full.data(), 0, c.bands);
    std::vector<int> mid(size_t(c.bands), 30);
    for (int step = 0; step < 14; ++step) {
      if (step == 5) m->SetData(mid.data(), 0, c.bands);  // rises again mid-fall
      m->Tick();
      const QImage shown = screen();
      const QImage fresh = m->grab().toImage().convertToFormat(shown.format());
      ASSERT_EQ(shown, fresh) << "step " << step;
    }
    // Band 0 at rest on a known level: 45 of 60 lights the green and yellow zones only.
    const int lv = 45;
    m->SetData(&lv, 0, 1);
    const QImage img = m->grab().toImage();
    const QRect strip = c.vertical ? QRect(0, 0, c.size.width() / c.bands, c.size.height())
                                   : QRect(0, 0, c.size.width(), c.size.height() / c.bands);
    const int lit_count = c.segments * lv / 60;
    const int green_end = c.segments * 40 / 60, yellow_end = c.segments * 50 / 60;
    for (int i = 0; i < c.segments; ++i) {
      const double f = (i + 0.5) / c.segments;
      const QPoint at = c.vertical ? QPoint(strip.center().x(), int(strip.height() * (1 - f)))
                                   : QPoint(int(strip.width() * f), strip.center().y());
      const int zone = i < green_end ? 0 : i < yellow_end ? 1 : 2;
      const bool on = i < lit_count || i == std::max(c.segments * m->BandAt(0).peak / 60 - 1, 0);
      EXPECT_EQ(img.pixelColor(at), on ? lit[zone] : dark[zone]) << "segment " << i;
    }
  }
}

}  // namespace
}  // namespace rb482
