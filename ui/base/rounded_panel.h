// SPDX-License-Identifier: GPL-3.0-or-later
// A panel with rounded corners and a one-pixel outline, drawn antialiased.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace rb482 {

// The same pixels as an antialiased QPainter::drawRoundedRect of `rect` shrunk by half a pixel
// (so that the outline lies on whole pixels), with `outline` as a one-pixel pen and `fill` as
// the brush, and the painter's other settings as they are. The outline is drawn in pieces:
// its straight sides filled as rectangles and each corner stroked on its own. Stroked whole,
// a panel's outline makes one long run of spans that the raster engine hands to a pool of
// threads in parts, which costs more than it saves for a line one pixel wide.
void DrawRoundedPanel(QPainter& p, const QRect& rect, const QColor& fill, const QColor& outline,
                      qreal radius);

}  // namespace rb482
