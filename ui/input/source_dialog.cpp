// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/source_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QWheelEvent>

#include "core/model/texts.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/message_hub.h"
#include "ui/base/text_label.h"
#include "ui/controls/bmp_slider.h"

namespace rb482 {

namespace {

// Row geometry: radio, slider and level text on one line, rows 35 px apart.
constexpr int kTop = 20;
constexpr int kRadioX = 20;
constexpr int kRadioW = 120;
constexpr int kSliderX = 145;
constexpr int kSliderW = 220;
constexpr int kSliderH = 22;
constexpr int kTextX = 375;
constexpr int kTextW = 50;
constexpr int kRowH = 24;
// The text column ends at 375 + 50 = 425, which leaves the same 20 px margin on the right as
// kRadioX leaves on the left. Widening a column means moving the ones after it and this total.
constexpr int kWidth = 445;

}  // namespace

// Creates the widgets of every possible row once. Later refreshes only show, hide, move and
// recaption them, so the pointers in rows_ stay valid for the dialog's lifetime.
SourceSettingsDialog::SourceSettingsDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setModal(false);
  setObjectName(QStringLiteral("sourceSettings"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window,
               QColor(kPageBackground[0], kPageBackground[1], kPageBackground[2]));
  setPalette(pal);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  const auto& ids = SourceRowControlIds();
  for (int i = 0; i < kSourceRows; ++i) {
    Row& r = rows_[size_t(i)];
    r.radio = new QRadioButton(QString::fromUtf8(DefaultSourceCaption(i)), this);
    SetCtrlId(r.radio, ids[size_t(i)].radio);
    // The button id is the row index, the same number that OnRadio, OnLevel and the layout arrays
    // use.
    group_->addButton(r.radio, i);
    connect(r.radio, &QRadioButton::toggled, this, [this, i](bool on) { OnRadio(i, on); });
    r.slider = new CXBmpSlider(ids[size_t(i)].slider, this);
    SetCtrlId(r.slider, ids[size_t(i)].slider);
    r.slider->SetupHorizontal();
    r.slider->SetRange(0, 100);
    r.slider->setFixedSize(kSliderW, kSliderH);
    connect(r.slider, &CXBmpSlider::positionChanged, this,
            [this, i](int, int pos) { OnLevel(i, pos); });
    r.text = new TextLabel(this);
    SetCtrlId(r.text, ids[size_t(i)].text);
    r.text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // After a read-back, mode load or file load the rows and values follow the processor.
  ctx_.hub.Subscribe(kUiDeviceRefreshed, this, [this](intptr_t, intptr_t) {
    // A hidden window skips the work because showEvent refreshes it before it appears.
    if (isVisible()) RefreshFromDevice();
  });
  RefreshFromDevice();
}

void SourceSettingsDialog::showEvent(QShowEvent* ev) {
  RefreshFromDevice();
  QDialog::showEvent(ev);
}

// ActivationChange arrives both when the window gains and when it loses activation. The
// isActiveWindow test keeps only the gain, so leaving the window does not trigger a re-read.
void SourceSettingsDialog::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) Retranslate();
  // Asked for again while open, the window is only raised and activated: it shows the
  // processor's values then too.
  if (ev->type() == QEvent::ActivationChange && isActiveWindow()) RefreshFromDevice();
  QDialog::changeEvent(ev);
}

// Works in two stages: copy everything needed from the device model under its mutex, then lay out
// and fill the widgets from the copies. The layout goes first because ApplyLayout reads the
// layout_ computed here.
void SourceSettingsDialog::RefreshFromDevice() {
  std::string model;
  int version = 0;
  std::array<uint8_t, kIdentityExtraSize> extra{};
  std::array<int, kSourceRows> levels{};
  int selected = -1;
  {
    // One lock covers identity, levels and selection, so they belong to the same moment. It is
    // released before any widget is touched, so layout and text work never holds up other users of
    // the model.
    std::lock_guard lk(ctx_.dev.model_mutex);
    model = ctx_.dev.identity.ModelName();
    version = ctx_.dev.identity.CommandSetVersion();
    extra = ctx_.dev.identity.extra;
    for (int i = 0; i < kSourceRows; ++i) levels[size_t(i)] = SourceLevel(ctx_.dev.param, i);
    selected = SelectedSource(ctx_.dev.param);
  }
  // The description is the first five extra bytes.
  layout_ = ComputeSourceLayout(model, version, std::span<const uint8_t>(extra.data(), 5));
  ApplyLayout();
  for (int i = 0; i < kSourceRows; ++i) {
    Row& r = rows_[size_t(i)];
    r.slider->SetPos(levels[size_t(i)]);
    r.text->setText(QString::fromStdString(Format("%d%%", levels[size_t(i)])));
  }
  // Refreshing is not a user choice: nothing is written back.
  const QSignalBlocker block(group_);
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted around each
  // setChecked. Otherwise, with no matching row (selected = -1), the previous radio would stay
  // checked. The blocker on the radio itself is what keeps toggled from reaching OnRadio.
  for (int i = 0; i < kSourceRows; ++i) {
    const QSignalBlocker b(rows_[size_t(i)].radio);
    group_->setExclusive(false);
    rows_[size_t(i)].radio->setChecked(i == selected);
    group_->setExclusive(true);
  }
}

