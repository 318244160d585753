// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/bmp_slider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/base/png_picture.h"
#include "ui/controls/control_accessibility.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

// Draws and drives a slider whose integer position, pos_, stays between min_ and max_. Mouse,
// wheel, key and accessibility input goes through Move, which clamps, repaints and tells assistive
// technology; the callers then raise the signals themselves, which is why SetPos can use Move and
// stay silent. Painting and geometry rest on five pictures that changes of size, orientation or
// resource number only mark as stale. EnsureImages remakes them on the next paint or measurement,
// from a cache shared through the application object.
constexpr int kThumbLong = 17;   // drawn thumbs: across the travel
constexpr int kThumbShort = 11;  // along the travel
constexpr int kDefaultLength = 140;

enum class Role { kTrack, kFill, kThumb, kThumbFocus, kThumbOff };

// The images the program draws itself; their contents are free, their numbers name them.
QImage DrawImage(Role role, bool vertical, QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; clearing them lets the background show around the groove
  // or the rounded thumb.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (role == Role::kTrack || role == Role::kFill) {
    const int thick = 6;
    // The groove is centred across the travel and stops 4 pixels short of each end: a horizontal
    // 160x22 picture gets it at x 4, y 8, 152 wide and 6 high.
    QRectF groove = vertical ? QRectF((size.width() - thick) / 2.0, 4, thick, size.height() - 8)
                             : QRectF(4, (size.height() - thick) / 2.0, size.width() - 8, thick);
    const QColor face = role == Role::kFill ? QColor(0, 150, 230) : QColor(190, 200, 210);
    const QColor edge = role == Role::kFill ? QColor(0, 90, 160) : QColor(120, 130, 145);
    p.setPen(QPen(edge, 1));
    p.setBrush(face);
    p.drawRoundedRect(groove, 3, 3);
    return img;
  }
  QColor top, bottom, edge;
  switch (role) {
    case Role::kThumbFocus:
      top = QColor(255, 236, 180);
      bottom = QColor(240, 170, 40);
      edge = QColor(160, 90, 0);
      break;
    case Role::kThumbOff:
      top = QColor(235, 235, 235);
      bottom = QColor(200, 200, 200);
      edge = QColor(160, 160, 160);
      break;
    // Only kThumb gets here, since the track and the fill have already returned.
    default:
      top = QColor(250, 252, 255);
      bottom = QColor(160, 185, 210);
      edge = QColor(60, 85, 115);
      break;
  }
  QLinearGradient g(0, 0, vertical ? size.width() : 0, vertical ? 0 : size.height());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(g);
  // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
  // smear it over two rows.
  p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2, 2);
  // A grip line across the thumb.
  p.setPen(QPen(edge, 1));
  if (vertical) {
    p.drawLine(QPointF(3, size.height() / 2.0), QPointF(size.width() - 3, size.height() / 2.0));
  } else {
    p.drawLine(QPointF(size.width() / 2.0, 3), QPointF(size.width() / 2.0, size.height() - 3));
  }
  return img;
}

// The pictures made so far, shared by every slider of the program (the application owns
// them): a page's sliders of one size draw theirs once. Emptied when it grows past a bound, as
// resizing the window makes new sizes.
class SliderPictures : public QObject {
 public:
  using QObject::QObject;
  // Keyed by the string LoadOrDraw builds. QImage shares its pixels by reference count, so
  // emptying the hash leaves the copies held by sliders intact.
  QHash<QString, QImage> images;
};

QImage LoadOrDrawUncached(int resource, Role role, bool vertical, QSize size);

// Looks the picture up in the shared cache and makes it on a miss. The cache is created on first
// use as a named child of the application and is destroyed with it. The hash has no lock, so calls
// belong on the GUI thread.
QImage LoadOrDraw(int resource, Role role, bool vertical, QSize size) {
  constexpr qsizetype kMaxPictures = 256;
  SliderPictures* cache = nullptr;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    const QString name = QStringLiteral("rb482-slider-pictures");
    // Found by name: without a meta-object of its own, a typed search would take any child.
    cache =
        dynamic_cast<SliderPictures*>(app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!cache) {
      cache = new SliderPictures(app);
      cache->setObjectName(name);
    }
  }
  // With no application object there is nothing to own a cache, so the picture is made afresh.
  if (!cache) return LoadOrDrawUncached(resource, role, vertical, size);
  // The role must be part of the key because the presets give track and fill the same resource
  // number, yet the drawn versions differ in colour. A horizontal 160x22 track gives
  // "324/0/0/160x22", its fill "324/1/0/160x22".
  const QString key = QStringLiteral("%1/%2/%3/%4x%5")
                          .arg(resource)
                          .arg(int(role))
                          .arg(int(vertical))
                          .arg(size.width())
                          .arg(size.height());
  const auto it = cache->images.constFind(key);
  if (it != cache->images.constEnd()) return *it;
  if (cache->images.size() >= kMaxPictures) cache->images.clear();
  const QImage img = LoadOrDrawUncached(resource, role, vertical, size);
  cache->images.insert(key, img);
  return img;
}

