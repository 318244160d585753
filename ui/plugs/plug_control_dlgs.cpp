// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_control_dlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/plugs/plug_model.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/palette_colour.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"

namespace rb482 {

namespace {

// Two window-modal dialogs that set the value of one plug node: a pair of on and off buttons, and
// a slider from 0 to kValueFull with step and end buttons. Neither talks to the plug itself; a
// click or a slider release goes to PlugOps::SetValue with the node fixed at construction. The
// stored value is read once, while the voltage dialog is built, so afterwards the slider shows
// what was asked for, not what the plug reports. Both constructors give the controls their ids and
// default texts, then apply the language by template id, and copy the accessible names from the
// resulting texts last.
void PageColours(QDialog* d) {
  d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  d->setWindowModality(Qt::WindowModal);
  d->setAutoFillBackground(true);
  QPalette pal = d->palette();
  pal.setColor(QPalette::Window, QColor(240, 250, 255));
  d->setPalette(pal);
}

// The image of the switch buttons: a lamp, lit or dark.
QIcon LampIcon(bool on) {
  QPixmap pm(48, 48);
  // A new QPixmap holds undefined pixels, so it has to be cleared before the shapes are drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(on ? QColor(255, 210, 40) : QColor(150, 150, 150));
  p.drawEllipse(QRectF(10, 4, 28, 28));
  // The base joins the bulb: the circle ends at y = 4 + 28 = 32, where the rectangle starts, and
  // both are centred on x = 24.
  p.setBrush(QColor(110, 110, 110));
  p.drawRect(QRectF(17, 32, 14, 10));
  return QIcon(pm);
}

}  // namespace

// The two ends are words, so with a full value of 99 the texts run "OFF" for 0, "1%" to "98%",
// then "Max"; values outside the range take the word of the nearer end.
QString VoltageText(int lang, int value) {
  if (value <= 0) return Tq(lang, "关", "OFF");
  if (value >= kValueFull) return Tq(lang, "最大", "Max");
  return QString::asprintf("%d%%", value);
}

PlugSwitchDlg::PlugSwitchDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ops_(ops), node_(node) {
  SetTemplateId(this, kTplPlugSwitch);
  setObjectName(QStringLiteral("plugSwitchDlg"));
  PageColours(this);
  const int lang = ctx_.Lang();
  setWindowTitle(Tq(lang, "开关控制", "Switch control") + QStringLiteral(": ") +
                 QString::fromStdString(NodeName(ctx_.dev, node_)));
  // The button carries just the lamp, so its caption is a label of its own under a second control
  // id.
  auto make = [&](int id, int text_id, bool on) {
    auto* b = new QPushButton(this);
    SetCtrlId(b, id);
    b->setIcon(LampIcon(on));
    b->setIconSize(QSize(48, 48));
    b->setMinimumSize(96, 72);
    b->setCursor(Qt::PointingHandCursor);
    auto* t = new TextLabel(on ? Tq(lang, "开", "ON") : Tq(lang, "关", "OFF"), this);
    SetCtrlId(t, text_id);
    t->setAlignment(Qt::AlignCenter);
    t->setBuddy(b);
    return std::pair{b, t};
  };
  auto [on, on_text] = make(kIdSwitchOn, kIdSwitchOnText, true);
  auto [off, off_text] = make(kIdSwitchOff, kIdSwitchOffText, false);
  on_ = on;
  off_ = off;
  auto* grid = new QGridLayout(this);
  grid->addWidget(on_, 0, 0);
  grid->addWidget(off_, 0, 1);
  grid->addWidget(on_text, 1, 0);
  grid->addWidget(off_text, 1, 1);
  ctx_.lang.Apply(this, kTplPlugSwitch);
  // An icon button has no text a screen reader could speak. The names are taken after Apply so
  // that they match the captions shown.
  on_->setAccessibleName(on_text->text());
  off_->setAccessibleName(off_text->text());
  // Handed through SetValue to the wait window as its delay; it is read once here and captured by
  // both handlers.
  const int delay = ops_.Timing().delayed_open;
  // The dialog stays open after a click. PlugDlg::SetValue ignores a click that comes while
  // another plug operation is still running.
  connect(on_, &QPushButton::clicked, this, [this, delay] {
    ops_.SetValue(node_, kValueOn, QString::fromUtf8("设备开启操作"), delay);
  });
  connect(off_, &QPushButton::clicked, this, [this, delay] {
    ops_.SetValue(node_, kValueOff, QString::fromUtf8("设备关闭操作"), delay);
  });
}

PlugVoltageDlg::PlugVoltageDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ops_(ops), node_(node) {
  SetTemplateId(this, kTplPlugVoltage);
  setObjectName(QStringLiteral("plugVoltageDlg"));
  PageColours(this);
  const int lang = ctx_.Lang();
  setWindowTitle(Tq(lang, "电压控制: ", "Voltage: ") +
                 QString::fromStdString(NodeName(ctx_.dev, node_)));
  auto* label = new TextLabel(Tq(lang, "电压:", "Voltage:"), this);
  SetCtrlId(label, kIdVoltLabel);
  slider_ = new QSlider(Qt::Horizontal, this);
  SetCtrlId(slider_, kIdVoltSlider);
  slider_->setRange(0, kValueFull);
  slider_->setPageStep(10);
  slider_->setMinimumWidth(260);
  // A stored value above the range, such as the 255 of a switched-on plug, is shown as kValueFull.
  // Nothing is connected yet, so setting the start value sends nothing to the plug.
  slider_->setValue(std::min<int>(NodeValue(ctx_.dev, node_), kValueFull));
  label->setBuddy(slider_);
  value_ = new TextLabel(this);
  SetCtrlId(value_, kIdVoltValue);
  value_->setMinimumWidth(48);
  auto button = [&](int id, const QString& text) {
    auto* b = new QPushButton(text, this);
    SetCtrlId(b, id);
    return b;
  };
  auto* down = button(kIdVoltDown, QStringLiteral("<"));
  auto* up = button(kIdVoltUp, QStringLiteral(">"));
  auto* off = button(kIdVoltOff, Tq(lang, "关", "OFF"));
  auto* max = button(kIdVoltMax, Tq(lang, "最大", "Max"));
  down->setMaximumWidth(36);
  up->setMaximumWidth(36);
  auto* tip = new TextLabel(
      Tq(lang, "提示：松开滑动条后设置灯光亮度", "Tip：Release drag to set value"), this);
  SetCtrlId(tip, kIdVoltTip);
  QVBoxLayout* warn = new QVBoxLayout;
  // The three warning labels start empty and can get a text from the language step further down.
  for (int i = 0; i < 3; ++i) {
    auto* w = new TextLabel(this);
    SetCtrlId(w, kIdVoltWarnFirst + i);
    w->setWordWrap(true);
    SetRoleColour(w, QPalette::WindowText, QColor(255, 0, 0));
    warn->addWidget(w);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(down);
  row->addWidget(slider_, 1);
  row->addWidget(up);
  row->addWidget(value_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(off);
  buttons->addWidget(max);
  buttons->addStretch(1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(row);
  lay->addLayout(buttons);
  lay->addWidget(tip);
  lay->addLayout(warn);

  // Needs the control ids set above, and has to run before the empty warnings are hidden and the
  // accessible names are copied, since both read the texts it leaves.
  ctx_.lang.Apply(this, kTplPlugVoltage);
  for (int i = 0; i < 3; ++i) {
    QLabel* w = FindCtrl<QLabel>(this, kIdVoltWarnFirst + i);
    if (w->text().trimmed().isEmpty()) w->hide();
  }
  slider_->setAccessibleName(label->text());
  // The visible "<" and ">" say nothing when read aloud, so these two get words instead of their
  // own text.
  down->setAccessibleName(Tq(lang, "减小", "Down"));
  up->setAccessibleName(Tq(lang, "增大", "Up"));
  off->setAccessibleName(off->text());
  max->setAccessibleName(max->text());
  ShowValue();
  slider_->setFocus();

  connect(slider_, &QSlider::valueChanged, this, [this] {
    ShowValue();
    // Keys and accessibility actions move the slider without a drag: they send at once.
    if (!slider_->isSliderDown()) Send();
  });
  // A drag from 20 to 60 updates the text all the way but sends once, with 60, when the handle is
  // let go.
  connect(slider_, &QSlider::sliderReleased, this, &PlugVoltageDlg::Send);
  connect(down, &QPushButton::clicked, this, [this] {
    // With the signal through, the valueChanged handler would send as well and one click would
    // make two requests. Blocking it also stops the text update, hence the explicit ShowValue. The
    // slider clamps, so a step down from 0 stays at 0.
    const QSignalBlocker b(slider_);
    slider_->setValue(slider_->value() - 1);
    ShowValue();
    Send();
  });
  connect(up, &QPushButton::clicked, this, [this] {
    const QSignalBlocker b(slider_);
    slider_->setValue(slider_->value() + 1);
    ShowValue();
    Send();
  });
  // Sends even if the slider is already at 0, where setValue alone would signal no change; the
  // same level can thus be sent again. The Max button works alike.
  connect(off, &QPushButton::clicked, this, [this] {
    const QSignalBlocker b(slider_);
    slider_->setValue(0);
    ShowValue();
    Send();
  });
  connect(max, &QPushButton::clicked, this, [this] {
    const QSignalBlocker b(slider_);
    slider_->setValue(kValueFull);
    ShowValue();
    Send();
  });
}

QPushButton* PlugVoltageDlg::Button(int id) const { return FindCtrl<QPushButton>(this, id); }

// Must be called by hand after each change made with the slider's signals blocked.
void PlugVoltageDlg::ShowValue() {
  value_->setText(VoltageText(ctx_.Lang(), slider_->value()));
  slider_->setAccessibleDescription(value_->text());
}

// The slider's range keeps the value within 0 to kValueFull, so the narrowing to a byte loses
// nothing. The delay is 0, unlike in the switch dialog.
void PlugVoltageDlg::Send() {
  ops_.SetValue(node_, uint8_t(slider_->value()), QString::fromUtf8("正在设置……"), 0);
}

}  // namespace rb482
