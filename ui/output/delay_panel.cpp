// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/delay_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/model/texts.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

// Draws eight delay markers on a millisecond axis and turns mouse, key and assistive input into
// new values. Each marker keeps its value together with a pixel position derived from it, so a
// change of value or size has to be followed by Place. Values set by the owner arrive through
// SetDelayMarker, which stays silent, while user input ends in markerMoved. The grid and labels
// are kept in a pixmap that is dropped on resize or language change and rebuilt at the next paint;
// markers are painted over it each time.
constexpr int kLeft = 78, kRight = 18, kTop = 5, kBottom = 20;
constexpr QRgb kRowColours[DelayPanel::kRows] = {
    qRgb(227, 207, 87), qRgb(176, 224, 230), qRgb(255, 153, 18), qRgb(65, 105, 225),
    qRgb(235, 142, 85), qRgb(106, 90, 205),  qRgb(65, 224, 208), qRgb(127, 255, 0)};
// The row label of output `r` in the panel's language: "通道1" / "CH 1".
QString RowLabel(int lang, int r) {
  return lang == kEnglish ? QStringLiteral("CH %1").arg(r + 1)
                          : QStringLiteral("通道%1").arg(r + 1);
}
constexpr QRgb kPanelFill = qRgb(24, 24, 24);

QString Ms(float v) { return QString::fromStdString(Format("%.1fms", double(v))); }

// The marker: a small pointer, drawn once.
QImage MarkerImage() {
  QImage img(12, 14, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(1, 1);
  path.lineTo(11, 1);
  path.lineTo(11, 8);
  path.lineTo(6, 13);
  path.lineTo(1, 8);
  path.closeSubpath();
  p.fillPath(path, QColor(230, 230, 230));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawPath(path);
  return img;
}

}  // namespace

// Accessibility: the selected marker's value, and increase / decrease actions that move it
// like the arrow keys do.
class DelayPanelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  // Naming markerMoved as a controlling signal ties the accessible object to the signal that
  // reports a changed value.
  explicit DelayPanelAccessible(DelayPanel* w) : QAccessibleWidget(w, QAccessible::Chart) {
    addControllingSignal(QStringLiteral("markerMoved(int,float)"));
  }
  DelayPanel* Panel() const { return static_cast<DelayPanel*>(widget()); }
  // The cast is needed because the value interface is a second base class, whose address within
  // the object can differ from that of the first.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      // With nothing selected, row 0 is reported, the same row that the setter and the actions
      // below select before they move anything.
      const int row = Panel()->Selected() < 0 ? 0 : Panel()->Selected();
      return QStringLiteral("CH %1 %2").arg(row + 1).arg(Ms(Panel()->Value(row)));
    }
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override {
    const int row = Panel()->Selected() < 0 ? 0 : Panel()->Selected();
    return double(Panel()->Value(row));
  }
  // Expressed as a step from the current value, so an assistive change gets the same rounding,
  // clamping and markerMoved signal as a key press.
  void setCurrentValue(const QVariant& v) override {
    DelayPanel* p = Panel();
    if (p->Selected() < 0) p->SetSelected(0);
    const float want = float(v.toDouble());
    p->StepSelected(want - p->Value(p->Selected()));
  }
  QVariant maximumValue() const override { return double(DelayPanel::kUpperLimit); }
  QVariant minimumValue() const override { return double(DelayPanel::kLowerLimit); }
  QVariant minimumStepSize() const override { return 0.1; }
  QStringList actionNames() const override {
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    DelayPanel* p = Panel();
    if (name == increaseAction() || name == decreaseAction()) {
      if (p->Selected() < 0) p->SetSelected(0);
      p->StepSelected(name == increaseAction() ? 0.1f : -0.1f);
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

namespace {
// Returning null for other classes lets Qt go on to look for another factory. The class name must
// match the one in the meta-object, namespace included.
QAccessibleInterface* DelayPanelFactory(const QString& cls, QObject* o) {
  if (cls == QLatin1String("rb482::DelayPanel") && o && o->isWidgetType()) {
    return new DelayPanelAccessible(static_cast<DelayPanel*>(o));
  }
  return nullptr;
}
}  // namespace

DelayPanel::DelayPanel(int lang, QWidget* parent)
    : QWidget(parent), lang_(lang), marker_(MarkerImage()) {
  // The static initializer runs once per process, so creating more panels does not install the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(DelayPanelFactory);
    return true;
  }();
  (void)installed;
  font_.setFamily(NamedFamily(QStringLiteral("宋体")));
  font_.setPixelSize(12);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 200);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Zero is clamped to 1.5 ms, so this gives each marker a valid value and a position before the
  // owner sets real delays.
  for (int r = 0; r < kRows; ++r) SetDelayMarker(r, 0.0f);
}

// Rows wrap around the eight colours, so row 8 has the colour of row 0.
QColor DelayPanel::RowColour(int row) { return QColor(kRowColours[size_t(row) % kRows]); }

