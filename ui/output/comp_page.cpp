// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/comp_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/outputs/output_compressor.h"
#include "core/outputs/output_roles.h"
#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {
// One row of the slider table. min, max and initial are in slider steps, which for the ratio are
// tenths: an initial 10 means 1.0:1.
struct SliderDef {
  int id;
  int label_id;
  int value_id;
  const char* caption;  // the template's text; the language tables replace it
  int min;
  int max;
  int initial;
};
// The order is shared by sliders_, values_, RefreshFromDevice, ShowValues and the switch in
// OnSlider, all of which index by position. Reordering the rows here means changing each of them.
constexpr SliderDef kSliders[4] = {
    {CompPage::kIdThreshold, 1005, 1038, "Threshold", kCompThresholdMin, kCompThresholdMax, 0},
    {CompPage::kIdRatio, 1007, 1039, "Ratio", kCompRatioTenthsMin, kCompRatioTenthsMax, 10},
    {CompPage::kIdAttack, 1006, 1040, "Attack time", kCompAttackMin, kCompAttackMax, 1},
    {CompPage::kIdRelease, 1002, 1041, "Release time", kCompReleaseMin, kCompReleaseMax, 100},
};

// Cuts toward zero, so 3.9 becomes 3 and -12.7 becomes -12. NaN and infinity give 0, and the clamp
// keeps the value inside the int range, outside which the conversion would be undefined.
int Trunc(float v) {
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -1e9f, 1e9f));
}
}  // namespace

// Builds the controls, connects them, then applies the language table, fills the list and loads
// the first output. The load comes last because it needs all the widgets and, through
// RetranslateCode, reads the translated labels.
CompPage::CompPage(AppContext& ctx, QWidget* parent) : EditorPage(ctx, kTplComp, parent) {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 6, 8, 8);
  top->setSpacing(8);
  buttons_ = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
  buttons_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  top->addWidget(buttons_);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);

  auto* left = new QGridLayout;
  left->setHorizontalSpacing(8);
  left->setVerticalSpacing(10);
  auto* list_label = new TextLabel(QStringLiteral("Select CH"), this);
  SetCtrlId(list_label, kIdListLabel);
  list_ = new QComboBox(this);
  SetCtrlId(list_, kIdList);
  list_label->setBuddy(list_);
  left->addWidget(list_label, 0, 0);
  left->addWidget(list_, 0, 1, 1, 2);
  on_ = new QCheckBox(QStringLiteral("Comp ON"), this);
  SetCtrlId(on_, kIdOn);
  left->addWidget(on_, 1, 0, 1, 3);
  for (int i = 0; i < 4; ++i) {
    const SliderDef& d = kSliders[i];
    auto* label = new TextLabel(QString::fromLatin1(d.caption), this);
    SetCtrlId(label, d.label_id);
    auto* s = MakePageSlider(d.id, d.min, d.max, d.initial, this);
    s->setMinimumWidth(180);
    label->setBuddy(s);
    auto* value = new TextLabel(this);
    SetCtrlId(value, d.value_id);
    value->setMinimumWidth(56);
    sliders_[size_t(i)] = s;
    values_[size_t(i)] = value;
    left->addWidget(label, 2 + i, 0);
    left->addWidget(s, 2 + i, 1);
    left->addWidget(value, 2 + i, 2);
    connect(s, &CXBmpSlider::positionChanged, this, [this, i](int, int pos) { OnSlider(i, pos); });
  }
  // Grid rows 2 to 5 hold the four sliders and share the spare height equally; the list and the
  // check box keep their natural height.
  for (int r = 2; r < 6; ++r) left->setRowStretch(r, 1);
  left->setContentsMargins(0, 0, 0, 24);
  body->addLayout(left, 0);

  curve_ = new CompressPanel(this);
  SetCtrlId(curve_, kIdCurve);
  // With the lower point at -90 dB, the bottom of the scale, the curve's first segment has no
  // length and the line starts in the lower left corner.
  curve_->SetLower(-90.0f);
  curve_->SetLowerFactor(1.0f);
  body->addWidget(curve_, 1);

  connect(list_, &QComboBox::currentIndexChanged, this, [this](int row) {
    // A combo box reports -1 when it has no current item. The check keeps such a row from becoming
    // the output index used for device access.
    if (row < 0 || row >= kOutputCount) return;
    selected_ = row;
    RefreshFromDevice();
  });
  connect(on_, &QCheckBox::toggled, this, [this](bool on) {
    SetCompressorActive(ctx_.dev, selected_, on);
    curve_->SetOn(on);
  });

  // The test relies on the four slider ids being consecutive, 1014 to 1017. A slider numbered
  // outside that range would not get the wheel this way.
  RouteWheelToFocus(this, [](const QWidget* w) {
    const int id = CtrlId(w);
    return id >= kIdThreshold && id <= kIdRelease;
  });
  ctx_.lang.Apply(this, kTplComp);
  FillList();
  RefreshFromDevice();
}

