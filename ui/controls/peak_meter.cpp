// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/peak_meter.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPaintEvent>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "ui/controls/control_accessibility.h"

namespace rb482 {

namespace {
constexpr int kDefaultBands = 8;
// The length of one fall step, not of one repaint: Schedule skips over steps that leave the
// picture as it was.
constexpr int kDefaultIntervalMs = 10;
constexpr int kRefreshesPerPicture = 2;

// A level indicator for assistive technology: its value is the highest band's level.
class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit MeterAccessible(CPeakMeterCtrl* m) : QAccessibleWidget(m, QAccessible::ProgressBar) {}
  CPeakMeterCtrl* M() const { return static_cast<CPeakMeterCtrl*>(widget()); }
  // The cast to the value interface has to be explicit: with two base classes its address differs
  // from that of the object, and the caller gets a bare void pointer.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  // Starts from 0, so a meter without bands reads as its minimum.
  QVariant currentValue() const override {
    int v = 0;
    for (int i = 0; i < M()->BandCount(); ++i) v = std::max(v, M()->BandAt(i).level);
    return v;
  }
  void setCurrentValue(const QVariant&) override {}  // the processor sets the levels
  QVariant maximumValue() const override { return M()->Range(); }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

}  // namespace

QAccessibleInterface* MakeMeterAccessible(QObject* object) {
  auto* m = qobject_cast<CPeakMeterCtrl*>(object);
  return m ? new MeterAccessible(m) : nullptr;
}

// The buffer belongs to the caller and is kept between paints, being allocated anew only when its
// pixel size differs. It is not cleared here, so whoever draws must cover the whole rectangle.
// Drawing starts at the buffer's own corner (0, 0), not at the rectangle's place in the target.
CPeakMemDC::CPeakMemDC(QPainter& target, const QRect& rect, QPixmap& buffer)
    : target_(target), rect_(rect), buffer_(buffer) {
  const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
  if (buffer_.size() != rect.size() * dpr) {
    buffer_ = QPixmap(rect.size() * dpr);
    buffer_.setDevicePixelRatio(dpr);
  }
  painter_.begin(&buffer_);
}

CPeakMemDC::~CPeakMemDC() {
  // The painter must let go of the buffer before the buffer is drawn as a source.
  painter_.end();
  target_.drawPixmap(rect_.topLeft(), buffer_);
}

CPeakMeterCtrl::CPeakMeterCtrl(QWidget* parent) : QWidget(parent) {
  InstallControlAccessibility();
  bands_.resize(kDefaultBands);
  bg_ = QApplication::palette().color(QPalette::Button);  // the system's button face
  timer_.setTimerType(Qt::PreciseTimer);
  // Single shot, because Schedule works out each wake-up anew from the bands' state.
  timer_.setSingleShot(true);
  interval_ms_ = kDefaultIntervalMs;
  connect(&timer_, &QTimer::timeout, this, &CPeakMeterCtrl::OnTimer);
  // Qt then does not fill the background first, so paintEvent has to cover the whole dirty area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Peak meter"));
}

// Takes new levels for the bands from first on; values beyond the last band are ignored and levels
// are clamped to the range. A level above the peak lifts it and starts its hold; one that only
// equals the peak does not renew the hold.
void CPeakMeterCtrl::SetData(const int* levels, int first, int count) {
  if (levels == nullptr || first < 0) return;
  bool moved = false;
  for (int i = 0; i < count && first + i < BandCount(); ++i) {
    Band& b = bands_[size_t(first + i)];
    const int level = std::clamp(levels[i], 0, range_);
    moved = moved || level != b.level;
    b.level = level;
    if (b.level > b.peak) {
      b.peak = b.level;
      b.hold = hold_ticks_;
      moved = true;
    }
  }
  UpdateIfShownChanged();
  // With nothing moved, the wake-up already planned still holds. After a move it must be planned
  // again, as another step may now be the first to change the picture.
  if (!moved && timer_.isActive()) return;
  const bool down = std::all_of(bands_.begin(), bands_.end(), [](const Band& b) {
    return b.level == 0 && b.peak == 0 && b.hold == 0;
  });
  if (down) {
    timer_.stop();
    return;
  }
  // The clock restarts only when the fall was at rest. During a fall it runs on, so frequent data
  // does not put off the steps already due.
  if (!timer_.isActive()) {
    clock_.start();
    steps_done_ = 0;
  }
  Schedule();
}

void CPeakMeterCtrl::SetMeterBands(int bands, int segments) {
  bands_.assign(size_t(std::max(bands, 0)), Band{});
  segments_ = std::max(segments, 0);
  // An emptied shown_ no longer matches the number of bands, which makes UpdateIfShownChanged take
  // every band afresh and repaint the whole widget.
  shown_.clear();
  dark_pic_ = lit_pic_ = QPixmap();
  UpdateIfShownChanged();
}

void CPeakMeterCtrl::SetRangeValue(int range, int medium, int high) {
  // At least 1, since levels are divided by the range.
  range_ = std::max(range, 1);
  medium_ = medium;
  high_ = high;
  shown_.clear();
  dark_pic_ = lit_pic_ = QPixmap();
  UpdateIfShownChanged();
}

void CPeakMeterCtrl::SetVertical(bool vertical) {
  vertical_ = vertical;
  // Only the pictures depend on the direction; the segment counts in shown_ stay valid.
  dark_pic_ = lit_pic_ = QPixmap();
  update();
}

// At least 1, since OnTimer divides the elapsed time by it.
void CPeakMeterCtrl::SetRefreshInterval(int ms) { interval_ms_ = std::max(ms, 1); }

void CPeakMeterCtrl::SetFalloffDelay(int ticks) { hold_ticks_ = std::max(ticks, 0); }

void CPeakMeterCtrl::SetBgColor(QColor c) {
  bg_ = c;
  dark_pic_ = lit_pic_ = QPixmap();
  update();
}

void CPeakMeterCtrl::SetColors(QColor lo, QColor mid, QColor hi, QColor lo_off, QColor mid_off,
                               QColor hi_off) {
  lit_[0] = lo;
  lit_[1] = mid;
  lit_[2] = hi;
  unlit_[0] = lo_off;
  unlit_[1] = mid_off;
  unlit_[2] = hi_off;
  dark_pic_ = lit_pic_ = QPixmap();
  update();
}

int CPeakMeterCtrl::FallStep() const {
  return segments_ <= 1 ? range_ * 10 / 100 : range_ / segments_;
}

// One step of the fall on the given bands, true while anything is left to fall. It works on its
// argument alone so that Schedule can run it ahead on a copy. With range 100 and 20 segments a
// level loses 5 a step and a peak 2.
bool CPeakMeterCtrl::Step(std::vector<Band>& bands) const {
  const int step = FallStep();
  const int peak_step = segments_ <= 1 ? 5 : step / 2;
  bool falling = false;
  for (Band& b : bands) {
    if (b.level > 0) b.level = std::max(b.level - step, 0);
    // Tested before the hold is counted down: a hold of 3 keeps the peak for two steps and lets it
    // drop on the third. Holds of 0 and 1 both let it drop at once.
    if (b.hold <= 1 && b.peak > 0) b.peak = std::max(b.peak - peak_step, 0);
    if (b.hold > 0) --b.hold;
    // The peak is drawn too, so the fall goes on until it is down as well; stopping with a
    // peak left up would leave it standing on the meter.
    if (b.level != 0 || b.hold != 0 || b.peak != 0) falling = true;
  }
  return falling;
}

void CPeakMeterCtrl::Tick() {
  const bool falling = Step(bands_);
  // Counted like a timed step, so OnTimer does not make it up a second time.
  ++steps_done_;
  UpdateIfShownChanged();
  if (!falling) timer_.stop();
}

// Turns values into what is seen: the number of lit segments and the index of the peak's segment,
// -1 for none. With 20 segments and range 100, level 52 lights 10 segments (0 to 9) and peak 78
// gives index 14. A small peak above 0 still shows, on segment 0.
CPeakMeterCtrl::Shown CPeakMeterCtrl::ShownOf(const Band& b) const {
  const int segs = segments_ <= 1 ? range_ * 10 / 100 : segments_;
  if (segs <= 0) return {};
  return {segs * b.level / range_, b.peak > 0 ? std::max(segs * b.peak / range_ - 1, 0) : -1};
}

void CPeakMeterCtrl::UpdateIfShownChanged() {
  if (shown_.size() != bands_.size()) {
    shown_.resize(bands_.size());
    for (size_t i = 0; i < bands_.size(); ++i) shown_[i] = ShownOf(bands_[i]);
    ++repaints_asked_;
    update();
    return;
  }
  QRect changed;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Shown now = ShownOf(bands_[i]);
    if (now == shown_[i]) continue;
    changed |= ChangedRect(int(i), shown_[i], now);
    shown_[i] = now;
  }
  if (changed.isEmpty()) return;
  ++repaints_asked_;
  update(changed);
}

