// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/text_label.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>

namespace rb482 {

QSize TextLabel::LineSize() const {
  // The labels QLabel lays out in a text document, wraps, draws a picture in or gives a
  // shortcut are its own to measure, and so is an empty one.
  const QString t = text();
  if (t.isEmpty() || wordWrap() || buddy() || !pixmap().isNull() || movie()) return {};
  if (!picture().isNull()) return {};
  const Qt::TextFormat format = textFormat();
  if (format != Qt::PlainText && (format != Qt::AutoText || Qt::mightBeRichText(t))) return {};
  if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
    return {};
  if (focusPolicy() != Qt::NoFocus) return {};

  const QFont f = font();
  const QMargins contents = contentsMargins();
  // Centring is left out, as QLabel leaves it out, so that the size has no halves to round.
  const int flags = int(QStyle::visualAlignment(
                        t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment())) &
                    ~int(Qt::AlignVCenter | Qt::AlignHCenter);
  if (size_.isValid() && t == text_ && f == font_ && flags == flags_ && margin() == margin_ &&
      indent() == indent_ && contents == contents_ && minimumSize() == minimum_) {
    return size_;
  }
  const QFontMetrics fm(f);
  int hextra = 2 * margin();
  int vextra = hextra;
  int m = indent();
  if (m < 0 && frameWidth()) m = fm.horizontalAdvance(QLatin1Char('x')) - margin() * 2;
  if (m > 0) {
    if (flags & (Qt::AlignLeft | Qt::AlignRight)) hextra += m;
    if (flags & (Qt::AlignTop | Qt::AlignBottom)) vextra += m;
  }
  // One line: its layout is the same at any width, so the one layout serves the minimum
  // size, the size hint and the height of a line alike.
  const QRect br = fm.boundingRect(0, 0, 2000, 2000, flags, t);
  const QSize size = (QSize(br.width() + hextra, br.height() + vextra) +
                      QSize(contents.left() + contents.right(), contents.top() + contents.bottom()))
                         .expandedTo(minimumSize());
  text_ = t;
  font_ = f;
  flags_ = flags;
  margin_ = margin();
  indent_ = indent();
  contents_ = contents;
  minimum_ = minimumSize();
  size_ = size;
  return size;
}

QSize TextLabel::sizeHint() const {
  ensurePolished();
  const QSize s = LineSize();
  return s.isValid() ? s : QLabel::sizeHint();
}

QSize TextLabel::minimumSizeHint() const {
  ensurePolished();
  const QSize s = LineSize();
  return s.isValid() ? s : QLabel::minimumSizeHint();
}

}  // namespace rb482
