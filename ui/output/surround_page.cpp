// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/surround_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "core/outputs/output_roles.h"
#include "core/outputs/room_ops.h"
#include "ui/app/ids.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {

constexpr int kSurroundPageButton = 1073;
// The ids jump from 1236 to 1240, so they are listed instead of being counted up from a first id.
constexpr int kLocateIds[8] = {1231, 1232, 1233, 1234, 1235, 1236, 1240, 1241};
// Row captions of the speakers, in the point order L, CEN, R, SBL, SUB, SBR, SL, SR.
constexpr int kSpeakerCaptionIds[8] = {1011, 1012, 1013, 1022, 1023, 1017, 1018, 1019};
constexpr const char* kSpeakerCaptions[8] = {"L", "CEN", "R", "SBL", "SUB", "SBR", "SL", "SR"};
// Row n uses the first id plus n: output 3 has slider 1044, value 1134 and role 1126. The role ids
// end at 1130, directly before the value ids.
constexpr int kIdSlidersFirst = 1041, kIdValuesFirst = 1131, kIdRolesFirst = 1123;
constexpr int kLevelMax = 500;
// The same parameter number is read in RefreshFromDevice and written in OnLevelMoved, in the
// module of the output concerned.
constexpr uint8_t kSurroundParam = 24;

// The page's image buttons (image 413): white 12-px text on the blue face.
QPushButton* ImageButton(int id, const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  SetCtrlId(b, id);
  b->setMinimumSize(76, 26);
  b->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; font-family: '宋体'; font-size: 12px; border-radius: 4px;"
      " border: 1px solid rgb(30, 80, 150); background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 rgb(90, 150, 220), stop:1 rgb(40, 100, 180)); padding: 2px 10px; }"
      "QPushButton:hover { background: rgb(70, 135, 210); }"
      "QPushButton:pressed { background: rgb(30, 85, 160); }"
      "QPushButton:focus { border: 1px dashed white; }"));
  return b;
}

QLabel* Caption(int id, const char* text, QWidget* parent) {
  auto* l = new TextLabel(QString::fromUtf8(text), parent);
  // An id of 0 means the label gets no control id.
  if (id) SetCtrlId(l, id);
  return l;
}

}  // namespace

// Writes the sign and one decimal, so 1.5 gives "+1.5m". The page reads these texts back through
// LeadingNumber, so the number has to stay at the front.
QString PositionText(float metres) { return Fmt("%+-.1fm", double(metres)); }

// The listener's two ids lie apart from the rest; the speakers' run in x, y pairs from 1050. Point
// 3, axis 1 gives 1050 + 2 * 2 + 1 = 1055.
int SurroundPage::EditId(int point, int axis) {
  if (point == 0) return axis == 0 ? 1230 : 1049;
  return 1050 + 2 * (point - 1) + axis;
}

// The spins run in one series that includes the listener: point 0 has 1244 and 1245, point 8 has
// 1260 and 1261.
int SurroundPage::SpinId(int point, int axis) { return 1244 + 2 * point + axis; }

int SurroundPage::LocateId(int output) { return kLocateIds[std::clamp(output, 0, 7)]; }

// Builds the three columns first and fills them last, because RetranslateCode and
// RefreshFromDevice use the widget pointers without testing them. Afterwards a point moved on the
// plan, typed or stepped ends in OnPointMoved, which updates the model and sends it.
SurroundPage::SurroundPage(AppContext& ctx, QWidget* parent)
    : EditorPage(ctx, kTplSurround, parent) {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 4, 8, 4);
  top->setSpacing(6);
  buttons_ = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
  top->addWidget(buttons_);
  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  top->addLayout(body, 1);

  auto* levels = new QGroupBox(this);
  levels_ = levels;
  BuildLevels(levels);
  body->addWidget(levels, 0);

  panel_ = new RoomPanel(this);
  SetCtrlId(panel_, kIdPanel);
  panel_->setMinimumSize(280, 280);
  body->addWidget(panel_, 1);
  // A press is handled like a drag, so clicking a symbol without moving it already sends the
  // point's present position and shows it in the edits.
  connect(panel_, &RoomPanel::pointPressed, this,
          [this](int p, float x, float y) { OnPointMoved(p, x, y); });
  connect(panel_, &RoomPanel::pointDragged, this,
          [this](int p, float x, float y) { OnPointMoved(p, x, y); });

  body->addWidget(BuildRoomControls(), 0);

  ctx_.lang.Apply(this, kTplSurround);
  RetranslateCode();
  RefreshFromDevice();
}