// A missing PNG and one that reads as null both fall through to drawing. A thumb from a PNG
// ignores the requested size, so geometry has to measure the picture itself and not the constants.
QImage LoadOrDrawUncached(int resource, Role role, bool vertical, QSize size) {
  const QString path = QStringLiteral(":/img/%1.png").arg(resource);
  if (QFile::exists(path)) {
    const QImage img = ReadPng(path);
    if (!img.isNull()) {
      // Track images stretch to the control; thumbs keep their size.
      if (role == Role::kTrack || role == Role::kFill) {
        return img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      return img;
    }
  }
  return DrawImage(role, vertical, size);
}

// The slider seen by assistive technology: a slider with a value to read and set.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(CXBmpSlider* s) : QAccessibleWidget(s, QAccessible::Slider) {}
  // The constructor accepts only a CXBmpSlider, so the cast holds.
  CXBmpSlider* S() const { return static_cast<CXBmpSlider*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast to the value interface must come before the pointer turns into void*, because the
    // two base classes sit at different addresses.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(S()->GetPos());
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return S()->GetPos(); }
  void setCurrentValue(const QVariant& v) override {
    // Going through UserSetPos makes the page hear of this change as it does of a mouse or key
    // move.
    if (S()->isEnabled()) S()->UserSetPos(v.toInt());
  }
  QVariant maximumValue() const override { return S()->Maximum(); }
  QVariant minimumValue() const override { return S()->Minimum(); }
  QVariant minimumStepSize() const override { return 1; }
};

}  // namespace

CXBmpSlider::CXBmpSlider(int ctrl_id, QWidget* parent) : QWidget(parent), id_(ctrl_id) {
  InstallControlAccessibility();
  SetControlId(this, ctrl_id);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer erases the widget before a paint, so paintEvent has to cover the whole rectangle
  // itself; its fillRect does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetupHorizontal();
}

void CXBmpSlider::SetRange(int minimum, int maximum) {
  // std::clamp requires the lower bound first, here and later in Move and PosFromPointer.
  if (maximum < minimum) std::swap(minimum, maximum);
  min_ = minimum;
  max_ = maximum;
  // A position outside the new range goes to the nearer end: 0 becomes 10 when the range is set to
  // 10 to 200.
  pos_ = std::clamp(pos_, min_, max_);
  update();
}

void CXBmpSlider::SetPos(int pos) { Move(pos); }

void CXBmpSlider::Move(int pos) {
  pos = std::clamp(pos, min_, max_);
  if (pos == pos_) {
    update();
    return;
  }
  pos_ = pos;
  update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent ev(this, pos_);
    QAccessible::updateAccessibility(&ev);
  }
}

// Both signals go out even when clamping leaves the position where it was.
void CXBmpSlider::UserSetPos(int pos) {
  Move(pos);
  Q_EMIT positionChanged(id_, pos_);
  Q_EMIT changeFinished(id_, pos_);
}

void CXBmpSlider::LoadImages(int track, int fill, int thumb, int thumb_focus, int thumb_disabled) {
  res_[0] = track;
  res_[1] = fill;
  res_[2] = thumb;
  res_[3] = thumb_focus;
  res_[4] = thumb_disabled;
  RebuildImages();
}

// Margins along the travel shorten it; across it, the left or top one places the thumb and both
// add to the size hint.
void CXBmpSlider::SetMargins(int left, int right, int top, int bottom) {
  margin_l_ = left;
  margin_r_ = right;
  margin_t_ = top;
  margin_b_ = bottom;
  update();
}

// Changes the orientation only. Margins and resource numbers stay as they were, whereas the
// presets set all three together.
void CXBmpSlider::SetVertical(bool vertical) {
  vertical_ = vertical;
  RebuildImages();
  updateGeometry();
}

void CXBmpSlider::SetBgColor(QColor c) {
  bg_ = c;
  update();
}

void CXBmpSlider::SetupHorizontal() {
  vertical_ = false;
  SetMargins(7, 7, 3, 2);
  LoadImages(kImgHTrack, kImgHTrack, kImgHThumb, kImgHThumbFocus, kImgHThumbOff);
  updateGeometry();
}

void CXBmpSlider::SetupVertical() {
  vertical_ = true;
  SetMargins(3, 2, 7, 7);
  LoadImages(kImgVTrack, kImgVTrack, kImgVThumb, kImgVThumbFocus, kImgVThumbOff);
  updateGeometry();
}