void CompPage::FillList() {
  HighlightPageButton(buttons_, 1075);
  // Clearing and refilling moves the current index: with output 3 selected, the first addItem
  // would report row 0 and overwrite selected_. The handler would also call RefreshFromDevice,
  // which comes back here through RetranslateCode.
  const QSignalBlocker block(list_);
  list_->clear();
  for (int n = 0; n < kOutputCount; ++n) list_->addItem(OutputListName(ctx_.Lang(), n));
  list_->setCurrentIndex(selected_);
  list_->setAccessibleName(ctx_.T("选择通道", "Select CH"));
}

void CompPage::RetranslateCode() {
  FillList();
  curve_->SetLanguage(ctx_.Lang());
  RetranslateDelayButton(ctx_, buttons_);
  for (int i = 0; i < 4; ++i) {
    // The accessible name is taken from the caption label as it now reads, so the language table
    // must be applied beforehand. A label that is not found leaves the slider's name unchanged.
    if (QLabel* l = FindCtrl<QLabel>(this, kSliders[i].label_id)) {
      sliders_[size_t(i)]->setAccessibleName(l->text().trimmed());
    }
  }
  on_->setAccessibleName(on_->text());
}

// Prints the stored values rather than the slider positions, so the two can differ by rounding: an
// attack of 12.6 ms reads "13ms" while its slider stands at 12.
void CompPage::ShowValues(float threshold, float ratio, float attack, float release) {
  values_[0]->setText(Fmt("%.0fdB", double(threshold)));
  values_[1]->setText(Fmt("%.1f:1", double(ratio)));
  values_[2]->setText(Fmt("%.0fms", double(attack)));
  values_[3]->setText(Fmt("%.0fms", double(release)));
}

// Loads everything for selected_: sliders, value texts, curve and check box. Both the list handler
// and the constructor depend on it.
void CompPage::RefreshFromDevice() {
  const CompressorValues c = OutputCompressorOf(ctx_.dev, selected_);
  const bool active = CompressorActive(ctx_.dev, selected_);
  sliders_[0]->SetPos(Trunc(float(c.threshold)));
  // The slider counts tenths, so a ratio of 2.5 goes to position 25; OnSlider divides by 10 on the
  // way back.
  sliders_[1]->SetPos(Trunc(c.ratio * 10.0f));
  sliders_[2]->SetPos(Trunc(c.attack_ms));
  sliders_[3]->SetPos(Trunc(c.release_ms));
  ShowValues(float(c.threshold), c.ratio, c.attack_ms, c.release_ms);
  curve_->SetThreshold(float(c.threshold));
  // The curve wants output change per input change, the inverse of the ratio: 4:1 gives 0.25. A
  // ratio of zero or less falls back to 1, a straight line, instead of dividing by zero.
  curve_->SetSlope(c.ratio > 0.0f ? 1.0f / c.ratio : 1.0f);
  {
    // Without the blocker, showing the state would run the toggled handler and send it back to the
    // device. That handler also updates the curve, hence the separate SetOn below.
    const QSignalBlocker block(on_);
    on_->setChecked(active);
  }
  curve_->SetOn(active);
  RetranslateCode();
}

// Starts from the four stored values and replaces only the one that moved, since the setter takes
// all four together. The other three keep their stored precision instead of being cut to slider
// steps.
void CompPage::OnSlider(int i, int pos) {
  CompressorValues c = OutputCompressorOf(ctx_.dev, selected_);
  float threshold = float(c.threshold), ratio = c.ratio, attack = c.attack_ms,
        release = c.release_ms;
  switch (i) {
    case 0:
      threshold = float(pos);
      curve_->SetThreshold(threshold);
      values_[0]->setText(Fmt("%.0fdB", double(threshold)));
      break;
    case 1:
      // Position 25 becomes a ratio of 2.5, and the curve gets a slope of 1 / 2.5 = 0.4.
      ratio = float(pos) / 10.0f;
      curve_->SetSlope(1.0f / ratio);
      values_[1]->setText(Fmt("%.1f:1", double(ratio)));
      break;
    case 2:
      attack = float(pos);
      values_[2]->setText(Fmt("%.0fms", double(attack)));
      break;
    default:
      release = float(pos);
      values_[3]->setText(Fmt("%.0fms", double(release)));
      break;
  }
  SetOutputCompressor(ctx_.dev, selected_, threshold, ratio, attack, release);
}

}  // namespace rb482