void SurroundPage::BuildLevels(QWidget* box) {
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  for (int n = 0; n < 8; ++n) {
    name_[size_t(n)] = new TextLabel(box);
    auto* s = MakePageSlider(kIdSlidersFirst + n, 0, kLevelMax, 100, box);
    s->setMinimumWidth(140);
    level_[size_t(n)] = s;
    level_label_[size_t(n)] = Caption(kIdValuesFirst + n, "100%", box);
    level_label_[size_t(n)]->setMinimumWidth(40);
    role_[size_t(n)] = Caption(kIdRolesFirst + n, "", box);
    role_[size_t(n)]->setMinimumWidth(86);
    auto* loc = new QCheckBox(QStringLiteral("Locate"), box);
    SetCtrlId(loc, kLocateIds[n]);
    locate_[size_t(n)] = loc;
    grid->addWidget(name_[size_t(n)], n, 0);
    grid->addWidget(s, n, 1);
    grid->addWidget(level_label_[size_t(n)], n, 2);
    grid->addWidget(role_[size_t(n)], n, 3);
    grid->addWidget(loc, n, 4);
    connect(s, &CXBmpSlider::positionChanged, this,
            [this, n](int, int pos) { OnLevelMoved(n, pos); });
    // The toggled signal also fires when code changes the box, so the places that only show a
    // state block signals first.
    connect(loc, &QCheckBox::toggled, this, [this, n](bool on) { OnLocateToggled(n, on); });
    // Without the filter a wheel turn over this slider would go to it even while another control
    // has the focus; see HandleWheel.
    s->installEventFilter(this);
  }
  for (int n = 0; n < 8; ++n) grid->setRowStretch(n, 1);
}

