// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/base/whole_pixels.h"

namespace rb482 {

void DrawRoundedPanel(QPainter& p, const QRect& rect, const QColor& fill, const QColor& outline,
                      qreal radius) {
  const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Each corner's square: the corner's curve and a little of the sides it joins.
  const int corner = int(radius) + 2;
  if (radius < 0 || radius != qreal(int(radius)) || rect.width() < 2 * corner + 2 ||
      rect.height() < 2 * corner + 2 || !ShiftsByWholePixels(p.transform())) {
    p.setPen(outline);
    p.setBrush(fill);
    p.drawRoundedRect(frame, radius, radius);
    p.restore();
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(frame, radius, radius);

  // The sides between the corners lie on whole pixels: fully covered.
  const int l = rect.left();
  const int t = rect.top();
  const int r = rect.right();
  const int b = rect.bottom();
  p.fillRect(QRect(l + corner, t, rect.width() - 2 * corner, 1), outline);
  p.fillRect(QRect(l + corner, b, rect.width() - 2 * corner, 1), outline);
  p.fillRect(QRect(l, t + corner, 1, rect.height() - 2 * corner), outline);
  p.fillRect(QRect(r, t + corner, 1, rect.height() - 2 * corner), outline);

  // The corners, each as the whole outline's stroke draws it: the same curve, reached and
  // left along its sides in the same direction, clipped to the corner's square.
  constexpr qreal kKappa = 0.5522847498;  // a quarter circle's control points, as Qt has them
  const qreal x1 = frame.left();
  const qreal x2 = frame.right();
  const qreal y1 = frame.top();
  const qreal y2 = frame.bottom();
  const qreal k = (1 - kKappa) * radius;
  const qreal run = corner + 1;  // the piece of side each corner path takes in
  p.setPen(outline);
  p.setBrush(Qt::NoBrush);
  auto stroke = [&](QRect clip, QPointF from, QPointF start, QPointF c1, QPointF c2, QPointF end,
                    QPointF to) {
    QPainterPath path(from);
    path.lineTo(start);
    path.cubicTo(c1, c2, end);
    path.lineTo(to);
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.drawPath(path);
    p.restore();
  };
  stroke(QRect(r + 1 - corner, t, corner, corner), {x2 - radius - run, y1}, {x2 - radius, y1},
         {x2 - k, y1}, {x2, y1 + k}, {x2, y1 + radius}, {x2, y1 + radius + run});
  stroke(QRect(r + 1 - corner, b + 1 - corner, corner, corner), {x2, y2 - radius - run},
         {x2, y2 - radius}, {x2, y2 - k}, {x2 - k, y2}, {x2 - radius, y2}, {x2 - radius - run, y2});
  stroke(QRect(l, b + 1 - corner, corner, corner), {x1 + radius + run, y2}, {x1 + radius, y2},
         {x1 + k, y2}, {x1, y2 - k}, {x1, y2 - radius}, {x1, y2 - radius - run});
  stroke(QRect(l, t, corner, corner), {x1, y1 + radius + run}, {x1, y1 + radius}, {x1, y1 + k},
         {x1 + k, y1}, {x1 + radius, y1}, {x1 + radius + run, y1});
  p.restore();
}

}  // namespace rb482
