// SPDX-License-Identifier: GPL-3.0-or-later
// One colour of a widget's palette, set only when it changes.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace rb482 {

// One colour of a widget's palette (a caption's ink, a panel's face); nothing happens, not even
// a repaint, when the widget has that colour set already.
inline void SetRoleColour(QWidget* w, QPalette::ColorRole role, QColor c) {
  if (w->palette().isBrushSet(QPalette::Active, role) && w->palette().color(role) == c) return;
  QPalette pal = w->palette();
  pal.setColor(role, c);
  w->setPalette(pal);
}

}  // namespace rb482
