// SPDX-License-Identifier: GPL-3.0-or-later
// CSSVolumePanel (control 1237 of the surround page): the plan of the listening room with
// the listener (point 0) and the eight speakers (points 1..8: L, CEN, R, SBL, SUB, SBR, SL,
// SR). The page sets the room size and the points from the processor's values; the user
// drags a point, or picks one with the keys 0..8 and moves it with the arrow keys (a tenth
// of a metre a step). The panel reports the point and its new position in metres:
//
//   connect(panel, &RoomPanel::pointPressed, page, ...);   // 2258
//   connect(panel, &RoomPanel::pointDragged, page, ...);   // 2259
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <array>

namespace rb482 {

class RoomPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPoints = 9;
  static constexpr int kInset = 30;  // the plot is the client rectangle less 30 px a side
  static constexpr int kPickRadius = 16;

  explicit RoomPanel(QWidget* parent = nullptr);

  void SetRoomSize(float width_m, float length_m);
  float RoomWidth() const { return width_; }
  float RoomLength() const { return length_; }
  // Places point i at (x, y) metres from the room centre.
  void SetPoint(int i, float x, float y);
  QPointF PointMetres(int i) const { return metres_[size_t(i)]; }
  QPoint PointPixels(int i) const { return pixels_[size_t(i)]; }
  // Pixel position of a point in metres, as the plan draws it.
  QPoint ToPixels(float x, float y) const;
  int Selected() const { return selected_; }

  // The speaker names under their symbols, in the language (0 Chinese, 1 English).
  static QString SpeakerName(int lang, int speaker);
  void SetLanguage(int lang);
  // The name under point i's symbol (i 1..8) and the box its ink takes: one line where it
  // fits between the speakers beside it, else broken before its code ("前置左" over "(L)").
  QString LabelText(int i) const;
  QRect LabelRect(int i) const;

  QSize sizeHint() const override { return {360, 360}; }
  QSize minimumSizeHint() const override { return {240, 240}; }

 Q_SIGNALS:
  void pointPressed(int point, float x_m, float y_m);  // 2258
  void pointDragged(int point, float x_m, float y_m);  // 2259

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  QRect Plot() const;
  QFont LabelFont() const;
  void Reproject();
  void DrawBackground();
  void UpdateAccessibleText();

  float width_ = 4.0f;
  float length_ = 4.0f;
  std::array<QPointF, kPoints> metres_{};
  std::array<QPoint, kPoints> pixels_{};
  bool dragging_ = false;
  int dragged_ = -1;
  int selected_ = 0;
  int lang_ = 0;
  QImage background_;
};

}  // namespace rb482
