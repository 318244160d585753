// SPDX-License-Identifier: GPL-3.0-or-later
// A QLabel that measures a line of plain text once.
//
// QLabel works out its minimum size from three layouts of its text (at no width, at its
// natural width and at an unlimited one) and its size hint from the same: for a label that
// neither wraps nor holds rich text, a picture or a shortcut, all three are the same line,
// shaped three times over. TextLabel lays that line out once and gives the sizes QLabel
// gives; any other label is measured by QLabel itself. Everything else is QLabel's.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

namespace rb482 {

class TextLabel : public QLabel {
 public:
  explicit TextLabel(QWidget* parent = nullptr) : QLabel(parent) {}
  explicit TextLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  // The size of the one line, or an invalid size when QLabel has to measure this label.
  QSize LineSize() const;

  // What the last measure was made of.
  mutable QString text_;
  mutable QFont font_;
  mutable int flags_ = 0;
  mutable int margin_ = 0;
  mutable int indent_ = 0;
  mutable QMargins contents_;
  mutable QSize minimum_;
  mutable QSize size_;  // invalid: not measured yet
};

}  // namespace rb482
