// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/features_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/link/senders.h"
#include "core/outputs/features_ops.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/message_hub.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {

// Builds two modeless dialogs over the decoded device values. Static tables tie control ids to a
// module and parameter, and the constructor, Reload and the slots look rows up there, so a new
// control starts as a table row. Kind selects matching paths: Reload turns a stored value into a
// slider position and OnSlider turns a position back into a write. Check boxes are filled with
// their signals blocked, so that loading does not write. The second dialog is created on the first
// click of its button, and the two keep in step through changed and Reload.
enum class Kind { kParam, kLpf, kLevelRecord, kMicBass };

// One slider of the dialog: its caption, value label and what it writes.
struct SliderDef {
  // Also the key into sliders_ and values_; FindSlider takes the first match, so ids must be
  // unique.
  int id;
  int caption_id;  // 0: the row has no caption of its own
  const char* caption;
  int value_id;
  const char* format;  // of the value label; "%.1f:1" takes tenths
  // Slider positions, not always units: the ratio row's 10 to 300 stands for 1.0:1 to 30.0:1.
  int min, max;
  Kind kind;
  // Read for kParam rows; the other kinds reach their value through a dedicated call and leave 0,
  // 0 here.
  uint8_t module, param;
};

// Retranslate and Reload dereference the slider of every row, so each row here also needs its
// add_slider call in the constructor.
constexpr SliderDef kSliders[] = {
    {1043, 1237, "LowF", 1006, "%dHz", 70, 450, Kind::kParam, 14, 0},
    {1049, 1132, "Gain", 1010, "%ddB", 0, 12, Kind::kParam, 14, 1},
    {1055, 1138, "MidF", 1012, "%dHz", 800, 5000, Kind::kParam, 14, 2},
    {1056, 1139, "Gain", 1019, "%ddB", 0, 12, Kind::kParam, 14, 3},
    {1057, 1140, "HighF", 1240, "%dHz", 3200, 18000, Kind::kParam, 14, 4},
    {1058, 1141, "Gain", 1022, "%ddB", 0, 12, Kind::kParam, 14, 5},
    {1059, 1142, "Gain", 1023, "%d%%", 0, 100, Kind::kParam, 14, 6},
    {1060, 1143, "Harmony", 1024, "%d%%", 0, 100, Kind::kParam, 14, 7},
    {1061, 1144, "Mix", 1025, "%d%%", 0, 100, Kind::kParam, 14, 8},
    {1062, 1145, "Level", 1026, "%d%%", 0, 100, Kind::kParam, 14, 9},
    {1046, 1002, "LPF Frequency", 1008, "%dHz", 20, 300, Kind::kLpf, 0, 0},
    {1047, 1003, "LPF Delay", 1004, "%dms", 0, 20, Kind::kParam, 4, 61},
    {1048, 1131, "LPF Gain", 1009, "%d%%", 0, 300, Kind::kParam, 4, 62},
    {1050, 1133, "SUB Vol", 1011, "%d%%", 0, 100, Kind::kParam, 1, 13},
    {1051, 1134, "Valid Level", 1014, "%.0fdB", -60, 0, Kind::kLevelRecord, 0, 0},
    {1052, 1135, "Ratio", 1015, "%.1f:1", 10, 300, Kind::kLevelRecord, 0, 0},
    {1053, 1136, "Attack time", 1016, "%.0fms", 1, 100, Kind::kLevelRecord, 0, 0},
    {1054, 1137, "Release time", 1017, "%.0fms", 1, 1000, Kind::kLevelRecord, 0, 0},
    {1063, 0, "", 1027, "%ddB", 0, 40, Kind::kMicBass, 0, 0},
};

