// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/record_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "ui/app/ids.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {

constexpr uint8_t kRecordModule = kModuleRecord;  // 13
constexpr uint8_t kEqBypassParam = 5;
// Index i ties the send tables together: slider id, value label, caption and processor parameter.
// For i = 2 that is slider 1043, value label 1129, caption 1125 and parameter 8, so reordering one
// table means reordering them all.
constexpr uint8_t kSendParams[4] = {6, 7, 8, 9};
constexpr uint8_t kLevelParam = 12;
// These ids must stay ascending and without gaps, because the wheel filter in the constructor
// tests for a send slider with the range kSendIds[0] to kSendIds[3].
constexpr int kSendIds[4] = {1041, 1042, 1043, 1044};
constexpr int kSendValueIds[4] = {1127, 1128, 1129, 1130};
// The captions' ids: the language tables name them.
constexpr int kSendCaptionIds[4] = {1123, 1124, 1125, 1126};
// The compressor tables share one order: threshold, ratio, attack, release. The caption ids are
// not ascending because they follow that order, so don't sort them.
constexpr int kCompCaptionIds[4] = {1005, 1007, 1006, 1002};
constexpr int kLevelCaptionId = 1132;
constexpr int kCompValueIds[4] = {1225, 1226, 1227, 1228};
constexpr const char* kCompFormats[4] = {"%.0fdB", "%.1f:1", "%.0fms", "%.0fms"};
// Slider limits are whole numbers. The ratio's are in tenths, so its position has to be divided by
// 10 before it is shown or sent.
constexpr int kCompMin[4] = {kCompThresholdMin, kCompRatioTenthsMin, kCompAttackMin,
                             kCompReleaseMin};
constexpr int kCompMax[4] = {kCompThresholdMax, kCompRatioTenthsMax, kCompAttackMax,
                             kCompReleaseMax};
constexpr int kPageButton = 1074;

// An id of 0 leaves the label without a control id. The parent owns the label, as usual in Qt.
QLabel* Label(int id, QWidget* parent) {
  auto* l = new TextLabel(parent);
  if (id) SetCtrlId(l, id);
  return l;
}

}  // namespace

