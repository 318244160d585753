// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/compress_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/model/texts.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {
// The curve is a chart; its description carries the values it draws.
QAccessibleInterface* CompressPanelFactory(const QString& cls, QObject* o) {
  // Qt asks each installed factory about a class by its full name, namespace included, so renaming
  // the class or namespace must be matched here. Returning null for other classes lets Qt try
  // elsewhere, and the widget test guards the cast.
  if (cls == QLatin1String("rb482::CompressPanel") && o && o->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(o), QAccessible::Chart);
  }
  return nullptr;
}

const QColor kGrid(0, 110, 0);
const QColor kText(255, 255, 0);
constexpr int kOutputMarks[] = {6, 0, -10, -20, -30, -40, -50, -60, -70, -80, -90};
// DrawGrid treats the first and last entries as the ends of the scale and aligns their labels
// differently, so keep the list in ascending order.
constexpr int kInputMarks[] = {-90, -70, -50, -30, -10, 6};
}  // namespace

CompressPanel::CompressPanel(QWidget* parent) : QWidget(parent) {
  // The static initialiser runs once per process, so creating several panels installs the factory
  // only once.
  static const bool installed = [] {
    QAccessible::installFactory(CompressPanelFactory);
    return true;
  }();
  (void)installed;
  setMinimumSize(300, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QStringLiteral("Compressor curve"));
  Changed();
}

// Every setter ends here, which keeps the spoken description in step with the drawing. The ratio
// is recovered from the slope: 0.25 gives 4.0:1, and a slope of zero or less is reported as 0.0 to
// avoid a division by zero.
void CompressPanel::Changed() {
  const double ratio = slope_ > 0 ? double(1.0f / slope_) : 0.0;
  const std::string d = lang_ == 0 ? Format("阈值 %.0f dB，压缩比 %.1f:1，%s", double(threshold_),
                                            ratio, on_ ? "开" : "关闭")
                                   : Format("Threshold %.0f dB, ratio %.1f:1, %s",
                                            double(threshold_), ratio, on_ ? "on" : "OFF");
  setAccessibleDescription(QString::fromStdString(d));
  update();
}

void CompressPanel::SetThreshold(float db) {
  threshold_ = db;
  Changed();
}
void CompressPanel::SetSlope(float s) {
  slope_ = s;
  Changed();
}
void CompressPanel::SetLower(float db) {
  lower_ = db;
  Changed();
}
// Scales the vertical offset of the curve's starting point. It has no visible effect while the
// lower point is at -90 dB, because the distance it multiplies is then zero.
void CompressPanel::SetLowerFactor(float k) {
  lower_factor_ = k;
  Changed();
}
void CompressPanel::SetOn(bool on) {
  on_ = on;
  Changed();
}

// Any language other than 0 uses the English texts. The name is set here because Changed renews
// only the description.
void CompressPanel::SetLanguage(int lang) {
  lang_ = lang == 0 ? 0 : 1;
  setAccessibleName(lang_ == 0 ? QStringLiteral("压限曲线") : QStringLiteral("Compressor curve"));
  Changed();
}

// Maps -90..+6 dB, a span of 96, onto the plot between a 40 px left and a 20 px right margin. At a
// width of 540 the plot is 480 px, or 5 px per dB: -90 falls on 40, -30 on 340 and +6 on 520.
double CompressPanel::XOf(double db) const {
  const double w = width() - 60;
  return (db + 90.0) * w / 96.0 + 40.0;
}
// Measures downwards from +6 dB at y = 20, leaving 25 px below for the input scale. At a height of
// 525 there are 5 px per dB, so -30 falls on 200 and -90 on 500. Expects levels of at most +6.
double CompressPanel::YOf(double db) const {
  const double h = height() - 45;
  return std::fabs(db - 6.0) * h / 96.0 + 20.0;
}

// Where the curve meets the right edge, at +6 dB input. Above the threshold the output rises by
// the remaining input times the slope, cut to whole pixels. At a height of 525, threshold -30 and
// slope 0.25: 36 * 5 * 0.25 = 45, so y = 200 - 45 = 155, which is -21 dB.
QPointF CompressPanel::CurveEnd() const {
  const double h = height() - 45;
  const double drop = std::trunc(std::fabs(6.0 - threshold_) * h / 96.0 * slope_);
  return {40.0 + (width() - 60), YOf(threshold_) - drop};
}