QRect CPeakMeterCtrl::ChangedRect(int band, const Shown& was, const Shown& now) const {
  // The segments from the lowest to the highest that may have changed their light.
  int lo = std::min(was.lit, now.lit);
  int hi = std::max(was.lit, now.lit) - 1;
  for (int peak : {was.peak, now.peak}) {
    // A peak below both lit ends lies among segments that were lit and stay lit, so it changes
    // nothing.
    if (peak < 0 || (peak < was.lit && peak < now.lit)) continue;
    lo = std::min(lo, peak);
    hi = std::max(hi, peak);
  }
  if (hi < lo) return {};
  const QRect strip = StripRect(band);
  // Joining the two rectangles also takes in all between them. From 10 lit with peak 14 to 9 lit
  // with the same peak, segments 9 to 14 are repainted.
  return SegmentRect(strip, lo) | SegmentRect(strip, hi);
}

int CPeakMeterCtrl::FrameMs() const { return FrameMsOn(screen()); }

int CPeakMeterCtrl::FrameMsOn(const QScreen* s) {
  // A new picture at most every second refresh of the screen (30 a second at 60 Hz), each
  // shown for two refreshes alike, so the fall keeps an even pace. A picture every refresh
  // would double the wake-ups of an idle editor for a difference nobody sees: each one costs
  // the window system far more than the few segments drawn.
  const qreal hz = s ? s->refreshRate() : 60.0;
  // Rounded up to whole milliseconds: 60 Hz gives 17 and so 34 a picture, 144 Hz gives 7 and so
  // 14.
  return kRefreshesPerPicture * (hz > 1.0 ? int(std::ceil(1000.0 / hz)) : 17);
}

