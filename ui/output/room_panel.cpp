// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/room_panel.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/model/texts.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

// The speakers under their symbols: Chinese names with the channel codes, and plain English.
constexpr const char* kSpeakerNames[8] = {"前置左(L)",     "中置(CEN)",   "前置右(R)",
                                          "后环绕左(SBL)", "超低(SUB)",   "后环绕右(SBR)",
                                          "侧环绕左(SL)",  "侧环绕右(SR)"};
// Indexed by speaker, which is the point number less one, in the same order as the Chinese table.
// LabelText breaks a long name at its opening bracket, so a new name needs one to be breakable.
constexpr const char* kSpeakerNamesEn[8] = {"Front L(L)",  "Centre(CEN)", "Front R(R)",
                                            "Back L(SBL)", "Sub(SUB)",    "Back R(SBR)",
                                            "Side L(SL)",  "Side R(SR)"};
const QColor kBorder(128, 128, 128);
const QColor kGridLine(64, 64, 64);
const QColor kLabel(73, 90, 151);
const QColor kFloor(250, 250, 246);

QString Metres(const char* format, double v) { return QString::fromStdString(Format(format, v)); }

// The label of the grid line `k` metres from the centre of a room of half size `half`: whole
// metres as "+%dm" / "-%dm", the walls of an odd-sized room with one decimal.
QString GridLabel(double at) {
  // The sign comes from the format, so the number goes in as its absolute value: 2.0 gives "+2m"
  // and -2.5 gives "-2.5m". The tolerance keeps a rounding residue from giving a whole metre a
  // decimal.
  if (std::fabs(at) < 1e-6) return QStringLiteral("0");
  const bool whole = std::fabs(at - std::round(at)) < 1e-6;
  if (whole) return Metres(at > 0 ? "+%.0fm" : "-%.0fm", std::fabs(at));
  return Metres(at > 0 ? "+%.1fm" : "-%.1fm", std::fabs(at));
}

// The listener (image 340): a head and shoulders seen from above.
void DrawListener(QPainter& p, QPoint c) {
  p.setPen(QPen(QColor(30, 70, 140), 1.5));
  p.setBrush(QColor(90, 150, 230));
  p.drawEllipse(QPointF(c) + QPointF(0, 4), 13, 8);
  p.setBrush(QColor(255, 214, 170));
  p.drawEllipse(QPointF(c) + QPointF(0, -4), 7, 7);
}

// A speaker (image 341): a cabinet with its cone.
void DrawSpeaker(QPainter& p, QPoint c) {
  p.setPen(QPen(QColor(90, 90, 100), 1.2));
  p.setBrush(QColor(226, 228, 236));
  p.drawRoundedRect(QRectF(c.x() - 11, c.y() - 13, 22, 26), 3, 3);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(c) + QPointF(0, 3), 8, 8);
}

}  // namespace

// metres_ holds the positions and pixels_ is derived from it, so the default layout is filled in
// before Reproject runs. Positive y is the front of the room and is drawn at the top; speaker k
// goes to point k + 1 because point 0 is the listener.
RoomPanel::RoomPanel(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAccessibleName(tr("Room plan"));
  metres_[0] = {0, 0};
  const float sx[8] = {-1, 0, 1, -1, 0, 1, -0.5f, 0.5f};
  const float sy[8] = {1, 1, 1, -1, -1, -1, 0, 0};
  for (int k = 0; k < 8; ++k) metres_[size_t(k + 1)] = {sx[k], sy[k]};
  Reproject();
}

QString RoomPanel::SpeakerName(int lang, int speaker) {
  if (speaker < 0 || speaker >= 8) return QString();
  return QString::fromUtf8(lang == kEnglish ? kSpeakerNamesEn[speaker] : kSpeakerNames[speaker]);
}

QFont RoomPanel::LabelFont() const {
  QFont name = NamedFont(QStringLiteral("Arial"));
  name.setPointSize(8);
  return name;
}

// The available width starts at 100 px, the width of the box paintEvent draws the name in, and
// shrinks to the distance of the nearest speaker less than 30 px above or below, less a 4 px gap.
// With a neighbour 60 px away, a name wider than 56 px is split before its bracket.
QString RoomPanel::LabelText(int i) const {
  if (i < 1 || i >= kPoints) return QString();
  const QString name = SpeakerName(lang_, i - 1);
  const QPoint c = pixels_[size_t(i)];
  // Two names centred under speakers dx apart meet when each is wider than dx.
  int room = 100;
  for (int j = 1; j < kPoints; ++j) {
    const QPoint o = pixels_[size_t(j)];
    if (j != i && std::abs(o.y() - c.y()) < 30) room = std::min(room, std::abs(o.x() - c.x()) - 4);
  }
  const int cut = name.indexOf(QLatin1Char('('));
  if (cut <= 0 || QFontMetrics(LabelFont()).horizontalAdvance(name) <= room) return name;
  return name.left(cut) + QLatin1Char('\n') + name.mid(cut);
}

