// SPDX-License-Identifier: GPL-3.0-or-later
// CPeakMeterCtrl: a row of level bands shown as lit segments in three colour zones (green,
// yellow, red) with a peak that holds and then falls. CPeakMemDC paints into an off-screen pixmap.
//
// Use on a page:
//   auto* m = new CPeakMeterCtrl(this);
//   m->SetMeterBands(6, 8);          // bands, segments per band
//   m->SetRangeValue(60, 40, 50);    // range, medium and high thresholds
//   m->SetVertical(true);
//   m->setAccessibleName(ctx.T("输入电平", "Input level"));
//   ...on every status record: const int lv[6] = {...}; m->SetData(lv, 0, 6);
// SetData clamps each level to 0..range, raises the peaks and starts the fall-off. The fall
// keeps its rule of one step every 10 ms (the refresh interval), but the control wakes only
// when the picture changes (a segment goes dark, the held peak starts to fall), never more
// often than every second refresh of the screen (PictureMs), catching up every step that fell
// due meanwhile; it repaints only the segments whose light changed, copied from two pictures
// made once per size and look (all dark, all lit). The timer stops once every band, peak and
// hold counter is back at zero. No signals.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace rb482 {

// Paints into an off-screen pixmap and copies it to the target when it goes out of scope.
class CPeakMemDC {
 public:
  CPeakMemDC(QPainter& target, const QRect& rect, QPixmap& buffer);
  ~CPeakMemDC();
  CPeakMemDC(const CPeakMemDC&) = delete;
  CPeakMemDC& operator=(const CPeakMemDC&) = delete;
  QPainter& Painter() { return painter_; }

 private:
  QPainter& target_;
  QRect rect_;
  QPixmap& buffer_;
  QPainter painter_;
};

class CPeakMeterCtrl : public QWidget {
  Q_OBJECT

 public:
  struct Band {
    int level = 0;
    int peak = 0;
    int hold = 0;  // ticks the peak still holds
  };

  explicit CPeakMeterCtrl(QWidget* parent = nullptr);

  // New levels for bands first .. first + count - 1; levels are clamped to 0..range.
  void SetData(const int* levels, int first, int count);

  void SetMeterBands(int bands, int segments);  // resizes the band table
  void SetRangeValue(int range, int medium, int high);
  void SetVertical(bool vertical);
  void SetRefreshInterval(int ms);
  void SetFalloffDelay(int ticks);  // peak hold
  void SetBgColor(QColor c);
  void SetColors(QColor lo, QColor mid, QColor hi, QColor lo_off, QColor mid_off, QColor hi_off);

  int BandCount() const { return int(bands_.size()); }
  const Band& BandAt(int i) const { return bands_[size_t(i)]; }
  int Range() const { return range_; }
  int Segments() const { return segments_; }
  bool TimerRunning() const { return timer_.isActive(); }
  // The fall step per tick: range / segments, or range / 10 with one segment or none.
  int FallStep() const;

  // One fall-off step of the refresh interval; public so a test can step time itself.
  void Tick();
  // Repaints asked for so far (a test's view of how often the control redraws).
  int RepaintsAsked() const { return repaints_asked_; }
  // Time until the timer's next wake-up, in ms (-1 while it is stopped).
  int NextWakeMs() const { return timer_.isActive() ? timer_.remainingTime() : -1; }
  // The shortest time between two pictures of a falling meter.
  int PictureMs() const { return FrameMs(); }
  // The time from now to the picture slot at or after `wait_ms` from now (nearest: the slot
  // nearest to it), on the grid every meter shown on `on`'s screen wakes on. Whoever feeds
  // the meters on that grid wakes and repaints together with their fall.
  static int MsToPictureSlot(const QWidget* on, qint64 wait_ms, bool nearest);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* ev) override;

 private:
  // The strip of band i, and segment `seg` of a strip (gaps taken off).
  QRect StripRect(int i) const;
  QRect SegmentRect(const QRect& strip, int seg) const;
  int SegmentCount() const;
  // Every band drawn with all segments lit or all dark (background and outlines as well).
  void DrawAll(QPainter& p, bool lit) const;
  // The two pictures a paint copies from, made again when the size or the look changed.
  void EnsurePictures(qreal dpr);

  // What a band shows: its lit segments and the segment of its peak mark (-1: none).
  struct Shown {
    int lit = 0;
    int peak = -1;
    bool operator==(const Shown&) const = default;
  };
  Shown ShownOf(const Band& b) const;
  // The part of band `band` that differs between what it showed and what it shows.
  QRect ChangedRect(int band, const Shown& was, const Shown& now) const;
  // One step of the fall rule over `bands`; false once everything is down.
  bool Step(std::vector<Band>& bands) const;
  // Repaints if what the bands show differs from what was last asked to be painted.
  void UpdateIfShownChanged();
  // The timer's work: the steps due since the last one, then the next wake-up.
  void OnTimer();
  // Arms the timer for the first step that changes the picture (at least a frame away).
  void Schedule();
  int FrameMs() const;
  static int FrameMsOn(const QScreen* s);

  std::vector<Band> bands_;
  int range_ = 60;
  int medium_ = 40;
  int high_ = 50;
  int segments_ = 8;
  bool vertical_ = false;
  int hold_ticks_ = 10;
  QColor bg_;
  QColor lit_[3] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0)};
  QColor unlit_[3] = {QColor(2, 60, 2), QColor(60, 60, 2), QColor(60, 2, 2)};
  int interval_ms_ = 10;
  QTimer timer_;
  QElapsedTimer clock_;  // runs while the bands fall; its start is step 0
  qint64 steps_done_ = 0;
  std::vector<Shown> shown_;  // what the last repaint asked for shows
  int repaints_asked_ = 0;
  // Everything dark and everything lit, at the widget's size: a paint copies the dark
  // picture over what it repaints and the lit one over the lit segments and peak marks.
  QPixmap dark_pic_;
  QPixmap lit_pic_;
};

}  // namespace rb482