QWidget* SurroundPage::BuildRoomControls() {
  auto* col = new QWidget(this);
  auto* v = new QVBoxLayout(col);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);

  // The new widgets take the grid's parent widget as their parent, so the grid has to be installed
  // on its box before this is called. Each axis fills an edit column and a spin column, 1 and 2
  // for x, 3 and 4 for y; column 0 is left for the caption.
  auto add_point_row = [this](QGridLayout* g, int row, int point) {
    for (int axis = 0; axis < 2; ++axis) {
      auto* e = new QLineEdit(g->parentWidget());
      SetCtrlId(e, EditId(point, axis));
      e->setFixedWidth(58);
      auto* sp = new DelaySpin(g->parentWidget());
      SetCtrlId(sp, SpinId(point, axis));
      edit_[size_t(point)][size_t(axis)] = e;
      spin_[size_t(point)][size_t(axis)] = sp;
      g->addWidget(e, row, 1 + 2 * axis);
      g->addWidget(sp, row, 2 + 2 * axis);
      connect(e, &QLineEdit::returnPressed, this, [this, point] { OnPointTyped(point); });
      // editingFinished also comes when the focus leaves the edit. OnPointTyped clears the
      // modified flag, so an entry that was already applied, or an edit that was merely visited,
      // is not sent from here again.
      connect(e, &QLineEdit::editingFinished, this, [this, e, point] {
        if (e->isModified()) OnPointTyped(point);
      });
      connect(sp, &DelaySpin::stepped, this,
              [this, point, axis](int pos) { OnPointSpin(point, axis, pos); });
      e->installEventFilter(this);
    }
  };

  // Room size.
  auto* size_box = new QGroupBox(QStringLiteral("Room size"), col);
  SetCtrlId(size_box, 1007);
  auto* sg = new QGridLayout(size_box);
  sg->setVerticalSpacing(4);
  const int size_label_ids[2] = {1229, 1139};
  const char* size_labels[2] = {"Width(m)", "Length(m)"};
  const int size_edit_ids[2] = {kIdWidth, kIdLength};
  const int size_spin_ids[2] = {kIdWidthSpin, kIdLengthSpin};
  for (int axis = 0; axis < 2; ++axis) {
    sg->addWidget(Caption(size_label_ids[axis], size_labels[axis], size_box), axis, 0);
    auto* e = new QLineEdit(size_box);
    SetCtrlId(e, size_edit_ids[axis]);
    e->setFixedWidth(58);
    auto* sp = new DelaySpin(size_box);
    SetCtrlId(sp, size_spin_ids[axis]);
    sp->SetRange(1, 10);
    size_edit_[size_t(axis)] = e;
    size_spin_[size_t(axis)] = sp;
    sg->addWidget(e, axis, 1);
    sg->addWidget(sp, axis, 2);
    // The text is set first because OnModify reads the size from the edits, not from the spins.
    connect(sp, &DelaySpin::stepped, this, [this, e](int pos) {
      e->setText(QString::number(pos));
      OnModify(true);
    });
    // Unlike the position edits, a typed size is not applied when the focus leaves; it waits for
    // Enter or the Modify button.
    connect(e, &QLineEdit::returnPressed, this, [this] { OnModify(false); });
    e->installEventFilter(this);
  }
  auto* modify = ImageButton(kIdModify, "Modify", size_box);
  connect(modify, &QPushButton::clicked, this, [this] { OnModify(false); });
  sg->addWidget(modify, 0, 3);
  sg->addWidget(Caption(1005, "Unit:m", size_box), 1, 3, Qt::AlignCenter);
  v->addWidget(size_box);

  // The listener.
  auto* aud = new QGroupBox(QStringLiteral("Audience source"), col);
  SetCtrlId(aud, 1006);
  auto* ag = new QGridLayout(aud);
  ag->setVerticalSpacing(4);
  ag->addWidget(new TextLabel(QStringLiteral("X(m)"), aud), 0, 1, 1, 2);
  ag->addWidget(new TextLabel(QStringLiteral("Y(m)"), aud), 0, 3, 1, 2);
  add_point_row(ag, 1, 0);
  auto* center = ImageButton(kIdCenter, "Center", aud);
  connect(center, &QPushButton::clicked, this, [this] { OnCenter(); });
  ag->addWidget(center, 1, 5);
  v->addWidget(aud);

  // The speakers.
  auto* src = new QGroupBox(QStringLiteral("Sound source"), col);
  SetCtrlId(src, 1002);
  auto* g = new QGridLayout(src);
  g->setVerticalSpacing(2);
  g->addWidget(new TextLabel(QStringLiteral("X(m)"), src), 0, 1, 1, 2);
  g->addWidget(new TextLabel(QStringLiteral("Y(m)"), src), 0, 3, 1, 2);
  // Row 0 holds the headings and point 0 is the listener, so speaker k uses k + 1 for both.
  for (int k = 0; k < 8; ++k) {
    g->addWidget(Caption(kSpeakerCaptionIds[k], kSpeakerCaptions[k], src), k + 1, 0);
    add_point_row(g, k + 1, k + 1);
  }
  v->addWidget(src);

  auto* reset = ImageButton(kIdReset, "Reset", col);
  connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
  v->addWidget(reset, 0, Qt::AlignRight);
  v->addStretch(1);
  return col;
}