// Must stay in step with the cells in DrawBackground. At a height of 345 the plot is 320 high and
// each row 40, so row 2 starts at y 85.
QRect DelayPanel::LabelRect(int row) const {
  const double plot_h = height() - 25;
  return QRectF(0, kTop + row * (plot_h / 8.0), kLeft - 5, plot_h / 8.0).toAlignedRect();
}

void DelayPanel::SetLanguage(int lang) {
  lang_ = lang;
  // The row labels are part of the cached pixmap, so it has to be drawn again in the new language.
  background_ = QPixmap();
  update();
}

// The 96 pixels are the left and right margins, 78 + 18. At a width of 520 one millisecond takes 4
// pixels, so 50 ms lies at 200 + 78 = 278. The absolute value keeps the result from falling left
// of the plot when the widget is narrower than its margins.
int DelayPanel::XOfValue(float ms) const {
  const double scale = double(width() - 96) / double(kAxisMax - kAxisMin);
  return std::abs(int(scale * double(ms - kAxisMin))) + kLeft;
}

int DelayPanel::YOfRow(int row) const {
  return int(double(height() - 25) / 8.0 * row + kTop + 0.5);
}

// Inverse of XOfValue, without limits on the result, so the caller clamps. The test on scale
// avoids dividing by zero when the width is no more than the margins.
float DelayPanel::ValueOfX(int marker_x) const {
  const double scale = double(width() - 96) / double(kAxisMax - kAxisMin);
  if (scale <= 0.0) return kLowerLimit;
  return float(double(marker_x - kLeft) / scale + kAxisMin);
}

// Lies at the middle of the marker image across and the middle of the row down, not at the
// pointer's tip. For row 0 at a height of 345 that is y 5 + 20 = 25.
QPoint DelayPanel::MarkerHotSpot(int row) const {
  const Marker& m = markers_[size_t(ClampRow(row))];
  const int plot_h = height() - 25;
  return {m.x + marker_.width() / 2, int(double(plot_h) / 8.0 * 0.5 + m.y)};
}

void DelayPanel::Place(int row) {
  Marker& m = markers_[size_t(row)];
  m.x = XOfValue(m.value);
  m.y = YOfRow(row);
}

// Emits nothing, so the owner may call it from its markerMoved handler without starting a loop.
void DelayPanel::SetDelayMarker(int row, float ms) {
  if (row < 0 || row >= kRows) return;
  // Has to come before the clamp, which would let NaN through to the pixel conversion. Infinity
  // also goes to the lower limit here, not the upper one.
  if (!std::isfinite(ms)) ms = kLowerLimit;
  markers_[size_t(row)].value = std::clamp(ms, kLowerLimit, kUpperLimit);
  Place(row);
  update();
}

// Any row outside 0 to 7 clears the selection.
void DelayPanel::SetSelected(int row) {
  selected_ = (row >= 0 && row < kRows) ? row : -1;
  update();
}

// Rounding the sum brings a marker left between tenths by a drag back onto one: 20.37 + 0.1 gives
// 20.5. The signal is sent even at a limit, where the value stays the same.
void DelayPanel::StepSelected(float step) {
  if (selected_ < 0) return;
  // Whole tenths, as the edits and spins hold them.
  const float v = std::round((markers_[size_t(selected_)].value + step) * 10.0f) / 10.0f;
  const float clamped = std::clamp(v, kLowerLimit, kUpperLimit);
  SetDelayMarker(selected_, clamped);
  Q_EMIT markerMoved(selected_, clamped);
}

void DelayPanel::resizeEvent(QResizeEvent* ev) {
  background_ = QPixmap();
  // Marker positions are stored in pixels and depend on the widget size, so they are worked out
  // again from the unchanged values.
  for (int r = 0; r < kRows; ++r) Place(r);
  QWidget::resizeEvent(ev);
}

void DelayPanel::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  // Set even when the press hits no marker; Dragging() and the move handler therefore test the
  // selection as well.
  dragging_ = true;
  selected_ = -1;
  const QPoint p = ev->position().toPoint();
  for (int r = 0; r < kRows; ++r) {
    const QPoint hot = MarkerHotSpot(r);
    // The pick area reaches 14 pixels each way. At the minimum height of 200 rows are about 22
    // pixels apart, so areas can overlap, and the upper row wins.
    if (std::abs(hot.x() - p.x()) < 15 && std::abs(hot.y() - p.y()) < 15) {
      selected_ = r;
      break;
    }
  }
  update();
}

void DelayPanel::mouseMoveEvent(QMouseEvent* ev) {
  if (!dragging_ || selected_ < 0) return;
  // Taking off half the image width puts the marker's centre under the pointer, wherever on the
  // marker the press landed.
  const int marker_x = ev->position().toPoint().x() - marker_.width() / 2;
  const float v = std::clamp(ValueOfX(marker_x), kLowerLimit, kUpperLimit);
  // Kept unrounded so the marker follows the pointer smoothly, and stored before the signal so
  // that a listener calling Value() sees the new one.
  markers_[size_t(selected_)].value = v;
  Place(selected_);
  Q_EMIT markerMoved(selected_, v);
  update();
}