void CompressPanel::resizeEvent(QResizeEvent* ev) {
  // A null pixmap has size 0 x 0, so the size check in paintEvent rebuilds the grid at the next
  // repaint.
  grid_ = QPixmap();
  QWidget::resizeEvent(ev);
}

// Draws the parts that depend only on the size into a pixmap, so a slider move repaints the curve
// without redrawing lines and labels. It shares XOf and YOf with the curve, which keeps the two
// aligned.
void CompressPanel::DrawGrid() {
  grid_ = QPixmap(size());
  grid_.fill(Qt::black);
  QPainter p(&grid_);
  QFont f = NamedFont(QStringLiteral("宋体"));
  f.setPixelSize(12);
  p.setFont(f);
  const QFontMetrics fm(f);
  const double h = height() - 45;
  p.setPen(QPen(kGrid, 1));
  for (int v : kOutputMarks) p.drawLine(QPointF(40, YOf(v)), QPointF(width() - 20, YOf(v)));
  for (int v : kInputMarks) p.drawLine(QPointF(XOf(v), 20), QPointF(XOf(v), 20 + h));
  p.setPen(kText);
  for (int v : kOutputMarks) {
    const QString t = v > 0 ? QStringLiteral("+%1dB").arg(v) : QStringLiteral("%1dB").arg(v);
    // The box is 38 px wide and right-aligned, leaving 2 px before the plot at x = 40, and is
    // centred on its grid line by half the font height.
    p.drawText(QRectF(0, YOf(v) - fm.height() / 2.0, 38, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, t);
  }
  for (int v : kInputMarks) {
    const QString t = v > 0 ? QStringLiteral("+%1dB").arg(v) : QStringLiteral("%1dB").arg(v);
    // The end labels run inwards from their lines: the first one clear of the output scale
    // in the corner, the last one inside the control.
    QRectF r(XOf(v) - 30, height() - 23, 60, fm.height());
    Qt::Alignment align = Qt::AlignHCenter;
    if (v == kInputMarks[0]) {
      r.moveLeft(XOf(v));
      align = Qt::AlignLeft;
    } else if (v == kInputMarks[std::size(kInputMarks) - 1]) {
      r.moveRight(std::min(XOf(v) + 8, double(width() - 2)));
      align = Qt::AlignRight;
    }
    p.drawText(r, align | Qt::AlignTop, t);
  }
}

void CompressPanel::paintEvent(QPaintEvent*) {
  if (grid_.size() != size()) DrawGrid();
  QPainter p(this);
  p.drawPixmap(0, 0, grid_);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width() - 60;
  const double h = height() - 45;
  // Pixels by which the start lies below the lower point: the distance from -90 dB to lower_,
  // scaled by the factor. For lower_ = -90 it is 0, so start and low coincide.
  const double g = std::trunc(std::fabs(-90.0 - lower_) * h / 96.0 * lower_factor_);
  const QPointF start(40, YOf(lower_) + g);
  const QPointF low(XOf(lower_), YOf(lower_));
  const QPointF knee = ThresholdDot();
  const QPointF end = CurveEnd();
  p.setPen(QPen(QColor(0, 207, 255, 255), 2));
  p.drawLine(start, low);
  p.drawLine(low, knee);
  p.drawLine(knee, end);
  // The translucent band marks the output range the curve covers. y grows downwards, so the
  // smaller value is the top: an end at 155 and a start at 500 give a band 345 px high.
  const double top = std::min(end.y(), start.y());
  p.fillRect(QRectF(40, top, w, std::fabs(end.y() - start.y())), QColor(120, 120, 120, 65));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 10, 10, 200));
  p.drawEllipse(knee, 4.0, 4.0);
  // Drawn last so that the text lies over the curve, which stays visible beneath it with the
  // current settings.
  if (!on_) {
    QFont big = NamedFont(QStringLiteral("黑体"));
    big.setPointSize(40);
    p.setFont(big);
    p.setPen(QColor(0, 150, 255));
    p.drawText(rect(), Qt::AlignCenter, OffText());
  }
}

}  // namespace rb482