void CXBmpSlider::RebuildImages() {
  images_stale_ = true;
  update();
}

// Const with mutable pictures, because measuring calls such as Travel need the thumb's real size,
// possibly before the first paint.
void CXBmpSlider::EnsureImages() const {
  if (!images_stale_) return;
  images_stale_ = false;
  const QSize thumb = vertical_ ? QSize(kThumbLong, kThumbShort) : QSize(kThumbShort, kThumbLong);
  // An empty size would give a null track picture, so the size hint stands in for it.
  const QSize whole = size().isEmpty() ? sizeHint() : size();
  track_ = LoadOrDraw(res_[0], Role::kTrack, vertical_, whole);
  fill_ = LoadOrDraw(res_[1], Role::kFill, vertical_, whole);
  thumb_ = LoadOrDraw(res_[2], Role::kThumb, vertical_, thumb);
  thumb_focus_ = LoadOrDraw(res_[3], Role::kThumbFocus, vertical_, thumb);
  thumb_off_ = LoadOrDraw(res_[4], Role::kThumbOff, vertical_, thumb);
}

QSize CXBmpSlider::sizeHint() const {
  // Both presets come to 17 + 3 + 2 = 22 across the travel.
  const int across = kThumbLong + (vertical_ ? margin_l_ + margin_r_ : margin_t_ + margin_b_);
  return vertical_ ? QSize(across, kDefaultLength) : QSize(kDefaultLength, across);
}

QSize CXBmpSlider::ThumbSize() const {
  EnsureImages();
  return thumb_.size();
}

int CXBmpSlider::Travel() const {
  EnsureImages();
  // With the horizontal preset and the drawn thumb, a width of 160 leaves 160 - 11 - 7 - 7 = 135
  // pixels.
  return vertical_ ? height() - thumb_.height() - margin_t_ - margin_b_
                   : width() - thumb_.width() - margin_l_ - margin_r_;
}

// Gives the thumb's top left corner. A vertical slider counts down from max_, so the highest value
// is at the top. With a travel of 135 and a range of -150 to 150 the step is 0.45 pixels, and
// position 0 lands at 0.45 * 150 + 7 = 74.5, cut to 74.
QPoint CXBmpSlider::ThumbPos() const {
  const int range = max_ - min_;
  const double step = range > 0 ? double(Travel()) / range : 0.0;
  if (vertical_) return QPoint(margin_l_, int(step * (max_ - pos_) + margin_t_));
  return QPoint(int(step * (pos_ - min_) + margin_l_), margin_t_);
}

// The reverse of ThumbPos, so p is where the thumb's leading edge should be, not the raw pointer;
// Along makes that conversion. In the same example p = 74 gives 67 / 0.45 = 148.9, cut to 148,
// which is position -2: 300 steps share 135 pixels, so neighbouring positions fall on one pixel.
int CXBmpSlider::PosFromPointer(int p) const {
  const int range = max_ - min_;
  const double step = range > 0 ? double(Travel()) / range : 0.0;
  // A range of one value, or a control too small for any travel, leaves the position alone and
  // avoids dividing by zero.
  if (step <= 0.0) return pos_;
  const int v = vertical_ ? max_ - int(std::trunc((p - margin_t_) / step))
                          : int(std::trunc((p - margin_l_) / step)) + min_;
  return std::clamp(v, min_, max_);
}

// Taking off half the thumb keeps its middle under the pointer: with a thumb 11 wide, x 80 becomes
// 75.
int CXBmpSlider::Along(const QPointF& p) const {
  EnsureImages();
  return vertical_ ? int(p.y()) - thumb_.height() / 2 : int(p.x()) - thumb_.width() / 2;
}

void CXBmpSlider::paintEvent(QPaintEvent*) {
  EnsureImages();
  QPainter p(this);  // Qt widgets paint into the window's back buffer
  p.fillRect(rect(), bg_);
  p.drawImage(0, 0, track_);
  const QPoint t = ThumbPos();
  if (vertical_) {
    // Source and target rectangles are the same, so the fill lies exactly over the track. Only the
    // part from the thumb's top downwards is shown, as a vertical slider grows upwards. The thumb
    // is drawn last and covers the seam.
    p.drawImage(QRect(0, t.y(), width(), height() - t.y()), fill_,
                QRect(0, t.y(), width(), height() - t.y()));
  } else {
    p.drawImage(QRect(0, 0, t.x(), height()), fill_, QRect(0, 0, t.x(), height()));
  }
  const QImage& thumb = !isEnabled() ? thumb_off_ : hasFocus() ? thumb_focus_ : thumb_;
  p.drawImage(t, thumb);
}