// Builds the widgets and their connections first, then applies the language and loads the device
// state. The last two steps use nearly every member, so new widgets must be created before them.
RecordPage::RecordPage(AppContext& ctx, QWidget* parent) : EditorPage(ctx, kTplRecord, parent) {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 6, 8, 6);
  top->setSpacing(6);
  buttons_ = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
  top->addWidget(buttons_);
  HighlightPageButton(buttons_, kPageButton);
  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  top->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  body->addLayout(left, 0);

  send_box_ = new QGroupBox(this);
  auto* sg = new QGridLayout(send_box_);
  for (int i = 0; i < 4; ++i) {
    send_captions_[size_t(i)] = Label(kSendCaptionIds[i], send_box_);
    sends_[size_t(i)] = MakePageSlider(kSendIds[i], 0, 100, 100, send_box_);
    sends_[size_t(i)]->setMinimumWidth(200);
    send_values_[size_t(i)] = Label(kSendValueIds[i], send_box_);
    send_values_[size_t(i)]->setMinimumWidth(44);
    sg->addWidget(send_captions_[size_t(i)], i, 0);
    sg->addWidget(sends_[size_t(i)], i, 1);
    sg->addWidget(send_values_[size_t(i)], i, 2);
    connect(sends_[size_t(i)], &CXBmpSlider::positionChanged, this, [this, i](int, int pos) {
      SetDspParameter(ctx_.dev, kRecordModule, kSendParams[i], pos);
      send_values_[size_t(i)]->setText(Fmt("%d%%", pos));
    });
  }
  level_caption_ = Label(kLevelCaptionId, send_box_);
  level_ = MakePageSlider(kIdLevel, 0, 100, 100, send_box_);
  level_value_ = Label(1131, send_box_);
  sg->addWidget(level_caption_, 4, 0);
  sg->addWidget(level_, 4, 1);
  sg->addWidget(level_value_, 4, 2);
  connect(level_, &CXBmpSlider::positionChanged, this, [this](int, int pos) {
    SetDspParameter(ctx_.dev, kRecordModule, kLevelParam, pos);
    level_value_->setText(Fmt("%d%%", pos));
  });
  // Five rows: the four sends and the level slider below them.
  for (int i = 0; i < 5; ++i) sg->setRowStretch(i, 1);
  sg->setVerticalSpacing(2);
  sg->setContentsMargins(6, 2, 6, 2);
  left->addWidget(send_box_, 1);

  comp_box_ = new QGroupBox(this);
  auto* cg = new QGridLayout(comp_box_);
  comp_switch_ = new QCheckBox(comp_box_);
  SetCtrlId(comp_switch_, kIdCompSwitch);
  // The switch takes row 0 across all three columns, which is why the sliders below start at row i
  // + 1.
  cg->addWidget(comp_switch_, 0, 0, 1, 3);
  for (int i = 0; i < 4; ++i) {
    comp_captions_[size_t(i)] = Label(kCompCaptionIds[i], comp_box_);
    comp_[size_t(i)] =
        MakePageSlider(kIdCompFirst + i, kCompMin[i], kCompMax[i], kCompMin[i], comp_box_);
    comp_[size_t(i)]->setMinimumWidth(200);
    comp_values_[size_t(i)] = Label(kCompValueIds[i], comp_box_);
    comp_values_[size_t(i)]->setMinimumWidth(44);
    cg->addWidget(comp_captions_[size_t(i)], i + 1, 0);
    cg->addWidget(comp_[size_t(i)], i + 1, 1);
    cg->addWidget(comp_values_[size_t(i)], i + 1, 2);
    connect(comp_[size_t(i)], &CXBmpSlider::positionChanged, this,
            [this, i](int, int pos) { OnComp(i, pos); });
  }
  // QCheckBox::toggled also fires when code changes the box, so RefreshFromDevice blocks signals
  // while it sets the state.
  connect(comp_switch_, &QCheckBox::toggled, this,
          [this](bool on) { SetCompressorActive(ctx_.dev, kCompRecord, on); });
  for (int i = 0; i < 5; ++i) cg->setRowStretch(i, 1);
  cg->setVerticalSpacing(2);
  cg->setContentsMargins(6, 2, 6, 2);
  left->addWidget(comp_box_, 1);

  // The equaliser: the band table or the band editor under the compressor, the graph beside.
  graph_ = new CEqPanel(kIdGraph, this);
  // Takes a reference to the graph, so graph_ must already exist here.
  bands_ = new CEqBandGroup(ctx_.dev, *graph_, this);
  // The table's rows take the height the column leaves them: no empty black area.
  left->addWidget(bands_, 1);
  bands_->Table()->SetRowFit(BandTable::Fit::kStretch);
  body->addWidget(graph_, 1);
  connect(graph_, &CEqPanel::copyPasteRequested, this, [this](int op, int bank) {
    if (op == 0) {
      // Op 0 copies the bank and any other op pastes into it. The equaliser is reloaded after
      // either one, which also drops the band selection.
      ctx_.clipboard.Copy(bank);
    } else {
      ctx_.clipboard.Paste(ctx_.dev, bank);
    }
    ReloadEq();
  });

  // As on the output page, a wheel turn over the page moves the focused slider.
  RouteWheelToFocus(this, [this](const QWidget* w) {
    const int id = CtrlId(w);
    return w == graph_ || (id >= kSendIds[0] && id <= kSendIds[3]) || id == kIdLevel ||
           (id >= kIdCompFirst && id <= kIdCompFirst + 3);
  });
  // Must run before RetranslateCode, which reads the caption texts to build the accessible names.
  ctx_.lang.Apply(this, kTplRecord);
  RetranslateCode();
  RefreshFromDevice();
}

void RecordPage::RetranslateCode() {
  const int lang = ctx_.Lang();
  send_box_->setTitle(Tq(lang, "录音输出", "Record"));
  for (int i = 0; i < 4; ++i) {
    // The accessible names are taken from the visible captions, so a screen reader announces the
    // slider by the same words in the current language.
    sends_[size_t(i)]->setAccessibleName(send_captions_[size_t(i)]->text().trimmed());
    comp_[size_t(i)]->setAccessibleName(comp_captions_[size_t(i)]->text().trimmed());
  }
  level_->setAccessibleName(level_caption_->text().trimmed());
  comp_box_->setTitle(Tq(lang, "压限", "Compressor"));
  graph_->SetLanguage(lang);
  graph_->setAccessibleName(QString::fromUtf8(EqBankName(kRecordBank, lang)));
  bands_->SetLanguage(lang);
  RetranslateDelayButton(ctx_, buttons_);
  HighlightPageButton(buttons_, kPageButton);
}