void DelayPanel::mouseReleaseEvent(QMouseEvent* ev) {
  // The selection outlives the drag, so the arrow keys can go on moving the same marker.
  if (ev->button() == Qt::LeftButton) dragging_ = false;
}

void DelayPanel::keyPressEvent(QKeyEvent* ev) {
  switch (ev->key()) {
    case Qt::Key_Up:
      // Selection stops at the first and last row instead of wrapping, and either key picks row 0
      // when nothing is selected.
      SetSelected(selected_ <= 0 ? 0 : selected_ - 1);
      break;
    case Qt::Key_Down:
      SetSelected(selected_ < 0 ? 0 : std::min(selected_ + 1, kRows - 1));
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // With no selection, the first key press both selects row 0 and moves its marker.
      if (selected_ < 0) SetSelected(0);
      const bool big = ev->key() == Qt::Key_PageUp || ev->key() == Qt::Key_PageDown;
      const bool up = ev->key() == Qt::Key_Right || ev->key() == Qt::Key_PageUp;
      StepSelected((up ? 1.0f : -1.0f) * (big ? 1.0f : 0.1f));
      break;
    }
    default:
      QWidget::keyPressEvent(ev);
      return;
  }
  ev->accept();
}

void DelayPanel::DrawBackground() {
  background_ = QPixmap(size());
  background_.fill(QColor(kPanelFill));
  QPainter p(&background_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font_);
  const double plot_h = height() - 25;
  const double plot_w = width() - 96;
  const int plot_left = kLeft, plot_right = width() - kRight;
  for (int k = 0; k <= kRows; ++k) {
    const double y = kTop + k * (plot_h / 8.0);
    const bool outer = k == 0 || k == kRows;
    p.setPen(QPen(outer ? QColor(128, 128, 128) : QColor(64, 64, 64), outer ? 1.0 : 0.6));
    p.drawLine(QPointF(plot_left, y), QPointF(plot_right, y));
  }
  for (int r = 0; r < kRows; ++r) {
    const QRectF cell(0, kTop + r * (plot_h / 8.0), kLeft - 5, plot_h / 8.0);
    // Each label in its own row's colour, the colour of that row's marker.
    p.setPen(QColor(kRowColours[r]));
    p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, RowLabel(lang_, r));
  }
  // The axis runs to 106 ms, so this gives 5 steps and labels from 0 to 100 ms; the last 6 ms
  // leave room to the right of the highest marker.
  const int steps = int((kAxisMax - kAxisMin) / 20.0f);
  const QFontMetrics fm(font_);
  for (int h = 0; h <= steps; ++h) {
    const double x = plot_left + h * 20 * (plot_w / double(kAxisMax - kAxisMin));
    const QString t = Ms(float(h * 20) + kAxisMin);
    p.setPen(Qt::white);
    const double w = fm.horizontalAdvance(t);
    p.drawText(QPointF(x - w / 2, kTop + plot_h + 5 + fm.ascent()), t);
    // Vertical lines mark only 0 and 100 ms, the first and last labelled positions.
    if (h == 0 || h == steps) {
      p.setPen(QPen(QColor(128, 128, 128), 1));
      p.drawLine(QPointF(x, kTop), QPointF(x, kTop + plot_h));
    }
  }
}

void DelayPanel::paintEvent(QPaintEvent*) {
  // A dropped pixmap has size 0 by 0, so this one test covers the first paint, a resize and a
  // language change.
  if (background_.size() != size()) DrawBackground();
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font_);
  const QFontMetrics fm(font_);
  const int t = fm.height();
  const double plot_h = height() - 25;
  const int plot_bottom = kTop + int(plot_h);
  for (int r = 0; r < kRows; ++r) {
    const Marker& m = markers_[size_t(r)];
    const QColor colour(kRowColours[r]);
    // Centres the marker image and the text below it as one block. With 40-pixel rows, a 14-pixel
    // image and 14-pixel text, the block starts 6 pixels below the row's top.
    const int y0 = m.y + int((plot_h / 8.0 - marker_.height() - t) * 0.5);
    p.drawImage(m.x, y0, marker_);
    const int line_y = y0 + marker_.height() / 2 + kTop;
    p.setPen(QPen(colour, 1, Qt::DashLine));
    p.drawLine(kLeft, line_y, m.x, line_y);
    QColor faint = colour;
    // The line down to the axis is drawn stronger for the selected row, which shows the selection
    // even without keyboard focus.
    faint.setAlpha(r == selected_ ? 0x80 : 0x40);
    p.setPen(QPen(faint, 1));
    p.drawLine(m.x, line_y, m.x, plot_bottom);
    p.setPen(colour);
    p.drawText(QPointF(m.x + 2, y0 + marker_.height() + fm.ascent()), Ms(m.value));
  }
  if (hasFocus() && selected_ >= 0) {
    const Marker& m = markers_[size_t(selected_)];
    p.setPen(QPen(QColor(255, 255, 255, 0x90), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(m.x - 2, m.y + 1, marker_.width() + 4, int(plot_h / 8.0) - 2));
  }
}

}  // namespace rb482