// Check boxes: id, caption, module, parameter, the value written when checked and when not.
struct BoxDef {
  int id;
  const char* caption;
  uint8_t module, param;
  // The two values may be reversed: rows 1044 and 1045 store 0 for a checked box. Reload compares
  // with on alone, so a value that is neither shows as unchecked.
  int on, off;
};
constexpr BoxDef kBoxes[] = {
    {1041, "EQ ON", 14, 10, 1, 0}, {1040, "Exciter ON ", 14, 11, 1, 0},  {1042, "ON", 1, 12, 1, 0},
    {1044, "ON", 4, 37, 0, 1},     {1045, "Mic Max Bass ", 1, 60, 0, 1},  // and (1, 104) alike
};

// Returns null for an unknown id; add_slider does not test for that, so the ids it is given must
// be in the table.
const SliderDef* FindSlider(int id) {
  for (const SliderDef& d : kSliders) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

// The argument type has to match the conversion: %d takes the int position, %f a double. With the
// ratio format a position of 25 prints "2.5:1".
QString ValueText(const SliderDef& d, int pos) {
  const std::string f = d.format;
  if (f == "%.1f:1") return Fmt("%.1f:1", double(pos) / 10.0);
  if (f.find(".0f") != std::string::npos) return Fmt(d.format, double(pos));
  return Fmt(d.format, pos);
}

// Centres on the top-level window that holds the parent, in screen coordinates; without a parent
// the widget stays where it is. A 300 x 200 dialog over a centre of (500, 400) goes to (350, 300).
void CentreOn(QWidget* w) {
  if (QWidget* p = w->parentWidget()) {
    const QRect r = p->window()->geometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

}  // namespace

// Controls come first, then the refresh subscription, the language texts and the values:
// Retranslate reads captions that Apply may have changed, and Reload needs the widgets of each
// table row.
FeaturesDlg::FeaturesDlg(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTemplate);
  setWindowTitle(QStringLiteral("Features"));
  setModal(false);
  SetupDialogWindow(this);

  auto make_group = [this](int id, const char* title) {
    auto* g = new QGroupBox(QString::fromUtf8(title), this);
    SetCtrlId(g, id);
    return g;
  };
  auto add_slider = [this](QGridLayout* grid, int row, int id) {
    const SliderDef& d = *FindSlider(id);
    if (d.caption_id) {
      auto* c = new TextLabel(QString::fromUtf8(d.caption), grid->parentWidget());
      SetCtrlId(c, d.caption_id);
      grid->addWidget(c, row, 0);
    }
    // The group box becomes the slider's parent, which Retranslate relies on to find the group
    // title.
    auto* s = MakePageSlider(d.id, d.min, d.max, d.min, grid->parentWidget());
    s->setMinimumWidth(180);
    auto* v = new TextLabel(grid->parentWidget());
    SetCtrlId(v, d.value_id);
    v->setMinimumWidth(56);
    grid->addWidget(s, row, 1);
    grid->addWidget(v, row, 2);
    sliders_[d.id] = s;
    values_[d.id] = v;
    // Connected after MakePageSlider has set the starting position, so building a row cannot reach
    // OnSlider.
    connect(s, &CXBmpSlider::positionChanged, this,
            [this](int sid, int pos) { OnSlider(sid, pos); });
  };
  auto add_box = [this](QGridLayout* grid, int row, int col, int id) {
    const BoxDef* def = nullptr;
    for (const BoxDef& b : kBoxes) {
      if (b.id == id) def = &b;
    }
    // def stays null for an id that is not in kBoxes, so callers must pass a listed one.
    auto* b = new QCheckBox(QString::fromUtf8(def->caption), grid->parentWidget());
    SetCtrlId(b, id);
    grid->addWidget(b, row, col, 1, 2);
    boxes_[id] = b;
    connect(b, &QCheckBox::toggled, this, [this, id](bool on) { OnBox(id, on); });
  };

  auto* cols = new QHBoxLayout(this);
  cols->setContentsMargins(10, 10, 10, 10);
  cols->setSpacing(10);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  cols->addLayout(left);
  cols->addLayout(right);

  auto* exciter = make_group(1005, "Mic Exciter");
  auto* eg = new QGridLayout(exciter);
  add_box(eg, 0, 0, 1041);
  add_box(eg, 0, 2, 1040);
  int row = 1;
  for (int id : {1043, 1049, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062}) {
    add_slider(eg, row++, id);
  }
  // row has reached 11 here, so the box row and the ten slider rows share the height equally.
  for (int r = 0; r < row; ++r) eg->setRowStretch(r, 1);
  left->addWidget(exciter, 1);

  auto* bass = make_group(1007, "Music Max Bass");
  auto* bg = new QGridLayout(bass);
  row = 0;
  for (int id : {1046, 1047, 1048}) add_slider(bg, row++, id);
  right->addWidget(bass);

  // Has neither title nor id, so Retranslate names its slider after the check box.
  auto* mic_bass = new QGroupBox(this);
  auto* mg = new QGridLayout(mic_bass);
  add_box(mg, 0, 0, 1045);
  add_slider(mg, 1, 1063);
  right->addWidget(mic_bass);

  auto* sub = make_group(1013, "Auto SUB vol decay");
  auto* sg = new QGridLayout(sub);
  add_box(sg, 0, 0, 1042);
  auto_sub_button_ = new QPushButton(QStringLiteral("…"), sub);
  auto_sub_button_->setFixedWidth(34);
  sg->addWidget(auto_sub_button_, 0, 2, Qt::AlignRight);
  add_slider(sg, 1, 1050);
  auto* note =
      new TextLabel(QStringLiteral("When detected mic level,the SUB vol is auto decay."), sub);
  SetCtrlId(note, 1021);
  note->setWordWrap(true);
  sg->addWidget(note, 2, 0, 1, 3);
  right->addWidget(sub);
  connect(auto_sub_button_, &QPushButton::clicked, this, [this] {
    // Created on the first click and reused afterwards; as a child of this dialog it is deleted
    // with it.
    if (!auto_sub_) {
      auto_sub_ = new AutoSubDlg(ctx_, this);
      connect(auto_sub_, &AutoSubDlg::changed, this, &FeaturesDlg::Reload);
    }
    auto_sub_->show();
    auto_sub_->raise();
    auto_sub_->activateWindow();
  });

  auto* level = make_group(1018, "Auto Music Input Level");
  auto* lg = new QGridLayout(level);
  add_box(lg, 0, 0, 1044);
  row = 1;
  for (int id : {1051, 1052, 1053, 1054}) add_slider(lg, row++, id);
  right->addWidget(level);
  right->addStretch(1);

  ctx_.hub.Subscribe(kUiDeviceRefreshed, this, [this](intptr_t, intptr_t) {
    // A hidden dialog can skip the refresh because showEvent reloads it.
    if (isVisible()) Reload();
  });
  ctx_.lang.Apply(this, kTemplate);
  Retranslate();
  Reload();
}

CXBmpSlider* FeaturesDlg::Slider(int id) const {
  const auto it = sliders_.find(id);
  return it == sliders_.end() ? nullptr : it->second;
}
QLabel* FeaturesDlg::ValueLabel(int id) const {
  const auto it = values_.find(id);
  return it == values_.end() ? nullptr : it->second;
}
QCheckBox* FeaturesDlg::Box(int id) const {
  const auto it = boxes_.find(id);
  return it == boxes_.end() ? nullptr : it->second;
}

void FeaturesDlg::Retranslate() {
  const int lang = ctx_.Lang();
  // Sliders are named after the caption of their row, or of their group.
  for (const SliderDef& d : kSliders) {
    CXBmpSlider* s = Slider(d.id);
    QString name;
    if (d.caption_id) {
      if (auto* c = FindCtrl<QLabel>(this, d.caption_id)) name = c->text();
    }
    // With the built-in captions slider 1043 becomes "Mic Exciter: LowF"; an untitled group adds
    // nothing.
    if (auto* g = qobject_cast<QGroupBox*>(s->parentWidget()); g && !g->title().isEmpty()) {
      name = name.isEmpty() ? g->title() : g->title() + QStringLiteral(": ") + name;
    }
    // This row has no caption and its group no title; the box caption ends in a space, hence
    // trimmed.
    if (d.id == 1063) name = Box(1045)->text().trimmed();
    s->setAccessibleName(name);
    ValueLabel(d.id)->setAccessibleName(name);
  }
  auto_sub_button_->setAccessibleName(Tq(lang, "自动超低音量衰减", "Auto SUB vol decay"));
  auto_sub_button_->setToolTip(auto_sub_button_->accessibleName());
}

void FeaturesDlg::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(ev);
}

