// SPDX-License-Identifier: GPL-3.0-or-later
// Two pictures compared to the pixel, telling how many pixels differ and where the first is.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

namespace rb482::testing_support {

inline ::testing::AssertionResult SamePixels(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << "sizes differ: " << got.width() << "x" << got.height()
                                         << " against " << want.width() << "x" << want.height();
  }
  int differ = 0;
  QPoint first;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      if (got.pixel(x, y) != want.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " pixels differ, the first at " << first.x() << "," << first.y();
}

}  // namespace rb482::testing_support
