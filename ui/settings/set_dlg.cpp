// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/set_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/model/model_rules.h"
#include "core/modes/machine_modes.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/message_hub.h"
#include "ui/app/view_control.h"
#include "ui/base/text_label.h"

namespace rb482 {

namespace {

// Builds the machine settings window and keeps its controls in step with the device's working
// settings record. A user's change goes from a control's signal through Edit or a volume function
// into that record; Refresh goes the other way, from the record, the model name and the current
// mode to the controls. refreshing_ keeps the two directions apart: while it is set the change
// handlers return at once, so filling a control is not taken for an edit. Apply passes the working
// copy on, and the close box discards it.
QGroupBox* Group(QWidget* parent, int id, const char* zh) {
  auto* g = new QGroupBox(QString::fromUtf8(zh), parent);
  SetCtrlId(g, id);
  return g;
}

// Returns the widget with its own type, so creating it, giving it an id and storing the pointer
// fit in one expression.
template <class W>
W* Ctl(W* w, int id) {
  SetCtrlId(w, id);
  return w;
}

}  // namespace

SetDlg::SetDlg(AppContext& ctx, QWidget* parent, PlugReset plug_reset)
    : QDialog(parent), ctx_(ctx), plug_reset_(std::move(plug_reset)) {
  // The control's own reset is used only when the caller gave none. Without a control it returns
  // false, and OnClearPlugs then shows no waiting message.
  if (!plug_reset_) {
    plug_reset_ = [this](Device&) { return ctx_.control && ctx_.control->StartPlugReset(); };
  }
  SetTemplateId(this, kTplMachineSet);
  setObjectName(QStringLiteral("setDlg"));
  setModal(false);
  SetupDialogWindow(this);
  // Both must be set before ConnectChannel, which copies ch into its handlers, and before Refresh,
  // which reads the volumes by it.
  mic_.ch = VolumeChannel::kMic;
  music_.ch = VolumeChannel::kMusic;

  // Volumes: start volumes with their "启用" boxes, then the maximum volumes.
  start_group_ = Group(this, kIdSetStartGroup, "开机音量");
  // This group gets no control id, and its title is set in RetranslateCode. Both groups must exist
  // before BuildChannel, which creates its widgets inside them.
  max_group_ = new QGroupBox(start_group_->parentWidget());
  BuildChannel(mic_, kIdSetMicStartLabel, kIdSetMicStartSlider, kIdSetMicEnable, kIdSetMicMaxLabel,
               kIdSetMicMaxSlider);
  BuildChannel(music_, kIdSetMusicStartLabel, kIdSetMusicStartSlider, kIdSetMusicEnable,
               kIdSetMusicMaxLabel, kIdSetMusicMaxSlider);
  mic_.start_label->setText(QString::fromUtf8("话筒开机音量"));
  music_.start_label->setText(QString::fromUtf8("音乐开机音量"));
  mic_.max_label->setText(QString::fromUtf8("话筒最大音量"));
  music_.max_label->setText(QString::fromUtf8("音乐最大音量"));
  auto* sg = new QGridLayout(start_group_);
  auto* mg = new QGridLayout(max_group_);
  int row = 0;
  // Both grids use the same rows, microphone in 0 and music in 1. The stretch on column 1 gives
  // spare width to the sliders.
  for (Channel* c : {&mic_, &music_}) {
    sg->addWidget(c->start_label, row, 0);
    sg->addWidget(c->start, row, 1);
    sg->addWidget(c->start_value, row, 2);
    sg->addWidget(c->enable, row, 3);
    mg->addWidget(c->max_label, row, 0);
    mg->addWidget(c->max, row, 1);
    mg->addWidget(c->max_value, row, 2);
    ++row;
  }
  sg->setColumnStretch(1, 1);
  mg->setColumnStretch(1, 1);

  auto* lock_group = Group(this, kIdSetLockGroup, "锁定");
  panel_lock_ = Ctl(new QCheckBox(QString::fromUtf8("锁定面板"), lock_group), kIdSetPanelLock);
  volume_lock_ = Ctl(new QCheckBox(QString::fromUtf8("锁定音量"), lock_group), kIdSetVolumeLock);
  mode_lock_ = Ctl(new QCheckBox(QString::fromUtf8("锁定模式"), lock_group), kIdSetModeLock);
  auto* ll = new QHBoxLayout(lock_group);
  ll->addWidget(panel_lock_);
  ll->addWidget(volume_lock_);
  ll->addWidget(mode_lock_);
  ll->addStretch(1);

  auto* save_group = Group(this, kIdSetSaveModeGroup, "音量保存模式");
  save_auto_ =
      Ctl(new QRadioButton(QString::fromUtf8("更改后自动保存"), save_group), kIdSetSaveAuto);
  save_mode_ =
      Ctl(new QRadioButton(QString::fromUtf8("随模式保存"), save_group), kIdSetSaveWithMode);
  auto* svl = new QHBoxLayout(save_group);
  svl->addWidget(save_auto_);
  svl->addWidget(save_mode_);
  svl->addStretch(1);

  auto* power_group = Group(this, kIdSetPowerOnGroup, "开机指定模式");
  power_on_label_ =
      Ctl(new TextLabel(QString::fromUtf8("机器开机指定模式"), power_group), kIdSetPowerOnLabel);
  power_on_ = Ctl(new QComboBox(power_group), kIdSetPowerOnCombo);
  // The list index is the value stored in the record: 0 is the automatic entry and 1 to kModeCount
  // are the modes. Adding the first item selects it and emits currentIndexChanged, but the handler
  // is connected further down, so no edit results.
  for (int m = 0; m <= kModeCount; ++m) power_on_->addItem(QLatin1String(PowerOnModeName(m)));
  power_on_label_->setBuddy(power_on_);
  auto* pl = new QHBoxLayout(power_group);
  pl->addWidget(power_on_label_);
  pl->addWidget(power_on_);
  pl->addStretch(1);

  hdmi_group_ = Group(this, kIdSetHdmiGroup, "HDMI静音");
  hdmi_mute_ = Ctl(new QCheckBox(QString::fromUtf8("HDMI输出口静音"), hdmi_group_), kIdSetHdmiMute);
  auto* hl = new QHBoxLayout(hdmi_group_);
  hl->addWidget(hdmi_mute_);
  hl->addStretch(1);

  auto* route_group = Group(this, kIdSetRoutingGroup, "DTS/AC3 环绕输出路由");
  routing_ = new QButtonGroup(this);
  const int route_ids[3] = {kIdSetRouteSide, kIdSetRouteBack, kIdSetRouteBoth};
  const char* route_texts[3] = {"输出至SL/SR", "输出至SBL/SBR", "输出至SL/SR和SBL/SBR"};
  auto* rl = new QVBoxLayout(route_group);
  for (int i = 0; i < 3; ++i) {
    routes_[size_t(i)] =
        Ctl(new QRadioButton(QString::fromUtf8(route_texts[i]), route_group), route_ids[i]);
    // The button id is the index 0 to 2 and doubles as the SurroundRouting value: the idToggled
    // handler casts it back, and Refresh compares the same index with the record.
    routing_->addButton(routes_[size_t(i)], i);
    rl->addWidget(routes_[size_t(i)]);
  }

  auto* factory_group = Group(this, kIdSetFactoryGroup, "出厂机器模式");
  auto* fl = new QHBoxLayout(factory_group);
  for (int m = 0; m < kModeCount; ++m) {
    auto* b = new QPushButton(QStringLiteral("M%1").arg(m + 1), factory_group);
    SetCtrlId(b, kCmdFactoryModeFirst + m);
    // Checkable so that the current mode can be marked. A click also flips the mark, which
    // OnFactory then puts right.
    b->setCheckable(true);
    factory_[size_t(m)] = b;
    fl->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, m] { OnFactory(m); });
  }

  auto* plug_group = Group(this, kIdSetPlugGroup, "重置插座数据");
  auto* plug_hint =
      Ctl(new TextLabel(QString::fromUtf8("当因为意外情况，导致插座数据出错，而无法启动智能"
                                          "插座的控制界面时，您可以点击“清空插座数据”后重试"),
                        plug_group),
          kIdSetPlugHint);
  plug_hint->setWordWrap(true);
  clear_plugs_ =
      Ctl(new QPushButton(QString::fromUtf8("清空插座数据"), plug_group), kIdSetClearPlugs);
  auto* pgl = new QVBoxLayout(plug_group);
  pgl->addWidget(plug_hint);
  auto* pbl = new QHBoxLayout;
  pbl->addStretch(1);
  pbl->addWidget(clear_plugs_);
  pgl->addLayout(pbl);
  connect(clear_plugs_, &QPushButton::clicked, this, &SetDlg::OnClearPlugs);

  apply_ = Ctl(new QPushButton(QString::fromUtf8("应用设置"), this), kIdSetApply);
  cancel_ = Ctl(new QPushButton(QString::fromUtf8("取消设置"), this), kIdSetCancel);
  apply_->setDefault(true);
  connect(apply_, &QPushButton::clicked, this, &SetDlg::Apply);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(start_group_);
  left->addWidget(max_group_);
  left->addWidget(lock_group);
  left->addWidget(save_group);
  left->addWidget(power_group);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(hdmi_group_);
  right->addWidget(route_group);
  right->addWidget(factory_group);
  right->addWidget(plug_group);
  right->addStretch(1);
  auto* cols = new QHBoxLayout;
  cols->addLayout(left, 3);
  cols->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(cols);
  lay->addLayout(buttons);

  ConnectChannel(mic_);
  ConnectChannel(music_);
  // The volume and mode locks can be operated only while the panel lock is on, so both boxes
  // follow it at once here, as they do in Refresh.
  connect(panel_lock_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    Edit([on](SettingsRecord& r) { SetPanelLocked(r, on); });
    volume_lock_->setEnabled(on);
    mode_lock_->setEnabled(on);
  });
  connect(volume_lock_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) Edit([on](SettingsRecord& r) { SetVolumeLocked(r, on); });
  });
  connect(mode_lock_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) Edit([on](SettingsRecord& r) { SetModeLocked(r, on); });
  });
  // Changing the choice toggles both radio buttons, one off and one on. Only the one going on
  // writes, so a click makes one edit.
  connect(save_auto_, &QRadioButton::toggled, this, [this](bool on) {
    if (!refreshing_ && on) Edit([](SettingsRecord& r) { SetVolumeSaveMode(r, 0); });
  });
  connect(save_mode_, &QRadioButton::toggled, this, [this](bool on) {
    if (!refreshing_ && on) Edit([](SettingsRecord& r) { SetVolumeSaveMode(r, 1); });
  });
  // An index of -1 means that nothing is selected. It is no mode and must not reach the record.
  connect(power_on_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!refreshing_ && i >= 0) Edit([i](SettingsRecord& r) { SetPowerOnMode(r, i); });
  });
  connect(hdmi_mute_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) Edit([on](SettingsRecord& r) { SetHdmiMuted(r, on); });
  });
  connect(routing_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (refreshing_ || !on) return;
    Edit([id](SettingsRecord& r) { SetSurroundRouting(r, SurroundRouting(id)); });
  });

  // The wheel anywhere over the dialog moves the slider that has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // A read-back or a mode load brings the processor's record and mode.
  ctx_.hub.Subscribe(kUiDeviceRefreshed, this, [this](intptr_t, intptr_t) {
    // A hidden dialog can skip this, because showEvent refreshes it before it is seen again.
    if (isVisible()) Refresh();
  });

  ctx_.lang.Apply(this, kTplMachineSet);
  // The captions must be final before Refresh, which copies the slider captions into the
  // accessible names.
  RetranslateCode();
  Refresh();
}