// Only the coordinate along the travel decides whether the press hits the thumb. A hit starts a
// drag without moving anything; a miss moves one step towards the pointer.
void CXBmpSlider::mousePressEvent(QMouseEvent* ev) {
  if (!isEnabled() || ev->button() != Qt::LeftButton) {
    ev->ignore();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  // Set for a miss too, so that the release also ends a single step with changeFinished.
  pressed_ = true;
  const QPoint t = ThumbPos();
  const QRect thumb(t, ThumbSize());
  const QPoint at = ev->position().toPoint();
  const bool on_thumb = vertical_ ? at.y() >= thumb.top() && at.y() <= thumb.bottom()
                                  : at.x() >= thumb.left() && at.x() <= thumb.right();
  if (on_thumb) {
    dragging_ = true;  // the press grabs the mouse until the release
  } else {
    const QPoint c = thumb.center();
    const int step = vertical_ ? (at.y() > c.y() ? -1 : 1) : (at.x() < c.x() ? -1 : 1);
    Move(pos_ + step);
  }
  Q_EMIT positionChanged(id_, pos_);
}

void CXBmpSlider::mouseMoveEvent(QMouseEvent* ev) {
  if (!dragging_) return;
  Move(PosFromPointer(Along(ev->position())));
  Q_EMIT positionChanged(id_, pos_);
}

// Tests pressed_ and not dragging_, so changeFinished still follows when losing the focus has
// ended the drag before the button came up.
void CXBmpSlider::mouseReleaseEvent(QMouseEvent* ev) {
  if (!pressed_ || ev->button() != Qt::LeftButton) return;
  pressed_ = false;
  dragging_ = false;
  Q_EMIT changeFinished(id_, pos_);
}

void CXBmpSlider::wheelEvent(QWheelEvent* ev) {
  if (!isEnabled()) {
    ev->ignore();
    return;
  }
  int delta = ev->angleDelta().y();
  // A purely horizontal scroll counts as well. Only the sign is used, so one event moves one step
  // however large its delta.
  if (delta == 0) delta = ev->angleDelta().x();
  if (delta == 0) return;
  Move(pos_ + (delta < 0 ? -1 : 1));
  Q_EMIT positionChanged(id_, pos_);
  Q_EMIT changeFinished(id_, pos_);
}

std::optional<int> SliderKeyTarget(int key, int pos, int minimum, int maximum) {
  // Page Up / Page Down move a tenth of the range (at least one step).
  const int page = std::max(1, (maximum - minimum) / 10);
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
      return pos + 1;
    case Qt::Key_Left:
    case Qt::Key_Down:
      return pos - 1;
    case Qt::Key_PageUp:
      // For -150 to 150 a page is 30; for 0 to 5 the division gives 0 and a single step is used.
      return pos + page;
    case Qt::Key_PageDown:
      return pos - page;
    case Qt::Key_Home:
      return minimum;
    case Qt::Key_End:
      return maximum;
    default:
      return std::nullopt;
  }
}

void CXBmpSlider::keyPressEvent(QKeyEvent* ev) {
  const std::optional<int> target = SliderKeyTarget(ev->key(), pos_, min_, max_);
  if (!target) {
    // The base class leaves the key unaccepted, so the parent widget gets its turn.
    QWidget::keyPressEvent(ev);
    return;
  }
  if (!isEnabled()) return;
  // The target may lie beyond an end, such as max_ + 1; Move brings it back.
  Move(*target);
  Q_EMIT positionChanged(id_, pos_);
  Q_EMIT changeFinished(id_, pos_);
}

void CXBmpSlider::focusInEvent(QFocusEvent* ev) {
  QWidget::focusInEvent(ev);
  // The thumb picture depends on the focus.
  update();
  Q_EMIT focusGained(id_, 0);
}

void CXBmpSlider::focusOutEvent(QFocusEvent* ev) {
  QWidget::focusOutEvent(ev);
  dragging_ = false;
  update();
}

void CXBmpSlider::changeEvent(QEvent* ev) {
  QWidget::changeEvent(ev);
  if (ev->type() == QEvent::EnabledChange) {
    // Disabling the slider in the middle of a press drops it, so the later release raises no
    // changeFinished.
    if (!isEnabled()) dragging_ = pressed_ = false;
    update();
  }
}

void CXBmpSlider::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  // Track and fill are made to the widget's size, so a new size makes them stale.
  RebuildImages();
}

QAccessibleInterface* MakeSliderAccessible(QObject* object) {
  auto* s = qobject_cast<CXBmpSlider*>(object);
  return s ? new SliderAccessible(s) : nullptr;
}

}  // namespace rb482