void CPeakMeterCtrl::OnTimer() {
  // Every step that fell due since the last one, so the fall keeps its pace.
  const qint64 due = clock_.isValid() ? clock_.elapsed() / interval_ms_ : steps_done_ + 1;
  bool falling = true;
  while (falling && steps_done_ < due) {
    falling = Step(bands_);
    ++steps_done_;
  }
  UpdateIfShownChanged();
  // Without a new plan the single-shot timer stays idle, and the next SetData that lifts a band
  // starts the clock again.
  if (falling) Schedule();
}

// Plays the fall forward on a copy and sleeps until a step that matters, instead of waking for
// each one.
void CPeakMeterCtrl::Schedule() {
  // The first step from now on whose picture differs (or that ends the fall).
  std::vector<Band> ahead = bands_;
  qint64 step = steps_done_;
  constexpr int kLookAhead = 100000;  // far beyond any range and hold
  for (int n = 0; n < kLookAhead; ++n) {
    const bool falling = Step(ahead);
    ++step;
    bool changed = !falling;
    for (size_t i = 0; !changed && i < ahead.size(); ++i) {
      changed = ShownOf(ahead[i]) != ShownOf(bands_[i]);
    }
    if (changed) break;
  }
  // No step within the look-ahead changes the picture or ends the fall, so there is nothing to
  // wake for.
  if (step == steps_done_ + kLookAhead && !bands_.empty()) {
    timer_.stop();
    return;
  }
  const qint64 now = clock_.isValid() ? clock_.elapsed() : 0;
  const int frame = FrameMs();
  // Steps are timed from the start of the clock, not from now, so late wake-ups do not add up. The
  // wait is at least one picture long.
  const qint64 wait = std::max<qint64>(step * interval_ms_ - now, frame);
  timer_.start(MsToPictureSlot(this, std::min<qint64>(wait, 60000), false));
}

int CPeakMeterCtrl::MsToPictureSlot(const QWidget* on, qint64 wait_ms, bool nearest) {
  // Wake-ups fall on a grid of pictures shared by every meter, so that the meters of a page
  // wake together and repaint in one go.
  const int frame = FrameMsOn(on ? on->screen() : nullptr);
  const qint64 at = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
  qint64 wait = std::max<qint64>(wait_ms, 0);
  const qint64 past = (at + wait) % frame;
  // Back to the slot just gone by only when it is the nearer one and not already in the past.
  if (past != 0) wait += nearest && 2 * past < frame && wait >= past ? -past : frame - past;
  return int(wait);
}

QSize CPeakMeterCtrl::sizeHint() const {
  const int n = std::max(BandCount(), 1);
  return vertical_ ? QSize(n * 10, 120) : QSize(120, n * 10);
}

int CPeakMeterCtrl::SegmentCount() const { return segments_ <= 1 ? range_ * 10 / 100 : segments_; }

