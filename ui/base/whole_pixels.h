// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a painter's mapping keeps whole pixels whole.
#pragma once

#include <QTransform>
#include <cmath>

namespace rb482 {

// True for no mapping or a shift by whole pixels (a widget painting into its window): a
// line or an edge on whole pixels stays on whole pixels.
inline bool ShiftsByWholePixels(const QTransform& t) {
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}

}  // namespace rb482
