/*
 * A button that keeps the equaliser bands, the PASS flag and a colour for its owner. Show copies
 * all three and asks for a repaint, and the accessors hand them back. Clicks, keys and the
 * accessible press come from QAbstractButton, so only geometry, hover repaints and painting are
 * handled here.
 */
#include "ui/input/effect_overview.h"

#include <QPainter>

#include "ui/app/ids.h"

namespace rb482 {

EffectOverview::EffectOverview(int ctrl_id, QWidget* parent) : QAbstractButton(parent) {
  SetCtrlId(this, ctrl_id);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void EffectOverview::Show(const std::array<OverviewBand, kOverviewBands>& bands, bool pass,
                          QColor colour) {
  bands_ = bands;
  pass_ = pass;
  colour_ = colour;
  update();
}

void EffectOverview::resizeEvent(QResizeEvent* ev) {
  if (panel_) panel_->setGeometry(rect());
  QAbstractButton::resizeEvent(ev);
}

void EffectOverview::enterEvent(QEnterEvent* ev) {
  update();
  QAbstractButton::enterEvent(ev);
}

void EffectOverview::leaveEvent(QEvent* ev) {
  update();
  QAbstractButton::leaveEvent(ev);
}

void EffectOverview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // PENDING: the shared small overview control (CSmallEqPanel) draws the curve here.
  p.fillRect(rect(), QColor(20, 20, 20));
  p.setPen(QColor(128, 128, 128));
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("overview"));
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 200, 0), 1, Qt::DotLine));
    // One less each way, because a one-pixel outline reaches a pixel past the rectangle's size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace rb482