// Creates the widgets of one channel and stores them in c. The two captions stay empty here and
// the layout is left to the constructor, since they differ per channel or span both.
void SetDlg::BuildChannel(Channel& c, int start_label_id, int start_id, int enable_id,
                          int max_label_id, int max_id) {
  c.start_label = Ctl(new TextLabel(start_group_), start_label_id);
  c.start = Ctl(new QSlider(Qt::Horizontal, start_group_), start_id);
  c.start_value = new TextLabel(start_group_);
  c.enable = Ctl(new QCheckBox(QString::fromUtf8("启用"), start_group_), enable_id);
  c.max_label = Ctl(new TextLabel(max_group_), max_label_id);
  c.max = Ctl(new QSlider(Qt::Horizontal, max_group_), max_id);
  c.max_value = new TextLabel(max_group_);
  // Only the maximum slider has a fixed range. The start slider's range depends on the record and
  // is set in RefreshChannel.
  c.max->setRange(kMaxVolumeMin, kMaxVolumeMax);
  for (QSlider* s : {c.start, c.max}) {
    // The wheel goes to the slider with the focus, so a slider must be able to take it by click as
    // well as by Tab.
    s->setFocusPolicy(Qt::StrongFocus);
    s->setMinimumWidth(140);
    s->setPageStep(5);
  }
  for (QLabel* v : {c.start_value, c.max_value}) {
    // The minimum width keeps the sliders from changing length as the value text grows or shrinks,
    // for example from 9 to 10.
    v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("Invalid")) + 6);
  }
  c.start_label->setBuddy(c.start);
  c.max_label->setBuddy(c.max);
}

