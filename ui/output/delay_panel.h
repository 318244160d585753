// SPDX-License-Identifier: GPL-3.0-or-later
// CDelayPanel: the eight output delays as markers on a millisecond axis, one row per
// output. A marker is dragged with the mouse, or from the keyboard (Up/Down pick a row,
// Left/Right move its marker by 0.1 ms, Page keys by 1 ms); either way the panel reports
// the new value with markerMoved and the page writes it.
//
// Usage:
//   auto* panel = new DelayPanel(lang, parent);
//   panel->SetDelayMarker(row, ms);                  // clamped to 1.5 .. 100 ms
//   connect(panel, &DelayPanel::markerMoved, page, [](int row, float ms) { ... });
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>

namespace rb482 {

class DelayPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  static constexpr float kAxisMin = 0.0f;
  static constexpr float kAxisMax = 106.0f;
  static constexpr float kLowerLimit = 1.5f;
  static constexpr float kUpperLimit = 100.0f;

  explicit DelayPanel(int lang, QWidget* parent = nullptr);

  // Clamps to the marker's limits, stores, places the marker and repaints; rows 8 and above
  // are ignored.
  void SetDelayMarker(int row, float ms);
  float Value(int row) const { return markers_[size_t(ClampRow(row))].value; }
  int Selected() const { return selected_; }
  bool Dragging() const { return dragging_ && selected_ >= 0; }
  void SetSelected(int row);
  void SetLanguage(int lang);
  // The colour of a row's marker and label, and where the label is drawn.
  static QColor RowColour(int row);
  QRect LabelRect(int row) const;

  // Geometry, in widget coordinates.
  int MarkerX(int row) const { return markers_[size_t(ClampRow(row))].x; }
  int MarkerY(int row) const { return markers_[size_t(ClampRow(row))].y; }
  int XOfValue(float ms) const;
  int YOfRow(int row) const;
  // The point a press must be near to pick the marker of `row`.
  QPoint MarkerHotSpot(int row) const;
  QSize MarkerImageSize() const { return marker_.size(); }

 Q_SIGNALS:
  // The user moved a marker (drag, key or accessibility action); `ms` is clamped.
  void markerMoved(int row, float ms);

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  QSize sizeHint() const override { return {520, 300}; }

 private:
  friend class DelayPanelAccessible;
  struct Marker {
    int x = 0;
    int y = 0;
    float value = 0.0f;
  };
  static int ClampRow(int row) { return row < 0 ? 0 : (row >= kRows ? kRows - 1 : row); }
  float ValueOfX(int marker_x) const;
  void Place(int row);
  void DrawBackground();
  // Moves the selected marker by `step` ms and reports it.
  void StepSelected(float step);

  int lang_;
  std::array<Marker, kRows> markers_{};
  int selected_ = -1;
  bool dragging_ = false;
  QImage marker_;
  QFont font_;
  QPixmap background_;
};

}  // namespace rb482