// Runs after a language change and also at each refresh, since the role texts depend on the device
// as well as on the language.
void SurroundPage::RetranslateCode() {
  const int lang = ctx_.Lang();
  RetranslateDelayButton(ctx_, buttons_);
  HighlightPageButton(buttons_, kSurroundPageButton);
  panel_->SetLanguage(lang);
  for (int n = 0; n < 8; ++n) {
    name_[size_t(n)]->setText(OutputListName(lang, n));
    level_[size_t(n)]->setAccessibleName(Tq(lang, "环绕音量 ", "Surround level ") +
                                         OutputListName(lang, n));
    // The boxes are created with the same text, so the output name is added to tell them apart in
    // a screen reader.
    locate_[size_t(n)]->setAccessibleName(locate_[size_t(n)]->text() + QLatin1Char(' ') +
                                          OutputListName(lang, n));
    role_[size_t(n)]->setText(Fmt("(%s)", OutputRoleName(OutputRoleOf(ctx_.dev, n), lang)));
  }
  const char* axis_zh[2] = {"X坐标", "Y坐标"};
  const char* axis_en[2] = {"X", "Y"};
  for (int p = 0; p < RoomPanel::kPoints; ++p) {
    const QString who =
        p == 0 ? Tq(lang, "听众", "Listener") : QString::fromUtf8(kSpeakerCaptions[p - 1]);
    for (int axis = 0; axis < 2; ++axis) {
      const QString name = who + QLatin1Char(' ') + Tq(lang, axis_zh[axis], axis_en[axis]);
      edit_[size_t(p)][size_t(axis)]->setAccessibleName(name + QStringLiteral(" (m)"));
      spin_[size_t(p)][size_t(axis)]->UpButton()->setAccessibleName(name +
                                                                    Tq(lang, " 增加", " up"));
      spin_[size_t(p)][size_t(axis)]->DownButton()->setAccessibleName(name +
                                                                      Tq(lang, " 减少", " down"));
    }
  }
  const char* size_zh[2] = {"宽(m)", "长(m)"};
  const char* size_en[2] = {"Width(m)", "Length(m)"};
  for (int axis = 0; axis < 2; ++axis) {
    const QString name = Tq(lang, size_zh[axis], size_en[axis]);
    size_edit_[size_t(axis)]->setAccessibleName(name);
    size_spin_[size_t(axis)]->UpButton()->setAccessibleName(name + Tq(lang, " 增加", " up"));
    size_spin_[size_t(axis)]->DownButton()->setAccessibleName(name + Tq(lang, " 减少", " down"));
  }
  panel_->setAccessibleName(Tq(lang, "房间平面图", "Room plan"));
  levels_->setTitle(Tq(lang, "环绕音量", "Surround level"));
}

void SurroundPage::RefreshFromDevice() {
  Device& dev = ctx_.dev;
  int locate = kLocateNone;
  std::array<int, 8> levels{};
  {
    // The values are copied under the lock and the widgets are updated after it is released, so
    // the model is not held during the interface work.
    std::lock_guard lock(dev.model_mutex);
    locate = dev.param.image[kLocateAddr];
    for (int n = 0; n < 8; ++n) {
      levels[size_t(n)] = DecodedInt(dev.param, OutputModule(n), kSurroundParam);
    }
  }
  // The locate byte is compared with output roles, not output numbers, so the row has to be
  // searched for. The first match ends the search, which leaves at most one box checked; with no
  // connection or no match, none is.
  int located = -1;
  if (dev.link.connected.load()) {
    for (int n = 0; n < 8 && located < 0; ++n) {
      if (OutputRoleOf(dev, n) == locate) located = n;
    }
  }
  for (int n = 0; n < 8; ++n) {
    // Without the blocker, showing the state would run OnLocateToggled and send a locate command
    // back to the device.
    QSignalBlocker block(locate_[size_t(n)]);
    locate_[size_t(n)]->setChecked(n == located);
    level_[size_t(n)]->SetPos(levels[size_t(n)]);
    level_label_[size_t(n)]->setText(Fmt("%d%%", levels[size_t(n)]));
  }
  RetranslateCode();
  RefreshRoom();
}

