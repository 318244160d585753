// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/image_button.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/controls/control_common.h"

namespace rb482 {

// Paints a push button entirely by hand, either as a caption plate or as a round plate with an
// arrow. The font set here is also the one sizeHint measures and paintEvent draws with. Hovering
// is tracked by the enter and leave handlers, which request a repaint; the checked, pressed and
// disabled states are read from the base class while painting.
ImageButton::ImageButton(Face face, QWidget* parent) : QPushButton(parent), face_(face) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setFamily(NamedFamily(QStringLiteral("宋体")));
  f.setPixelSize(12);
  f.setBold(true);
  setFont(f);
}

void ImageButton::SetSelected(bool on) {
  // The selected look is the checked state, as assistive tools see it.
  setCheckable(true);
  // Qt ignores setChecked on a button that is not checkable, so the order of these two calls
  // matters.
  setChecked(on);
  update();
}

QSize ImageButton::sizeHint() const {
  if (face_ == Face::kBack) return {36, 36};
  const int w = fontMetrics().horizontalAdvance(text()) + 28;
  // A text 60 wide gives 88 and is raised to 96; a text 100 wide gives 128.
  return {std::max(w, 96), 30};
}

void ImageButton::enterEvent(QEnterEvent* ev) {
  hovered_ = true;
  update();
  QPushButton::enterEvent(ev);
}

void ImageButton::leaveEvent(QEvent* ev) {
  hovered_ = false;
  update();
  QPushButton::leaveEvent(ev);
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor top(70, 90, 110), bottom(30, 40, 52), edge(20, 28, 36), ink(230, 240, 250);
  if (isChecked()) {
    top = QColor(0, 170, 230);
    bottom = QColor(0, 95, 160);
    edge = QColor(0, 60, 110);
    ink = QColor(255, 255, 255);
  }
  // Disabled wins over pressed, and pressed over hovered. A disabled button that is checked keeps
  // the blue edge chosen above, but its plate and text turn grey.
  if (!isEnabled()) {
    top = QColor(170, 175, 180);
    bottom = QColor(140, 145, 150);
    ink = QColor(220, 220, 220);
  } else if (isDown()) {
    // Turning the gradient upside down makes the plate look pushed in.
    std::swap(top, bottom);
  } else if (hovered_) {
    top = top.lighter(125);
    bottom = bottom.lighter(125);
  }
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(g);
  if (face_ == Face::kBack) {
    p.drawEllipse(r);
    QPainterPath arrow;
    const QPointF c = r.center();
    // At the hinted size of 36 the plate is 34 wide, so s is about 7.6 and the arrow runs from x =
    // 10.4 to about 26.3.
    const qreal s = r.width() / 4.5;
    arrow.moveTo(c.x() - s, c.y());
    arrow.lineTo(c.x() + s * 0.2, c.y() - s);
    arrow.lineTo(c.x() + s * 0.2, c.y() - s * 0.4);
    arrow.lineTo(c.x() + s * 1.1, c.y() - s * 0.4);
    arrow.lineTo(c.x() + s * 1.1, c.y() + s * 0.4);
    arrow.lineTo(c.x() + s * 0.2, c.y() + s * 0.4);
    arrow.lineTo(c.x() + s * 0.2, c.y() + s);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(arrow);
  } else {
    p.drawRoundedRect(r, 6, 6);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text());
  }
  // The base class paints nothing here, so the focus mark has to be drawn too.
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 200, 0), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
  }
}

}  // namespace rb482