// Computed from both edges, so rounding leaves no pixels over: 3 bands across 100 pixels get 32,
// 32 and 34, the first two giving up a pixel as a gap. There must be at least one band.
QRect CPeakMeterCtrl::StripRect(int i) const {
  const int n = BandCount();
  const bool gaps = n > 1 || segments_ > 1;
  const int across = vertical_ ? width() : height();
  const int a = across * i / n;
  const int z = across * (i + 1) / n - (gaps && i + 1 < n ? 1 : 0);
  return vertical_ ? QRect(a, 0, z - a, height()) : QRect(0, a, width(), z - a);
}

// Segment 0 is at the bottom of a vertical strip and at the left of a horizontal one. The segment
// count is a divisor here, so callers leave early when it is 0.
QRect CPeakMeterCtrl::SegmentRect(const QRect& strip, int seg) const {
  const int segs = SegmentCount();
  const bool gaps = BandCount() > 1 || segs > 1;
  const int length = vertical_ ? strip.height() : strip.width();
  const int a = length * seg / segs;
  const int z = length * (seg + 1) / segs;
  QRect r = vertical_ ? QRect(strip.left(), strip.bottom() + 1 - z, strip.width(), z - a)
                      : QRect(strip.left() + a, strip.top(), z - a, strip.height());
  if (gaps) r.adjust(0, 0, vertical_ ? 0 : -1, vertical_ ? -1 : 0);
  return r;
}

void CPeakMeterCtrl::DrawAll(QPainter& p, bool lit) const {
  p.fillRect(QRect(QPoint(0, 0), size()), bg_);
  const int segs = SegmentCount();
  if (segs <= 0) return;
  // With 20 segments, range 100, medium 60 and high 80, segments 0 to 11 take the first colour, 12
  // to 15 the second and the rest the third.
  const int green_end = segs * medium_ / range_;
  const int yellow_end = segs * high_ / range_;
  const QColor line(std::max(bg_.red() - 15, 0), std::max(bg_.green() - 15, 0),
                    std::max(bg_.blue() - 15, 0));
  for (int band = 0; band < BandCount(); ++band) {
    const QRect strip = StripRect(band);
    for (int i = 0; i < segs; ++i) {
      const int zone = i < green_end ? 0 : i < yellow_end ? 1 : 2;
      p.fillRect(SegmentRect(strip, i), lit ? lit_[zone] : unlit_[zone]);
    }
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    // One pixel less each way, because a rectangle drawn with a one-pixel pen reaches a pixel
    // beyond its size.
    p.drawRect(strip.adjusted(0, 0, -1, -1));
  }
}

void CPeakMeterCtrl::EnsurePictures(qreal dpr) {
  const QSize px = size() * dpr;
  // Both pictures are made and dropped together, so checking the dark one is enough. The setters
  // that change colours, zones or layout null them to force a new drawing here.
  if (!dark_pic_.isNull() && dark_pic_.size() == px && dark_pic_.devicePixelRatio() == dpr) return;
  for (bool lit : {false, true}) {
    QPixmap& pic = lit ? lit_pic_ : dark_pic_;
    pic = QPixmap(px);
    pic.setDevicePixelRatio(dpr);
    QPainter p(&pic);
    DrawAll(p, lit);
  }
}

void CPeakMeterCtrl::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  EnsurePictures(dpr);
  // Pixels of a picture for a rectangle of the widget.
  const auto copy = [&](const QPixmap& pic, const QRect& r) {
    const QRect part = r & ev->rect();
    if (part.isEmpty()) return;
    // The target is in widget coordinates but the source in the picture's own pixels, hence the
    // scaling.
    p.drawPixmap(QRectF(part), pic,
                 QRectF(part.x() * dpr, part.y() * dpr, part.width() * dpr, part.height() * dpr));
  };
  // The unlit meter goes down first over the whole dirty area; lit parts are then copied over it.
  copy(dark_pic_, ev->rect());
  const int segs = SegmentCount();
  if (segs <= 0) return;
  for (int i = 0; i < BandCount(); ++i) {
    const QRect strip = StripRect(i);
    if (!strip.intersects(ev->rect())) continue;
    const Shown s = ShownOf(bands_[size_t(i)]);
    if (s.lit > 0) copy(lit_pic_, SegmentRect(strip, 0) | SegmentRect(strip, s.lit - 1));
    // A peak below the lit end is already covered by the lit segments.
    if (s.peak >= s.lit) copy(lit_pic_, SegmentRect(strip, s.peak));
  }
}

}  // namespace rb482
