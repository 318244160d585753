// SPDX-License-Identifier: GPL-3.0-or-later
// A rounded panel drawn in pieces gives the pixels of one antialiased rounded rectangle.
#include "ui/base/rounded_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "support/same_pixels.h"

namespace rb482 {
namespace {

// A background of every colour, so that a pixel blended twice or not at all shows.
QImage Noise(QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  QRandomGenerator gen(7);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, 0xff000000u | gen.bounded(1u << 24));
  }
  return img;
}

TEST(RoundedPanelTest, GivesThePixelsOfOneRoundedRectangle) {
  struct Case {
    QRect rect;
    QPoint shift;  // the painter's translation, as a widget painting into its window has
    qreal radius;
    QColor outline;
  };
  const Case cases[] = {
      {{0, 0, 97, 85}, {0, 0}, 4, QColor(0, 0, 0, 60)},
      {{3, 2, 260, 85}, {11, 7}, 4, QColor(0, 0, 0, 60)},
      {{0, 0, 14, 200}, {0, 0}, 4, QColor(20, 90, 200, 255)},
      {{1, 1, 40, 20}, {5, 0}, 6, QColor(255, 255, 255, 128)},
      {{0, 0, 12, 12}, {0, 0}, 4, QColor(0, 0, 0, 60)},    // too small: stroked whole
      {{0, 0, 60, 30}, {0, 0}, 3.5, QColor(0, 0, 0, 60)},  // a fractional radius: whole too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rect.width() << "x" << c.rect.height() << " radius " << c.radius);
    const QSize size =
        c.rect.size() + QSize(c.rect.x() + c.shift.x() + 4, c.rect.y() + c.shift.y() + 4);
    QImage want = Noise(size);
    QImage got = want;
    const QColor fill(236, 242, 250);
    {
      QPainter p(&want);
      p.translate(c.shift);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(c.outline);
      p.setBrush(fill);
      p.drawRoundedRect(QRectF(c.rect).adjusted(0.5, 0.5, -0.5, -0.5), c.radius, c.radius);
    }
    {
      QPainter p(&got);
      p.translate(c.shift);
      DrawRoundedPanel(p, c.rect, fill, c.outline, c.radius);
    }
    EXPECT_TRUE(testing_support::SamePixels(got, want));
  }
}

}  // namespace
}  // namespace rb482