void FeaturesDlg::showEvent(QShowEvent* ev) {
  CentreOn(this);
  Reload();
  ctx_.lang.Apply(this, kTemplate);
  Retranslate();
  QDialog::showEvent(ev);
}

void FeaturesDlg::ShowValue(int id, int pos) {
  if (const SliderDef* d = FindSlider(id)) ValueLabel(id)->setText(ValueText(*d, pos));
}

void FeaturesDlg::Reload() {
  const Device& dev = ctx_.dev;
  CompressorValues level;
  float mic_bass;
  {
    // Copies both values under one lock and lets go before the widget and helper calls below. The
    // const_cast is needed because locking changes the mutex of a const Device.
    std::lock_guard lock(const_cast<Device&>(dev).model_mutex);
    level = dev.param.decoded.compressors[kCompMusic];
    mic_bass = dev.param.decoded.mic_bass_level;
  }
  for (const SliderDef& d : kSliders) {
    int pos = 0;
    switch (d.kind) {
      case Kind::kParam:
        pos = int(std::lround(DecodedNumber(dev, d.module, d.param)));
        break;
      case Kind::kLpf:
        pos = SubLowPassFrequency(dev);
        break;
      case Kind::kLevelRecord:
        // The ratio is scaled to tenths, so 2.5 becomes position 25; the last branch is 1054, the
        // release time.
        pos = d.id == 1051   ? level.threshold
              : d.id == 1052 ? int(std::lround(level.ratio * 10))
              : d.id == 1053 ? int(std::lround(level.attack_ms))
                             : int(std::lround(level.release_ms));
        break;
      case Kind::kMicBass:
        // Stored as a negative level and shown as a positive amount: -12.0 gives position 12.
        pos = int(std::lround(-mic_bass));
        break;
    }
    CXBmpSlider* s = Slider(d.id);
    s->SetPos(pos);
    ShowValue(d.id, s->GetPos());
  }
  for (const BoxDef& b : kBoxes) {
    QSignalBlocker block(Box(b.id));
    Box(b.id)->setChecked(int(std::lround(DecodedNumber(dev, b.module, b.param))) == b.on);
  }
  // Gives the next SetMicMaxBass call the device's own level as its previous value.
  last_mic_bass_ = mic_bass;
  if (auto_sub_) auto_sub_->Reload();
}