void SurroundPage::RefreshRoom() {
  RoomSettings room;
  {
    std::lock_guard lock(ctx_.dev.model_mutex);
    room = ctx_.dev.param.decoded.room;
  }
  // The size is shown in whole metres from 1 to 10, with a fraction cut off: a stored 4.7 becomes
  // 4.
  const int w = std::clamp(int(room.width), 1, 10), l = std::clamp(int(room.length), 1, 10);
  panel_->SetRoomSize(float(w), float(l));
  size_spin_[0]->SetPosition(w);
  size_spin_[1]->SetPosition(l);
  size_edit_[0]->setText(Fmt("%dm", w));
  size_edit_[1]->setText(Fmt("%dm", l));
  // The ranges and the panel's room size are set before the points, so ShowPoint works against the
  // new room.
  SetPositionRanges(w, l);
  ShowPoint(0, room.listener_x, room.listener_y, true);
  for (int k = 0; k < 8; ++k) {
    ShowPoint(k + 1, room.speaker_x[size_t(k)], room.speaker_y[size_t(k)], true);
  }
}

void SurroundPage::SetPositionRanges(int w, int l) {
  for (int p = 0; p < RoomPanel::kPoints; ++p) {
    // Position spins count tenths of a metre from the room centre. A 5 m width gives -25..25, and
    // since w * 10 is even the halving loses nothing.
    spin_[size_t(p)][0]->SetRange(-w * 10 / 2, w * 10 / 2);
    spin_[size_t(p)][1]->SetRange(-l * 10 / 2, l * 10 / 2);
  }
}

// Changes the display and writes nothing to the device; callers that move a point call
// OnPointMoved as well. With spins false the spin positions are left as they are, which
// OnPointSpin uses while a spin is being stepped.
void SurroundPage::ShowPoint(int point, float x, float y, bool spins) {
  panel_->SetPoint(point, x, y);
  edit_[size_t(point)][0]->setText(PositionText(x));
  edit_[size_t(point)][1]->setText(PositionText(y));
  if (spins) {
    spin_[size_t(point)][0]->SetPosition(int(std::trunc(x * 10)));
    spin_[size_t(point)][1]->SetPosition(int(std::trunc(y * 10)));
  }
}

void SurroundPage::OnLevelMoved(int out, int pos) {
  SetDspParameter(ctx_.dev, OutputModule(out), kSurroundParam, pos);
  level_label_[size_t(out)]->setText(Fmt("%d%%", pos));
}

void SurroundPage::OnLocateToggled(int out, bool on) {
  if (on) {
    // The device is given the output's role, the same value RefreshFromDevice searches for.
    SetLocate(ctx_.dev, OutputRoleOf(ctx_.dev, out));
    for (int n = 0; n < 8; ++n) {
      if (n == out) continue;
      // One output is located at a time. If the other boxes were cleared with signals on, the one
      // that had been checked would run the off branch and cancel the command just sent.
      QSignalBlocker block(locate_[size_t(n)]);
      locate_[size_t(n)]->setChecked(false);
    }
  } else {
    SetLocate(ctx_.dev, kLocateNone);
    for (QCheckBox* b : locate_) {
      QSignalBlocker block(b);
      b->setChecked(false);
    }
  }
}