QRect RoomPanel::LabelRect(int i) const {
  const QString t = LabelText(i);
  if (t.isEmpty()) return {};
  const QPoint c = pixels_[size_t(i)];
  // The measuring box has the size, alignment and 14 px drop of the one in paintEvent; if they
  // differ, the rectangle no longer matches the drawn text.
  const QRect ink = QFontMetrics(LabelFont())
                        .boundingRect(QRect(0, 0, 100, 40), Qt::AlignHCenter | Qt::AlignTop, t);
  return {c.x() - ink.width() / 2, c.y() + 14, ink.width(), ink.height()};
}

void RoomPanel::SetLanguage(int lang) {
  lang_ = lang;
  update();
}

QRect RoomPanel::Plot() const { return rect().adjusted(kInset, kInset, -kInset, -kInset); }

QPoint RoomPanel::ToPixels(float x, float y) const {
  // The plan's origin is the room centre and y is flipped, because pixels grow downwards. In a 360
  // px wide panel the plot is 300 px from pixel 30, so in a 4 m room x = 1 gives 300 / 4 * (2 + 1)
  // + 30 = 255.
  const QRect plot = Plot();
  const int px = int(float(plot.width()) / width_ * (width_ / 2 + x) + float(plot.left()));
  const int py = int(float(plot.height()) / length_ * (length_ / 2 - y) + float(plot.top()));
  return {px, py};
}

void RoomPanel::SetRoomSize(float w, float l) {
  // The lower limit also keeps ToPixels and mouseMoveEvent from dividing by zero.
  width_ = std::clamp(w, 1.0f, 10.0f);
  length_ = std::clamp(l, 1.0f, 10.0f);
  // The grid depends on the room size while the panel size stays the same, so the cached image is
  // emptied; paintEvent then sees a size mismatch and draws it again.
  background_ = QImage();
  Reproject();
}

void RoomPanel::SetPoint(int i, float x, float y) {
  // An index outside 0..8 is ignored. No signal is emitted from here, so the page can place points
  // without its own drag handler being called back.
  if (i < 0 || i >= kPoints) return;
  metres_[size_t(i)] = {x, y};
  pixels_[size_t(i)] = ToPixels(x, y);
  UpdateAccessibleText();
  update();
}

// Recomputes the pixel positions from the metres after the room or panel size changes; the points
// keep their place in the room and move on the screen.
void RoomPanel::Reproject() {
  for (int i = 0; i < kPoints; ++i) {
    pixels_[size_t(i)] = ToPixels(float(metres_[size_t(i)].x()), float(metres_[size_t(i)].y()));
  }
  UpdateAccessibleText();
  update();
}

void RoomPanel::UpdateAccessibleText() {
  // Gives screen readers the plan as text, with a star before the selected point, for example "4 m
  // x 4 m; * listener +0.0, +0.0; ...". Whatever changes a point, the selection or the size calls
  // this again.
  QString d = QStringLiteral("%1 m x %2 m").arg(width_).arg(length_);
  for (int i = 0; i < kPoints; ++i) {
    const QString name =
        i == 0 ? QString::fromUtf8(Tx(lang_, "听众", "listener")) : SpeakerName(lang_, i - 1);
    d += QStringLiteral("; %1%2 %3, %4")
             .arg(i == selected_ ? QStringLiteral("* ") : QString())
             .arg(name)
             .arg(Metres("%+.1f", metres_[size_t(i)].x()))
             .arg(Metres("%+.1f", metres_[size_t(i)].y()));
  }
  setAccessibleDescription(d);
}

void RoomPanel::resizeEvent(QResizeEvent*) {
  background_ = QImage();
  Reproject();
}

void RoomPanel::DrawBackground() {
  background_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  background_.fill(palette().window().color());
  QPainter p(&background_);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect plot = Plot();
  p.fillRect(plot, kFloor);
  QFont f = NamedFont(QStringLiteral("Tahoma"));
  f.setPixelSize(13);
  p.setFont(f);
  const QFontMetrics fm(f);
  // Lines one metre apart, symmetric about the centre lines, out to the walls.
  auto vertical = [&](double at, bool wall) {
    const int x = ToPixels(float(at), 0).x();
    p.setPen(wall ? kBorder : kGridLine);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(kLabel);
    const QString t = GridLabel(at);
    p.drawText(x - fm.horizontalAdvance(t) / 2, plot.bottom() + fm.ascent() + 4, t);
  };
  auto horizontal = [&](double at, bool wall) {
    const int y = ToPixels(0, float(at)).y();
    p.setPen(wall ? kBorder : kGridLine);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(kLabel);
    const QString t = GridLabel(at);
    p.drawText(std::max(1, plot.left() - fm.horizontalAdvance(t) - 3), y + fm.ascent() / 2 - 1, t);
  };
  const double hw = width_ / 2.0, hl = length_ / 2.0;
  // The tolerance stops the loop short of the wall, which is drawn afterwards in its own colour. A
  // 4 m room gets lines at 0 and 1 m either side with walls at 2 m; a 5 m room adds lines at 2 m
  // and has walls at 2.5 m.
  for (int k = 0; k < hw - 1e-6; ++k) {
    vertical(k, false);
    if (k != 0) vertical(-k, false);
  }
  vertical(-hw, true);
  vertical(hw, true);
  for (int k = 0; k < hl - 1e-6; ++k) {
    horizontal(k, false);
    if (k != 0) horizontal(-k, false);
  }
  horizontal(-hl, true);
  horizontal(hl, true);
}