void FeaturesDlg::OnSlider(int id, int pos) {
  const SliderDef* d = FindSlider(id);
  if (!d) return;
  ShowValue(id, pos);
  Device& dev = ctx_.dev;
  switch (d->kind) {
    case Kind::kParam:
      SetDspParameter(dev, d->module, d->param, pos);
      break;
    case Kind::kLpf:
      SetSubLowPass(dev, pos);
      break;
    // The four values are written together, so the three that did not move are taken from the
    // decoded record. Moving 1052 to 45 sends ratio 4.5 with threshold, attack and release
    // unchanged.
    case Kind::kLevelRecord: {
      CompressorValues c;
      {
        std::lock_guard lock(dev.model_mutex);
        c = dev.param.decoded.compressors[kCompMusic];
      }
      float t = float(c.threshold), r = c.ratio, a = c.attack_ms, rel = c.release_ms;
      if (id == 1051) t = float(pos);
      if (id == 1052) r = float(pos) / 10.0f;
      if (id == 1053) a = float(pos);
      if (id == 1054) rel = float(pos);
      SetMusicLevelRecord(dev, t, r, a, rel);
      break;
    }
    case Kind::kMicBass:
      last_mic_bass_ = SetMicMaxBass(dev, pos, last_mic_bass_);
      break;
  }
  if (id == 1050 && auto_sub_) auto_sub_->Reload();
}