// The common end of drags, typing and spin steps: x and y are metres from the room centre, already
// limited by the caller. It does not move the symbol, because the panel or ShowPoint has done so
// before.
void SurroundPage::OnPointMoved(int point, float x, float y) {
  Device& dev = ctx_.dev;
  if (point > 0) {
    const int k = point - 1;
    float lx, ly;
    {
      std::lock_guard lock(dev.model_mutex);
      lx = dev.param.decoded.room.listener_x;
      ly = dev.param.decoded.room.listener_y;
    }
    // Moving a speaker changes one distance, so one level is sent. The listener's position is
    // copied under the lock first, and the lock is released before the sending calls.
    SetSpeakerLevel(dev, k, DistanceLevel(lx, ly, x, y));
    {
      std::lock_guard lock(dev.model_mutex);
      dev.param.decoded.room.speaker_x[size_t(k)] = x;
      dev.param.decoded.room.speaker_y[size_t(k)] = y;
    }
    SendRoomBlock(dev);
  } else {
    RoomSettings room;
    {
      std::lock_guard lock(dev.model_mutex);
      dev.param.decoded.room.listener_x = x;
      dev.param.decoded.room.listener_y = y;
      // The copy is taken after the listener is stored and supplies the speaker positions for the
      // loop below. Moving the listener changes its distance to the speakers in general, so all
      // their levels are worked out again.
      room = dev.param.decoded.room;
    }
    SendRoomBlock(dev);
    for (int k = 0; k < kSpeakerCount; ++k) {
      SetSpeakerLevel(dev, k,
                      DistanceLevel(x, y, room.speaker_x[size_t(k)], room.speaker_y[size_t(k)]));
    }
  }
  edit_[size_t(point)][0]->setText(PositionText(x));
  edit_[size_t(point)][1]->setText(PositionText(y));
  spin_[size_t(point)][0]->SetPosition(int(std::trunc(x * 10)));
  spin_[size_t(point)][1]->SetPosition(int(std::trunc(y * 10)));
}

void SurroundPage::OnPointTyped(int point) {
  if (point < 0 || point >= RoomPanel::kPoints) {
    DebugOut("HandleEditChangeEvent Index=-1");
    return;
  }
  // The limits come from the size spins, because a size edit may hold text that has not been
  // applied yet. In a 4 m wide room a typed 3 becomes 2.0.
  const float hw = float(size_spin_[0]->Position()) / 2;
  const float hl = float(size_spin_[1]->Position()) / 2;
  const float x = std::clamp(float(LeadingNumber(edit_[size_t(point)][0]->text())), -hw, hw);
  const float y = std::clamp(float(LeadingNumber(edit_[size_t(point)][1]->text())), -hl, hl);
  // Cleared before the values are sent, so that a later editingFinished does not apply the same
  // entry a second time.
  edit_[size_t(point)][0]->setModified(false);
  edit_[size_t(point)][1]->setModified(false);
  ShowPoint(point, x, y, true);
  OnPointMoved(point, x, y);
}

void SurroundPage::OnPointSpin(int point, int axis, int pos) {
  QLineEdit* e = edit_[size_t(point)][size_t(axis)];
  // The stepped axis is written to its edit before both edits are read, so x and y come from the
  // same source: position 15 becomes "+1.5m" and is read back as 1.5.
  e->setText(PositionText(float(pos) / 10));
  // With the focus on the edit, further wheel turns step this same axis through HandleWheel.
  e->setFocus();
  const float x = float(LeadingNumber(edit_[size_t(point)][0]->text()));
  const float y = float(LeadingNumber(edit_[size_t(point)][1]->text()));
  const float hw = float(size_spin_[0]->Position()) / 2;
  const float hl = float(size_spin_[1]->Position()) / 2;
  const float cx = std::clamp(x, -hw, hw), cy = std::clamp(y, -hl, hl);
  ShowPoint(point, cx, cy, false);
  OnPointMoved(point, cx, cy);
}