void RecordPage::RefreshFromDevice() {
  Device& dev = ctx_.dev;
  std::array<int, 4> sends{};
  int level = 0;
  {
    // The lock covers just the copying of the raw values and ends with this block. It must not
    // extend to ReloadEq below, because EqBypassed locks the same mutex.
    std::lock_guard lock(dev.model_mutex);
    for (int i = 0; i < 4; ++i)
      sends[size_t(i)] = DecodedInt(dev.param, kRecordModule, kSendParams[i]);
    level = DecodedInt(dev.param, kRecordModule, kLevelParam);
  }
  // The sliders stop at 0..100; the labels say what the processor holds.
  for (int i = 0; i < 4; ++i) {
    // A held value of 120 puts the slider at 100 while the label reads 120%.
    sends_[size_t(i)]->SetPos(std::clamp(sends[size_t(i)], 0, 100));
    send_values_[size_t(i)]->setText(Fmt("%d%%", sends[size_t(i)]));
  }
  level_->SetPos(std::clamp(level, 0, 100));
  level_value_->setText(Fmt("%d%%", level));
  {
    // Without the blocker, setChecked would fire toggled and send the state just read back to the
    // device.
    QSignalBlocker block(comp_switch_);
    comp_switch_->setChecked(CompressorActive(dev, kCompRecord));
  }
  const CompressorValues c = OutputCompressorOf(dev, kCompRecord);
  const float v[4] = {float(c.threshold), c.ratio, c.attack_ms, c.release_ms};
  for (int i = 0; i < 4; ++i) {
    // The ratio is scaled to tenths: 2.5 gives position 25 and the label "2.5:1". Rounding matters
    // because a float product just below a whole step would otherwise be cut to the step beneath.
    comp_[size_t(i)]->SetPos(int(std::lround(i == 1 ? v[i] * 10 : v[i])));
    comp_values_[size_t(i)]->setText(Fmt(kCompFormats[i], double(v[i])));
  }
  ReloadEq();
}

// Clears the selection, picks the record bank, then loads it from the device. The table is rebuilt
// last because bands_ works on graph_, which has to hold the new bank by then.
void RecordPage::ReloadEq() {
  graph_->SetSelectedBand(-1);
  graph_->SetEqType(kRecordBank);
  graph_->LoadBankFromImage(ctx_.dev);
  graph_->SetBypassShown(EqBypassed());
  bands_->RebuildTable();
  bands_->ShowTable();
}

void RecordPage::OnComp(int i, int pos) {
  // Undoes the tenths scaling of the ratio: position 25 becomes 2.5. The other three values are
  // used as they stand.
  const float v = i == 1 ? float(pos) / 10.0f : float(pos);
  comp_values_[size_t(i)]->setText(Fmt(kCompFormats[i], double(v)));
  // The compressor is sent as a set of four, so the three untouched values are read from the
  // device and only the moved one is replaced. Reading them from the sliders would send rounded
  // positions instead.
  CompressorValues c = OutputCompressorOf(ctx_.dev, kCompRecord);
  float t = float(c.threshold), r = c.ratio, a = c.attack_ms, rel = c.release_ms;
  (i == 0 ? t : i == 1 ? r : i == 2 ? a : rel) = v;
  SetOutputCompressor(ctx_.dev, kCompRecord, t, r, a, rel);
}

// Locks model_mutex itself, so don't call it with that mutex held. Any nonzero value counts as
// bypassed.
bool RecordPage::EqBypassed() const {
  std::lock_guard lock(ctx_.dev.model_mutex);
  return DecodedInt(ctx_.dev.param, kRecordModule, kEqBypassParam) != 0;
}

void RecordPage::ToggleEqBypass() {
  SetDspParameter(ctx_.dev, kRecordModule, kEqBypassParam, EqBypassed() ? 0 : 1);
  // Reads the state again after the write, so the graph shows what the model holds and not an
  // assumed result.
  graph_->SetBypassShown(EqBypassed());
}

void RecordPage::ResetEq() {
  // Drops the selection before the bank changes under it; ReloadEq then shows the reset bank.
  graph_->SetSelectedBand(-1);
  ResetEqBank(ctx_.dev, kRecordBank);
  ReloadEq();
}

void RecordPage::wheelEvent(QWheelEvent* ev) {
  // The wheel works the focused graph or slider wherever the pointer is on the page.
  QWidget* focus = focusWidget();
  // focusWidget() returns null when no child has been given focus, hence the check before CtrlId.
  // The searches cover the send and compressor sliders, and the last test admits any focused
  // widget whose id is 1046 or higher.
  const bool takes = focus == graph_ || focus == level_ ||
                     std::find(sends_.begin(), sends_.end(), focus) != sends_.end() ||
                     std::find(comp_.begin(), comp_.end(), focus) != comp_.end() ||
                     (focus && CtrlId(focus) >= 1046);
  // Sending the event to the page itself would re-enter this handler without end. When nothing
  // suitable has focus, the base class handles the wheel.
  if (takes && focus != this) {
    QCoreApplication::sendEvent(focus, ev);
    return;
  }
  EditorPage::wheelEvent(ev);
}

}  // namespace rb482
