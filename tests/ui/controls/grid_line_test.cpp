// SPDX-License-Identifier: GPL-3.0-or-later
// Grid lines drawn as filled rectangles where the painter maps to whole pixels: the same
// pixels as the one-pixel line they stand for.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/controls/control_common.h"

namespace rb482 {
namespace {

// The picture of `lines` on a transparent image, drawn by `draw` under `scale` after a shift
// of `shift` (a widget painting into its window is shifted by its place there).
template <typename Draw>
QImage Picture(qreal scale, QPointF shift, Draw draw) {
  QImage img(QSize(60, 40) * scale, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.translate(shift);
  p.scale(scale, scale);
  const QPoint lines[][2] = {{{2, 3}, {57, 3}},    {{57, 9}, {2, 9}},  {{5, 1}, {5, 38}},
                             {{40, 38}, {40, 2}},  {{0, 0}, {59, 0}},  {{10, 20}, {10, 20}},
                             {{-5, 30}, {70, 30}}, {{3, 35}, {50, 12}}};
  for (const auto& l : lines) draw(p, l[0], l[1]);
  return img;
}

TEST(GridLine, DrawsThePixelsOfAOnePixelLine) {
  const QColor c(64, 64, 64);
  const struct {
    qreal scale;
    QPointF shift;
  } cases[] = {{1.0, {}}, {2.0, {}}, {1.5, {}}, {1.0, {7, -3}}, {2.0, {4, 9}}, {1.0, {0.5, 0.25}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.scale << " shifted " << k.shift.x() << "," << k.shift.y());
    const QImage fast = Picture(k.scale, k.shift,
                                [&](QPainter& p, QPoint a, QPoint b) { DrawGridLine(p, a, b, c); });
    const QImage line = Picture(k.scale, k.shift, [&](QPainter& p, QPoint a, QPoint b) {
      p.setPen(QPen(c, 1));
      p.drawLine(a, b);
    });
    EXPECT_EQ(fast, line);
  }
}

}  // namespace
}  // namespace rb482
