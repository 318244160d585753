// SPDX-License-Identifier: GPL-3.0-or-later
// The image buttons of the input pages: the three mode buttons of the music page and the
// back button of the effects page. Each paints its face in code with a normal, hover and
// pressed look, plus a selected look its owner can force (the current mode's button).
#pragma once

#include <QPushButton>

namespace rb482 {

class ImageButton : public QPushButton {
  Q_OBJECT

 public:
  enum class Face {
    kCaption,  // a rounded caption plate (mode buttons)
    kBack,     // a round plate with a left arrow (return to the music page)
  };
  ImageButton(Face face, QWidget* parent);

  // The owner's choice: shows the selected look (and says "selected" to accessibility).
  void SetSelected(bool on);
  bool Selected() const { return isChecked(); }
  bool Hovered() const { return hovered_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void enterEvent(QEnterEvent* ev) override;
  void leaveEvent(QEvent* ev) override;
  // A click never selects by itself: the owner decides. Unchecking stays, so that an
  // exclusive group can take the mark from the button selected before.
  void nextCheckState() override {
    if (isChecked()) setChecked(false);
  }

 private:
  Face face_;
  bool hovered_ = false;
};

}  // namespace rb482