// Each handler changes the device first and then redraws the whole channel from the working
// record, because the controls depend on each other: the maximum is the upper end of the start
// slider, and the enable box decides whether that slider can be moved. The handlers keep ch by
// value and find the channel again through Ch.
void SetDlg::ConnectChannel(Channel& c) {
  const VolumeChannel ch = c.ch;
  connect(c.start, &QSlider::valueChanged, this, [this, ch](int v) {
    if (refreshing_) return;
    ChangeStartVolume(ctx_.dev, ch, v);
    RefreshChannel(Ch(ch), WorkingSettings(ctx_.dev));
  });
  connect(c.max, &QSlider::valueChanged, this, [this, ch](int v) {
    if (refreshing_) return;
    ChangeMaxVolume(ctx_.dev, ch, v);
    RefreshChannel(Ch(ch), WorkingSettings(ctx_.dev));
  });
  connect(c.enable, &QCheckBox::toggled, this, [this, ch](bool on) {
    if (refreshing_) return;
    EnableStartVolume(ctx_.dev, ch, on);
    RefreshChannel(Ch(ch), WorkingSettings(ctx_.dev));
  });
}

void SetDlg::RefreshChannel(const Channel& c, const SettingsRecord& r) {
  // The old value is restored instead of false, because Refresh calls this with the flag already
  // set. Clearing it here would let the rest of that Refresh write its values back as edits.
  const bool was = refreshing_;
  refreshing_ = true;
  const int lang = ctx_.Lang();
  const int start = StartVolume(r, c.ch);
  // A stored maximum below the slider's range is shown as the lowest allowed one; the record
  // itself is not changed.
  const int max = std::max<int>(MaxVolume(r, c.ch), kMaxVolumeMin);
  const bool used = start != 0;
  c.max->setValue(max);
  c.max_value->setText(QString::number(max));
  // While in use the slider runs from 1: a start volume of 0 is "not used", which the
  // "启用" box sets, so a drag never switches the slider off under the mouse.
  c.start->setRange(used ? 1 : 0, max);
  // The range has to be set first, since setValue clamps to it: with an old range up to 20, a new
  // start volume of 30 would end at 20.
  c.start->setValue(start);
  c.start->setEnabled(used);
  c.start_label->setEnabled(used);
  c.enable->setChecked(used);
  c.start_value->setText(QString::fromStdString(StartVolumeText(lang, start)));
  c.start->setAccessibleName(c.start_label->text());
  c.max->setAccessibleName(c.max_label->text());
  refreshing_ = was;
}