void RoomPanel::paintEvent(QPaintEvent*) {
  // An emptied background_ has size 0 x 0, so this one test covers both a resize and a dropped
  // cache.
  if (background_.size() != size()) DrawBackground();
  QPainter p(this);
  p.drawImage(0, 0, background_);
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont number = NamedFont(QStringLiteral("Arial"));
  number.setPointSize(12);
  number.setBold(true);
  const QFont name = LabelFont();
  for (int i = 0; i < kPoints; ++i) {
    const QPoint c = pixels_[size_t(i)];
    if (i == 0) {
      DrawListener(p, c);
    } else {
      DrawSpeaker(p, c);
      p.setFont(number);
      p.setPen(Qt::red);
      p.drawText(QRect(c.x() - 12, c.y() - 13, 24, 26), Qt::AlignCenter, QString::number(i));
      p.setFont(name);
      p.setPen(QColor(20, 20, 20));
      p.drawText(QRect(c.x() - 50, c.y() + 14, 100, 40), Qt::AlignHCenter | Qt::AlignTop,
                 LabelText(i));
    }
    if (hasFocus() && i == selected_) {
      p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(c.x() - 16, c.y() - 16, 32, 32));
    }
  }
}

void RoomPanel::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return;
  const QPoint m = ev->position().toPoint();
  for (int i = 0; i < kPoints; ++i) {
    const QPoint c = pixels_[size_t(i)];
    // The pick area is a square reaching 15 px to each side of the centre. The search runs from
    // point 0 and stops at the first hit, so the listener wins over a speaker that overlaps it.
    if (std::abs(c.x() - m.x()) < kPickRadius && std::abs(c.y() - m.y()) < kPickRadius) {
      dragging_ = true;
      dragged_ = i;
      selected_ = i;
      UpdateAccessibleText();
      update();
      Q_EMIT pointPressed(i, float(metres_[size_t(i)].x()), float(metres_[size_t(i)].y()));
      return;
    }
  }
}

void RoomPanel::mouseMoveEvent(QMouseEvent* ev) {
  if (!dragging_ || dragged_ < 0) return;
  const QRect plot = Plot();
  // The pointer may leave the plot during a drag, so it is held to the plot edges and the point
  // stays in the room.
  const QPoint m(std::clamp(ev->position().toPoint().x(), plot.left(), plot.right()),
                 std::clamp(ev->position().toPoint().y(), plot.top(), plot.bottom()));
  const float cx = float(width()) / 2, cy = float(height()) / 2;
  // The inverse of ToPixels, where 60 is twice kInset and has to change with it. In a 360 px panel
  // with a 4 m room a metre is 75 px, so pixel 255 gives (255 - 180) / 75 = 1 m.
  const float x = (float(m.x()) - cx) / ((float(width()) - 60) / width_);
  const float y = (cy - float(m.y())) / ((float(height()) - 60) / length_);
  metres_[size_t(dragged_)] = {x, y};
  // The pixel position is taken straight from the pointer, so the symbol is not shifted by a
  // rounding trip through metres.
  pixels_[size_t(dragged_)] = m;
  UpdateAccessibleText();
  Q_EMIT pointDragged(dragged_, x, y);
  update();
}

void RoomPanel::mouseReleaseEvent(QMouseEvent*) {
  // Ends the drag but leaves selected_ alone, so the arrow keys go on moving the point that was
  // just dragged.
  dragging_ = false;
  dragged_ = -1;
}

void RoomPanel::keyPressEvent(QKeyEvent* ev) {
  const int key = ev->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_8) {
    selected_ = key - Qt::Key_0;
    UpdateAccessibleText();
    update();
    return;
  }
  float dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left:
      dx = -0.1f;
      break;
    case Qt::Key_Right:
      dx = 0.1f;
      break;
    case Qt::Key_Up:
      dy = 0.1f;
      break;
    case Qt::Key_Down:
      dy = -0.1f;
      break;
    default:
      // Passing other keys to the base class leaves them unaccepted, so the parent widgets can
      // still use them.
      QWidget::keyPressEvent(ev);
      return;
  }
  const QPointF& at = metres_[size_t(selected_)];
  const float x = std::clamp(float(at.x()) + dx, -width_ / 2, width_ / 2);
  const float y = std::clamp(float(at.y()) + dy, -length_ / 2, length_ / 2);
  // Rounding puts a point that was dragged between tenths back on the grid: 1.27 m and one step
  // right is 1.37 m, stored as 1.4 m. SetPoint emits nothing, so the signal follows separately.
  SetPoint(selected_, std::round(x * 10) / 10, std::round(y * 10) / 10);
  Q_EMIT pointDragged(selected_, float(metres_[size_t(selected_)].x()),
                      float(metres_[size_t(selected_)].y()));
}

}  // namespace rb482
