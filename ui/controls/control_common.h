// SPDX-License-Identifier: GPL-3.0-or-later
// Small things every shared control needs: the control-id property the language tables look
// controls up by, the code-side text pairs as QString, and the page background colour.
#pragma once

#include <QColor>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QVariant>

#include "core/model/texts.h"
#include "ui/base/fonts.h"
#include "ui/base/whole_pixels.h"

namespace rb482 {

// The same dynamic property the pages and ApplyLanguage use ("ctrlId").
inline constexpr const char* kControlIdProperty = "ctrlId";
inline void SetControlId(QObject* o, int id) { o->setProperty(kControlIdProperty, id); }
inline int ControlId(const QObject* o) {
  const QVariant v = o->property(kControlIdProperty);
  return v.isValid() ? v.toInt() : 0;
}

inline QString TextPair(int lang, const char* zh, const char* en) {
  return QString::fromUtf8(Tx(lang, zh, en));
}

// A grid line one pixel wide, as drawLine with a pen of width 1 draws it. Drawn rightwards
// or downwards where the painter maps to whole pixels, that line covers the pixels from its
// start to its end included, and a filled rectangle draws the same for a fraction of the work.
inline void DrawGridLine(QPainter& p, QPoint from, QPoint to, const QColor& colour) {
  if (ShiftsByWholePixels(p.deviceTransform()) &&
      ((from.x() == to.x() && from.y() <= to.y()) || (from.y() == to.y() && from.x() <= to.x()))) {
    p.fillRect(QRect(from, to), colour);
    return;
  }
  p.setPen(QPen(colour, 1));
  p.drawLine(from, to);
}

// Background of the editor pages: RGB(240, 250, 255).
inline QColor PageBackground() { return QColor(240, 250, 255); }

// The numbered messages of the shared controls.
inline constexpr int kMsgSliderMoved = 3025;
inline constexpr int kMsgSliderFocus = 3026;
inline constexpr int kMsgSliderDone = 3027;
inline constexpr int kMsgBandChanged = 5153;
inline constexpr int kMsgEmptyClick = 5154;
inline constexpr int kMsgCopyPaste = 5155;
inline constexpr int kMsgBandPicked = 5156;

}  // namespace rb482