// Takes one copy of the record and fills the controls from it, so they all show the same state. It
// sets the flag to false at the end and so must not be called from within another refresh.
void SetDlg::Refresh() {
  refreshing_ = true;
  const SettingsRecord r = WorkingSettings(ctx_.dev);
  std::string model;
  {
    // The name is copied under the mutex, and the lock is released before any widget is touched.
    std::lock_guard lk(ctx_.dev.model_mutex);
    model = ctx_.dev.identity.ModelName();
  }
  hdmi_group_->setVisible(!HidesHdmiMute(model));
  RefreshChannel(mic_, r);
  RefreshChannel(music_, r);
  const bool panel = PanelLocked(r);
  panel_lock_->setChecked(panel);
  volume_lock_->setChecked(VolumeLocked(r));
  mode_lock_->setChecked(ModeLocked(r));
  volume_lock_->setEnabled(panel);
  mode_lock_->setEnabled(panel);
  // A byte the radios have no button for (or a routing value of 48 and more) checks none.
  save_auto_->setAutoExclusive(false);
  // Qt does not let the checked button of an exclusive set be unchecked by setChecked(false).
  // Without lifting the exclusivity, a stored value of 2 would leave the previous choice marked.
  save_mode_->setAutoExclusive(false);
  save_auto_->setChecked(VolumeSaveMode(r) == 0);
  save_mode_->setChecked(VolumeSaveMode(r) == 1);
  save_auto_->setAutoExclusive(true);
  save_mode_->setAutoExclusive(true);
  const int power = PowerOnMode(r);
  // An index of -1 leaves the box blank. With four modes the values 0 to 4 select an entry, while
  // 7 shows none instead of a wrong mode.
  power_on_->setCurrentIndex(power >= 0 && power <= kModeCount ? power : -1);
  hdmi_mute_->setChecked(HdmiMuted(r));
  const SurroundRouting route = GetSurroundRouting(r);
  // The button group enforces its own exclusivity, so it is lifted in the same way; a route
  // outside 0 to 2 then clears all three buttons.
  routing_->setExclusive(false);
  for (int i = 0; i < 3; ++i) routes_[size_t(i)]->setChecked(i == int(route));
  routing_->setExclusive(true);
  // Loaded once, so every button is compared with the same mode even if another thread changes it
  // meanwhile.
  const int mode = ctx_.dev.current_mode.load();
  for (int m = 0; m < kModeCount; ++m) factory_[size_t(m)]->setChecked(m == mode);
  refreshing_ = false;
}