void FeaturesDlg::OnBox(int id, bool on) {
  for (const BoxDef& b : kBoxes) {
    if (b.id != id) continue;
    SetDspParameter(ctx_.dev, b.module, b.param, on ? b.on : b.off);
    // (1, 104) follows (1, 60) with the same value; Reload reads (1, 60) for the box.
    if (id == 1045) SetDspParameter(ctx_.dev, 1, 104, on ? b.on : b.off);
  }
  if (id == 1042 && auto_sub_) auto_sub_->Reload();
}

// --- CAutoSubDlg ---------------------------------------------------------------------------

AutoSubDlg::AutoSubDlg(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTemplate);
  setWindowTitle(QStringLiteral("Auto SUB vol decay"));
  setModal(false);
  SetupDialogWindow(this);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 12, 12, 12);
  on_ = new QCheckBox(QStringLiteral("ON"), this);
  SetCtrlId(on_, kIdOn);
  caption_ = new TextLabel(QStringLiteral("SUB Vol"), this);
  SetCtrlId(caption_, kIdCaption);
  slider_ = MakePageSlider(kIdSlider, 0, 100, 0, this);
  slider_->setMinimumWidth(200);
  value_ = new TextLabel(QStringLiteral("0%"), this);
  SetCtrlId(value_, kIdValue);
  value_->setMinimumWidth(40);
  auto* note =
      new TextLabel(QStringLiteral("When detected mic level,the SUB vol is auto decay."), this);
  SetCtrlId(note, 1005);
  note->setWordWrap(true);
  note->setMinimumWidth(300);
  grid->addWidget(on_, 0, 0, 1, 3);
  grid->addWidget(caption_, 1, 0);
  grid->addWidget(slider_, 1, 1);
  grid->addWidget(value_, 1, 2);
  grid->addWidget(note, 2, 0, 1, 3);
  // changed() leads to FeaturesDlg::Reload, which calls Reload here again; the blocker on on_
  // there keeps that from toggling a second time.
  connect(on_, &QCheckBox::toggled, this, [this](bool on) {
    Enable(on);
    SetDspParameter(ctx_.dev, 1, 12, on ? 1 : 0);
    Q_EMIT changed();
  });
  connect(slider_, &CXBmpSlider::positionChanged, this, [this](int, int pos) {
    value_->setText(Fmt("%d%%", pos));
    SetDspParameter(ctx_.dev, 1, 13, pos);
    Q_EMIT changed();
  });
  ctx_.hub.Subscribe(kUiDeviceRefreshed, this, [this](intptr_t, intptr_t) {
    if (isVisible()) Reload();
  });
  ctx_.lang.Apply(this, kTemplate);
  // Disabled until showEvent loads the real switch state.
  Enable(false);
}

void AutoSubDlg::Enable(bool on) {
  slider_->setEnabled(on);
  caption_->setEnabled(on);
  value_->setEnabled(on);
}

void AutoSubDlg::Reload() {
  const bool on = int(std::lround(DecodedNumber(ctx_.dev, 1, 12))) == 1;
  const int pos = int(std::lround(DecodedNumber(ctx_.dev, 1, 13)));
  {
    QSignalBlocker block(on_);
    on_->setChecked(on);
  }
  slider_->SetPos(pos);
  value_->setText(Fmt("%d%%", slider_->GetPos()));
  // The toggled signal was blocked above, so the enabled state must be set by hand.
  Enable(on);
  slider_->setAccessibleName(caption_->text());
}

void AutoSubDlg::showEvent(QShowEvent* ev) {
  CentreOn(this);
  ctx_.lang.Apply(this, kTemplate);
  // After Apply, because Reload copies the caption text into the slider's accessible name.
  Reload();
  QDialog::showEvent(ev);
}

}  // namespace rb482
