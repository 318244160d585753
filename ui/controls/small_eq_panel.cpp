// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/small_eq_panel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/model/eq_banks.h"
#include "ui/controls/control_accessibility.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

constexpr float kInitialFreqs[kSmallBands] = {31, 62, 125, 250, 500, 1000, 2000};
constexpr double kDecades = 3.4;  // 10 Hz at the left edge, about 25 kHz at the right
// Decibels across the plot's height, -15 to +15 with 0 dB in the middle. At a widget height of 80
// and a margin of 2 the plot is 76 high, so 1 dB is about 2.53 pixels.
constexpr double kGainSpan = 30.0;
constexpr float kPeakQ = 1.41f;
constexpr float kFilterQ = 0.7f;
constexpr float kGridFreqs[29] = {10,   20,   30,   40,   50,   60,   70,   80,    90,   100,
                                  200,  300,  400,  500,  600,  700,  800,  900,   1000, 2000,
                                  3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};

// Rounds to one decimal, halves away from zero: 1.26 becomes 1.31, then 13.1, is cut to 13 and
// gives 1.3; -1.26 gives -1.3. The offset takes the sign of v because trunc cuts towards zero.
double RoundTenth(double v) { return std::trunc((v + (v < 0 ? -0.05 : 0.05)) * 10.0) / 10.0; }

