// SPDX-License-Identifier: GPL-3.0-or-later
// CXBmpSlider: the slider of every editor page. An integer position between a minimum and a
// maximum, horizontal (grows to the right) or vertical (grows upwards), drawn from five
// images (track, filled track, thumb normal / focused / disabled), worked by mouse, wheel,
// arrow keys and assistive technology.
//
// Use on a page:
//   auto* s = new CXBmpSlider(1209, this);       // control id, also its "ctrlId" property
//   s->SetupVertical();                          // or SetupHorizontal(): images and margins
//   s->setFixedSize(22, 150);                    // the track is drawn to the control's size
//   s->SetRange(-150, 150);
//   s->setAccessibleName(ctx.T("增益", "Gain"));  // the caption of its panel or row
//   connect(s, &CXBmpSlider::positionChanged, this, &Page::OnSliderMoved);   // 3025
//   connect(s, &CXBmpSlider::changeFinished, this, &Page::OnSliderDone);     // 3027
//   connect(s, &CXBmpSlider::focusGained, this, &Page::OnSliderFocus);       // 3026
// Every signal carries (control id, position). They are raised only by the user (mouse,
// wheel, keys, the accessible value); SetPos from a device refresh is silent, so a page can
// refresh without writing back. The signals are direct; connect with Qt::QueuedConnection
// where a page wants them delivered after the event has been handled.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

namespace rb482 {

// Image resource numbers of the page sliders.
inline constexpr int kImgHTrack = 324;
inline constexpr int kImgHThumb = 320;
inline constexpr int kImgHThumbFocus = 369;
inline constexpr int kImgHThumbOff = 325;
inline constexpr int kImgVTrack = 448;
inline constexpr int kImgVThumb = 449;
inline constexpr int kImgVThumbFocus = 447;
inline constexpr int kImgVThumbOff = 450;

// Where a key moves a slider at `pos`: arrows one step, Page Up / Page Down a tenth of the
// range, Home / End to the ends (not clamped); none for any other key.
std::optional<int> SliderKeyTarget(int key, int pos, int minimum, int maximum);

class CXBmpSlider : public QWidget {
  Q_OBJECT

 public:
  explicit CXBmpSlider(int ctrl_id, QWidget* parent = nullptr);

  int CtrlId() const { return id_; }

  // Range and position; the position is kept within the range. Both repaint, neither
  // raises a signal.
  void SetRange(int minimum, int maximum);
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }

  // Images by resource number: a PNG ":/img/<n>.png" when the program ships one, otherwise
  // drawn in code to the control's size.
  void LoadImages(int track, int fill, int thumb, int thumb_focus, int thumb_disabled);
  void SetMargins(int left, int right, int top, int bottom);
  void SetVertical(bool vertical);
  bool IsVertical() const { return vertical_; }
  void SetBgColor(QColor c);
  // The page presets: horizontal 324/324/320/369/325, margins 7/7/3/2; vertical
  // 448/448/449/447/450, margins 3/2/7/7.
  void SetupHorizontal();
  void SetupVertical();

  // Geometry (client coordinates): the travel and the thumb's corner.
  int Travel() const;
  QPoint ThumbPos() const;
  QSize ThumbSize() const;
  // The position a pointer coordinate (along the travel) stands for, clamped.
  int PosFromPointer(int p) const;

  // A user move to `pos` (clamped), as the accessible value sets it: 3025, then 3027.
  void UserSetPos(int pos);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void positionChanged(int id, int pos);  // 3025
  void focusGained(int id, int pos);      // 3026, pos 0
  void changeFinished(int id, int pos);   // 3027

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;

 private:
  void Move(int pos);  // set, repaint, tell assistive technology; no signal
  // The pictures follow the resources, the orientation and the size: they are drawn again
  // the next time they are painted or measured, once however many of those changed (a
  // slider never shown draws none).
  void RebuildImages();
  void EnsureImages() const;
  int Along(const QPointF& p) const;  // pointer less half the thumb, along the travel

  int id_;
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  bool vertical_ = false;
  int margin_l_ = 0, margin_r_ = 0, margin_t_ = 0, margin_b_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
  QColor bg_ = QColor(240, 250, 255);
  int res_[5] = {kImgHTrack, kImgHTrack, kImgHThumb, kImgHThumbFocus, kImgHThumbOff};
  mutable QImage track_, fill_, thumb_, thumb_focus_, thumb_off_;
  mutable bool images_stale_ = true;
};

}  // namespace rb482