// Turns layout_ into geometry. A row's index picks its widgets, while its place picks the slot on
// screen, so hidden rows need leave no gap. With rows 35 px apart, place 2 gives y = 20 + 70 = 90
// and a bottom edge at 114.
void SourceSettingsDialog::ApplyLayout() {
  SetTemplateId(this, layout_.lang_section);
  // Starting at kTop gives the window a valid height even if the layout shows no row at all.
  int last_bottom = kTop;
  for (int i = 0; i < kSourceRows; ++i) {
    Row& r = rows_[size_t(i)];
    const bool shown = layout_.shown[size_t(i)];
    r.radio->setVisible(shown);
    r.slider->setVisible(shown);
    r.text->setVisible(shown);
    r.radio->setText(QString::fromStdString(layout_.caption[size_t(i)]));
    if (!shown) continue;
    const int y = kTop + kSourceRowStep * layout_.place[size_t(i)];
    r.radio->setGeometry(kRadioX, y, kRadioW, kRowH);
    // The slider is 2 px lower than the row, so this shifts it down by (24 - 22) / 2 = 1 px to
    // centre it on the line.
    r.slider->move(kSliderX, y + (kRowH - kSliderH) / 2);
    r.text->setGeometry(kTextX, y, kTextW, kRowH);
    // Takes the maximum because places need not rise with the row index; the last row visited may
    // not be the lowest one.
    last_bottom = std::max(last_bottom, y + kRowH);
  }
  setFixedSize(kWidth, last_bottom + kSourceBottomMargin);
  Retranslate();
}

// Runs after each layout as well as on a language change, since the language section and the
// captions both come from layout_. Slider and level text have no caption of their own, so they
// take the row's caption as their accessible name.
void SourceSettingsDialog::Retranslate() {
  setWindowTitle(ctx_.T("音源设置", "Source setting"));
  ctx_.lang.Apply(this, layout_.lang_section);
  for (int i = 0; i < kSourceRows; ++i) {
    Row& r = rows_[size_t(i)];
    const QString caption = QString::fromStdString(layout_.caption[size_t(i)]);
    r.slider->setAccessibleName(caption);
    r.text->setAccessibleName(caption);
  }
}

// Moving the choice from row 0 to row 2 toggles both radios, row 0 with false and row 2 with true.
// Acting only on true gives one write per choice.
void SourceSettingsDialog::OnRadio(int row, bool on) {
  if (on) WriteSelectedSource(ctx_.dev, row);
}

// The label shows the value returned by the write, not the raw slider position, so the two may
// differ if the write adjusts it.
void SourceSettingsDialog::OnLevel(int row, int pos) {
  const int v = WriteSourceLevel(ctx_.dev, row, pos);
  rows_[size_t(row)].text->setText(QString::fromStdString(Format("%d%%", v)));
}

void SourceSettingsDialog::wheelEvent(QWheelEvent* ev) {
  // Anywhere in the window the wheel works the focused level slider.
  for (const Row& r : rows_) {
    if (r.slider->hasFocus() && r.slider->isVisible()) {
      // The event is rebuilt because its local position must be in the slider's coordinates.
      // sendEvent delivers it synchronously, so a copy on the stack is enough.
      QWheelEvent copy(r.slider->mapFromGlobal(ev->globalPosition()), ev->globalPosition(),
                       ev->pixelDelta(), ev->angleDelta(), ev->buttons(), ev->modifiers(),
                       ev->phase(), ev->inverted());
      QApplication::sendEvent(r.slider, &copy);
      ev->accept();
      return;
    }
  }
  QDialog::wheelEvent(ev);
}

}  // namespace rb482