void SurroundPage::OnModify(bool from_spins) {
  // Text is cut to whole metres and then limited: "3.7" gives 3 and "12" gives 10. The result is
  // written back, so the edits show what was applied.
  const int w = std::clamp(int(LeadingNumber(size_edit_[0]->text())), 1, 10);
  const int l = std::clamp(int(LeadingNumber(size_edit_[1]->text())), 1, 10);
  size_edit_[0]->setText(Fmt("%dm", w));
  size_edit_[1]->setText(Fmt("%dm", l));
  // When a spin started the change it already stands at the new value, so the spins are set only
  // for typed sizes.
  if (!from_spins) {
    size_spin_[0]->SetPosition(w);
    size_spin_[1]->SetPosition(l);
  }
  panel_->SetRoomSize(float(w), float(l));
  {
    std::lock_guard lock(ctx_.dev.model_mutex);
    ctx_.dev.param.decoded.room.width = float(w);
    ctx_.dev.param.decoded.room.length = float(l);
  }
  SendRoomBlock(ctx_.dev);
  // The position spins follow the new walls; for a change from 4 m to 6 m width the x range grows
  // from -20..20 to -30..30.
  SetPositionRanges(w, l);
}

void SurroundPage::OnCenter() {
  Device& dev = ctx_.dev;
  panel_->SetPoint(0, 0, 0);
  RoomSettings room;
  {
    std::lock_guard lock(dev.model_mutex);
    // The two axes are cleared and sent one after the other, so the first block still carries the
    // old y.
    dev.param.decoded.room.listener_x = 0;
  }
  SendRoomBlock(dev);
  {
    std::lock_guard lock(dev.model_mutex);
    dev.param.decoded.room.listener_y = 0;
    // Copied once both axes are zero. The speaker positions in it give the distances from the
    // centre for the levels sent below.
    room = dev.param.decoded.room;
  }
  SendRoomBlock(dev);
  for (int k = 0; k < kSpeakerCount; ++k) {
    SetSpeakerLevel(dev, k,
                    DistanceLevel(0, 0, room.speaker_x[size_t(k)], room.speaker_y[size_t(k)]));
  }
  // The listener's edits and spins follow the panel, so the page never shows a stale place.
  ShowPoint(0, 0, 0, true);
}

void SurroundPage::OnReset() {
  ResetRoom(ctx_.dev);
  // Reloads the whole page from the model after the reset, including the levels and the locate
  // boxes, not just the room.
  RefreshFromDevice();
}

void SurroundPage::wheelEvent(QWheelEvent* ev) {
  if (!HandleWheel(this, ev)) EditorPage::wheelEvent(ev);
}

// Sees the wheel events of the sliders and edits before they do. Returning true stops an event
// that HandleWheel has already passed to the focused control.
bool SurroundPage::eventFilter(QObject* o, QEvent* ev) {
  if (ev->type() == QEvent::Wheel && HandleWheel(o, static_cast<QWheelEvent*>(ev))) return true;
  return EditorPage::eventFilter(o, ev);
}

// The wheel works the focused level slider, size edit or position edit, wherever the pointer
// is on the page.
bool SurroundPage::HandleWheel(QObject* o, QWheelEvent* we) {
  {
    QWidget* focus = focusWidget();
    QEvent* ev = we;
    // Reduces the turn to one step up or down whatever its size. A purely horizontal turn gives 0,
    // which skips the edits below.
    const int step = we->angleDelta().y() > 0 ? 1 : we->angleDelta().y() < 0 ? -1 : 0;
    for (CXBmpSlider* s : level_) {
      // The test o != s ends the redirection: sendEvent passes through this filter again with o
      // equal to s, and without the test it would send the event to the same slider without end.
      // On that second pass the slider handles the event itself.
      if (focus == s && o != s) {
        QCoreApplication::sendEvent(s, ev);
        return true;
      }
    }
    for (int axis = 0; axis < 2 && step != 0; ++axis) {
      if (focus == size_edit_[size_t(axis)]) {
        // The step goes to the spin that shares the edit's index, so the wheel moves by the spin's
        // own units: whole metres for the size, tenths for a position.
        size_spin_[size_t(axis)]->Step(step);
        return true;
      }
      for (int p = 0; p < RoomPanel::kPoints; ++p) {
        if (focus == edit_[size_t(p)][size_t(axis)]) {
          spin_[size_t(p)][size_t(axis)]->Step(step);
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace rb482