void SetDlg::RetranslateCode() {
  // Only entry 0 is translated; the mode entries keep the names they got in the constructor.
  // Changing an item's text does not move the selection, so no edit is made.
  power_on_->setItemText(0, Tq(ctx_.Lang(), "自动", "Auto"));
  const int lang = ctx_.Lang();
  max_group_->setTitle(Tq(lang, "最大音量", "Max vol"));
  power_on_->setAccessibleName(power_on_label_->text());
  for (int m = 0; m < kModeCount; ++m) {
    factory_[size_t(m)]->setAccessibleDescription(
        Tq(lang, "恢复该机器模式的出厂设置", "Factory content of this machine mode"));
  }
}

void SetDlg::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) {
    RetranslateCode();
    // The start volume texts depend on the language and are built in RefreshChannel, so new
    // captions alone are not enough.
    Refresh();
  }
  QDialog::changeEvent(ev);
}

void SetDlg::showEvent(QShowEvent* ev) {
  Refresh();
  QDialog::showEvent(ev);
}

void SetDlg::done(int result) {
  // The base call hides the window and sets the result first, so receivers of the message and of
  // closed() find the dialog already hidden.
  QDialog::done(result);
  // The start volumes may have moved the live volumes: the ribbon shows them again. (Only
  // when the user closed the dialog; not when the program tears its windows down.)
  ctx_.hub.Publish(kUiVolumesChanged);
  Q_EMIT closed();
}

void SetDlg::closeEvent(QCloseEvent* ev) {
  // The close box drops unapplied edits; Cancel (reject) keeps them in the working copy.
  CloseBox();
  // For a visible dialog the base handler calls reject(), which leads to done(). The edits are
  // therefore discarded before the volume message goes out.
  QDialog::closeEvent(ev);
}

void SetDlg::CloseBox() {
  DiscardSettingsEdits(ctx_.dev);
  Refresh();
}

// The window stays open. Refresh then shows the working copy as it stands after the apply.
void SetDlg::Apply() {
  ApplySettings(ctx_.dev);
  Refresh();
}

// The progress window opens only when the request was really sent; with any other outcome just the
// marks are restored. If M1 is current and M3 is clicked, Qt checks M3, and the loop below clears
// it and checks M1 again. The marks move when a later Refresh finds another current mode.
void SetDlg::OnFactory(int mode) {
  if (ResetMachineMode(ctx_.dev, mode) == ModeOutcome::kSent && ctx_.control) {
    ctx_.control->OpenSyncProgress();
  }
  // The selection shows the current machine mode, whatever was clicked.
  const int current = ctx_.dev.current_mode.load();
  // setChecked does not emit clicked, so restoring the marks cannot start another reset.
  for (int m = 0; m < kModeCount; ++m) factory_[size_t(m)]->setChecked(m == current);
}

void SetDlg::OnClearPlugs() {
  Device& dev = ctx_.dev;
  // Without a link the click does nothing, and the question is not asked.
  if (!dev.link.connected.load()) return;
  // Every plug the processor knows is forgotten: only on a yes (No is the default answer).
  if (dev.view == nullptr ||
      dev.view->Box(Tx(ctx_.Lang(), "确定要清空所有插座数据吗?", "Clear all smart plug data?"), "",
                    BoxButtons::kYesNo, BoxIcon::kWarning) != BoxAnswer::kYes) {
    return;
  }
  // The waiting message appears only if the reset was started; a false result ends here without
  // one.
  if (plug_reset_(dev) && dev.view) {
    dev.view->ShowInfo(Tx(ctx_.Lang(), "正在清除插座数据，请稍等……", "Resetting, wait a moment"),
                       kSetPlugResetPopupMs);
  }
}

// Sees the events of every child that existed when the constructor installed the filter, so a
// control added later needs its own installation. With the focus on a volume slider, turning the
// wheel over the power-on list moves that slider and leaves the list alone. When no slider has the
// focus, the widget under the mouse gets the wheel as usual.
bool SetDlg::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::Wheel) {
    auto* focused = qobject_cast<QSlider*>(focusWidget());
    // The test against obj ends the recursion: sendEvent below brings the same event back through
    // this filter with the slider as receiver, and it must then pass on to the slider itself. A
    // disabled slider takes no redirected wheel.
    if (focused && obj != focused && focused->isEnabled() && isAncestorOf(focused)) {
      QCoreApplication::sendEvent(focused, ev);
      // Reports the event as handled, so the widget under the mouse does not act on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace rb482