// A button for assistive technology: pressing it opens the full editor, as a click does.
class SmallEqAccessible : public QAccessibleWidget {
 public:
  explicit SmallEqAccessible(CSmallEqPanel* p) : QAccessibleWidget(p, QAccessible::Button) {}
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      Q_EMIT static_cast<CSmallEqPanel*>(widget())->clicked();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
  QString text(QAccessible::Text t) const override {
    auto* p = static_cast<CSmallEqPanel*>(widget());
    // The painted "PASS" is only pixels, so it is offered to assistive technology as the
    // description.
    if (t == QAccessible::Description && p->PassShown()) return QStringLiteral("PASS");
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

QAccessibleInterface* MakeSmallEqAccessible(QObject* object) {
  auto* p = qobject_cast<CSmallEqPanel*>(object);
  return p ? new SmallEqAccessible(p) : nullptr;
}

// Second-order sections in the well-known audio EQ cookbook form: 1 peaking, 2 low-pass, 3
// high-pass, 4 low shelf, 5 high shelf, 6 band-pass, 7 notch. Gain matters to 1, 4 and 5 only. fs
// and q are divisors, so neither may be 0.
bool SmallBandCoefficients(int type, double f, double fs, double q, double gain,
                           SmallCoefficients& out) {
  const double w0 = 6.283185307179586 * f / fs;
  const double c = std::cos(w0), s = std::sin(w0);
  const double alpha = s / (2.0 * q);
  // Dividing by 40 gives the square root of the linear gain, since a peaking section reaches A * A
  // at its centre: +6 dB gives A of about 1.41 and a peak of about 2.
  const double A = std::pow(10.0, gain / 40.0);
  const double beta = std::sqrt(A) * s / q;
  double b0, b1, b2, a0, a1, a2;
  switch (type) {
    case 1:
      b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
      a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
      break;
    case 2:
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
      a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
      break;
    case 3:
      b0 = (1 + c) / 2, b1 = -1 - c, b2 = (1 + c) / 2;
      a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
      break;
    case 4:
      b0 = A * ((A + 1) - (A - 1) * c + beta);
      b1 = 2 * A * ((A - 1) - (A + 1) * c);
      b2 = A * ((A + 1) - (A - 1) * c - beta);
      a0 = (A + 1) + (A - 1) * c + beta;
      a1 = -2 * ((A - 1) + (A + 1) * c);
      a2 = (A + 1) + (A - 1) * c - beta;
      break;
    case 5:
      b0 = A * ((A + 1) + (A - 1) * c + beta);
      b1 = -2 * A * ((A - 1) + (A + 1) * c);
      b2 = A * ((A + 1) + (A - 1) * c - beta);
      a0 = (A + 1) - (A - 1) * c + beta;
      a1 = 2 * ((A - 1) - (A + 1) * c);
      a2 = (A + 1) - (A - 1) * c - beta;
      break;
    case 6:
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
      break;
    case 7:
      b0 = 1, b1 = -2 * c, b2 = 1;
      a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
      break;
    default:
      // out is left as it was, so a caller must test the result before using it.
      return false;
  }
  // After the division a0 is 1 and need not be stored; ComputeBand's denominator relies on that
  // with its literal 1.
  out = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
  return true;
}

CSmallEqPanel::CSmallEqPanel(QWidget* parent) : QWidget(parent) {
  InstallControlAccessibility();
  // Holds because paintEvent first fills the whole rectangle with black; a paint that left parts
  // uncovered would show stale pixels there.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  SetFlat();
}

// At least 1, because the curve code divides by the plot's width and height even when the widget
// is smaller than its margins.
double CSmallEqPanel::PlotWidth() const { return std::max(width() - 2 * margin_, 1); }
double CSmallEqPanel::PlotHeight() const { return std::max(height() - 2 * margin_, 1); }
double CSmallEqPanel::ZeroY() const { return margin_ + PlotHeight() / 2.0; }

void CSmallEqPanel::SetBandFrequency(int band, float hz) {
  // NaN has to be stopped here: std::clamp would let it through, as every comparison with it is
  // false.
  if (band < 0 || band >= kSmallBands || hz == 0.0f || std::isnan(hz)) return;
  Band& b = bands_[size_t(band)];
  b.freq = std::clamp(hz, b.freq_min, b.freq_max);
  // Logarithmic axis starting at 10 Hz: 1000 Hz on a widget 160 wide is 2 decades, so 2 + 2 * 156
  // / 3.4, about 93.8. The lower frequency limit keeps the logarithm's argument positive.
  b.handle.setX(margin_ + std::log10(b.freq / 10.0) * PlotWidth() / kDecades);
  Recompute();
}

void CSmallEqPanel::SetBandGain(int band, float db) {
  if (band < 0 || band >= kSmallBands || std::isnan(db)) return;
  Band& b = bands_[size_t(band)];
  b.gain = std::clamp(db, -15.0f, 15.0f);  // the wider of the graph's and the band's ranges
  // y grows downwards, so gain is subtracted: at a height of 80, +6 dB lies at 40 - 15.2 = 24.8.
  b.handle.setY(ZeroY() - PlotHeight() / kGainSpan * b.gain);
  Recompute();
}

void CSmallEqPanel::SetBandShape(int band, int type, float q) {
  if (band < 0 || band >= kSmallBands) return;
  Band& b = bands_[size_t(band)];
  b.type = type;
  b.q = q;
  Recompute();
}

void CSmallEqPanel::ComputeBand(Band& b) const {
  SmallCoefficients k{};
  const double w = PlotWidth(), h = PlotHeight();
  if (!SmallBandCoefficients(b.type, b.freq, fs_, b.q, b.gain, k)) {
    // A type without a design counts as flat at 0 dB; its points all have x 0, so this curve is
    // not a line across the plot.
    for (QPointF& p : b.curve) p = QPointF(0, ZeroY());
    return;
  }
  for (int o = 0; o < kSmallPoints; ++o) {
    const double x = margin_ + o * w / kSmallPoints;
    // Whole hertz: point 28 of 56 is 1.7 decades up, 501.19 Hz, taken as 501. The last point, 55,
    // is near 21.8 kHz, still below half of the 48 kHz rate.
    const double f = std::trunc(10.0 * std::pow(10.0, kDecades * (x - margin_) / w));
    // The squared magnitude is written in powers of sin²(w/2), which avoids complex arithmetic; n
    // is the numerator's and d the denominator's.
    const double hh = std::sin(0.5 * 6.283185307179586 * f / fs_);
    const double h2 = hh * hh, h4 = h2 * h2;
    const double n = (k.b0 + k.b1 + k.b2) * (k.b0 + k.b1 + k.b2) -
                     4 * (k.b0 * k.b1 + 4 * k.b0 * k.b2 + k.b1 * k.b2) * h2 + 16 * k.b0 * k.b2 * h4;
    const double d = (1 + k.a1 + k.a2) * (1 + k.a1 + k.a2) -
                     4 * (k.a1 + 4 * k.a2 + k.a1 * k.a2) * h2 + 16 * k.a2 * h4;
    // 10 rather than 20 times the logarithm, because n and d are already squared.
    double mag = 10.0 * std::log10(n) - 10.0 * std::log10(d);
    if (!std::isfinite(mag)) mag = -100.0;  // a notch exactly on a grid point
    b.curve[size_t(o)] = QPointF(x, ZeroY() - mag * (h / kGainSpan));
  }
}

void CSmallEqPanel::Recompute() {
  curves_stale_ = true;
  update();
}

// Works on mutable members so that const readers can trigger it. Each band's curve comes first, as
// the total is read back from the curves' y values.
void CSmallEqPanel::EnsureCurves() const {
  if (!curves_stale_) return;
  curves_stale_ = false;
  const double h = PlotHeight(), w = PlotWidth();
  std::array<double, kSmallPoints> sum{};
  for (Band& b : bands_) {
    ComputeBand(b);
    SmallCoefficients k{};
    if (!SmallBandCoefficients(b.type, b.freq, fs_, b.q, b.gain, k)) continue;
    for (int o = 0; o < kSmallPoints; ++o) {
      // Turns the pixel height back into dB, to a tenth: with h 76, y 24.8 gives (38 - 22.8) /
      // 2.53 = 6.0. Adding dB equals multiplying the responses of sections in series.
      sum[size_t(o)] +=
          RoundTenth((h / 2.0 - (b.curve[size_t(o)].y() - margin_)) / (h / kGainSpan));
    }
  }
  for (int o = 0; o < kSmallPoints; ++o) {
    total_[size_t(o)] =
        QPointF(margin_ + o * w / kSmallPoints, ZeroY() - (h / kGainSpan) * sum[size_t(o)]);
  }
}

void CSmallEqPanel::LoadBank(const Device& dev, int bank, bool echo) {
  if (!IsEqBank(bank)) return;
  std::array<BandRecord, kSmallBands> recs{};
  {
    // Held only while the records are decoded into recs; the bands are updated after it is
    // released.
    std::lock_guard lk(dev.model_mutex);
    for (int i = 0; i < kSmallBands; ++i) {
      const int off = BandRecordOffset(bank, i);
      if (off >= 0) recs[size_t(i)] = DecodeBandRecord(dev.param.image.data() + off);
    }
  }
  for (int i = 0; i < kSmallBands; ++i) {
    const BandRecord& r = recs[size_t(i)];
    Band& b = bands_[size_t(i)];
    // Type 0 has no design, so such an echo band is drawn flat. For the other banks the type is
    // kept as read.
    b.type = echo && (r.type < 0 || r.type > 5) ? 0 : r.type;
    if (b.type == 1) b.q = kPeakQ;
    if (b.type == 2 || b.type == 3) {
      b.gain = 0.0f;
      b.q = kFilterQ;
    }
    SetBandFrequency(i, r.freq);
    SetBandGain(i, r.gain);
    // Comes after the defaults above, which thus count only when the record's Q is 0: a low-pass
    // with Q 0 is drawn with 0.7. Types other than 1 to 3 then keep the band's earlier Q.
    if (r.q != 0.0f) b.q = r.q;
  }
  Recompute();
}

// At 0 dB a peaking section's numerator equals its denominator, so the curve is flat whatever the
// frequency and Q.
void CSmallEqPanel::SetFlat() {
  for (int i = 0; i < kSmallBands; ++i) {
    Band& b = bands_[size_t(i)];
    b.type = 1;
    b.q = 1.414f;
    SetBandFrequency(i, kInitialFreqs[i]);
    SetBandGain(i, 0.0f);
  }
  Recompute();
}

void CSmallEqPanel::SetPassShown(bool on) {
  pass_ = on;
  update();
}

void CSmallEqPanel::SetHighlighted(bool on) {
  highlighted_ = on;
  update();
}

void CSmallEqPanel::SetCurveColor(QColor c) {
  curve_color_ = c;
  update();
}

void CSmallEqPanel::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  for (int i = 0; i < kSmallBands; ++i) {
    // Handles are stored in pixels, so the same values are set again to place them for the new
    // size.
    SetBandFrequency(i, bands_[size_t(i)].freq);
    SetBandGain(i, bands_[size_t(i)].gain);
  }
  grid_ = QPixmap();
  Recompute();
}

// Whatever the grid's pixels depend on must be part of the key, or panels that differ in it would
// share a wrong picture.
QString CSmallEqPanel::GridKey() const {
  // Overviews of one size share one grid (a page shows two side by side).
  return QStringLiteral("rb482-overview-grid-%1x%2-%3-%4")
      .arg(width())
      .arg(height())
      .arg(devicePixelRatioF())
      .arg(margin_);
}

void CSmallEqPanel::RebuildGrid() {
  const qreal dpr = devicePixelRatioF();
  const QString key = GridKey();
  if (QPixmapCache::find(key, &grid_)) return;
  // Sized in device pixels for sharpness; with the ratio set below, PaintGrid still works in
  // widget coordinates.
  grid_ = QPixmap(size() * dpr);
  grid_.setDevicePixelRatio(dpr);
  grid_.fill(Qt::transparent);
  QPainter p(&grid_);
  PaintGrid(p);
  // Painting must end before the pixmap is copied into the cache.
  p.end();
  QPixmapCache::insert(key, grid_);
}

void CSmallEqPanel::PaintGrid(QPainter& p) {
  const double h = PlotHeight(), w = PlotWidth();
  auto y_of = [&](int db) { return int(ZeroY() - db * h / kGainSpan); };
  auto line = [&](int x1, int y1, int x2, int y2, QColor c) {
    DrawGridLine(p, QPoint(x1, y1), QPoint(x2, y2), c);
  };
  for (int db = -15; db <= 15; ++db) {
    line(margin_, y_of(db), width() - margin_, y_of(db), QColor(23, 23, 23));
  }
  // Drawn after the 1 dB lines, so that every third one is covered by a brighter line and the ±15
  // dB edges by the brightest.
  for (int db = -15; db <= 15; db += 3) {
    line(margin_, y_of(db), width() - margin_, y_of(db),
         db == -15 || db == 15 ? QColor(128, 128, 128) : QColor(64, 64, 64));
  }
  for (float f : kGridFreqs) {
    const int x = int(margin_ + std::log10(f / 10.0) * w / kDecades);
    line(x, margin_, x, height() - margin_, QColor(64, 64, 64));
  }
}

void CSmallEqPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (highlighted_) p.fillRect(rect(), QColor(96, 96, 96, 0x65));
  // The grid's lines are opaque: drawn straight away or from the kept picture, the same
  // pixels. The first paint draws them (the window shows sooner without making a picture).
  if (!grid_.isNull() && grid_.size() == size() * devicePixelRatioF()) {
    p.drawPixmap(0, 0, grid_);
  } else if (!painted_ && !QPixmapCache::find(GridKey(), &grid_)) {
    PaintGrid(p);
  } else {
    // Reached on later paints without a fitting grid, as after a resize, and on a first paint when
    // another panel's grid is already cached.
    RebuildGrid();
    p.drawPixmap(0, 0, grid_);
  }
  painted_ = true;
  // Switched on only after the grid, whose lines stay crisp.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(curve_color_, 1.7));
  p.drawPolyline(TotalCurve().data(), kSmallPoints);
  if (pass_) {
    QFont f = NamedFont(QStringLiteral("黑体"));
    f.setPixelSize(32);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("PASS"));
  }
  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(255, 200, 0), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void CSmallEqPanel::mouseReleaseEvent(QMouseEvent* ev) {
  // Releasing outside the panel does not count, so a press can be abandoned by dragging away.
  if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint())) {
    Q_EMIT clicked();
  }
}

void CSmallEqPanel::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter || ev->key() == Qt::Key_Space) {
    Q_EMIT clicked();
    return;
  }
  QWidget::keyPressEvent(ev);
}

void CSmallEqPanel::wheelEvent(QWheelEvent* ev) { ev->ignore(); }

}  // namespace rb482
