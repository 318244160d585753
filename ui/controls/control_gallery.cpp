// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/control_gallery.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/dsp_math/biquad.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/control_common.h"
#include "ui/controls/eq_band_group.h"
#include "ui/controls/eq_panel.h"
#include "ui/controls/peak_meter.h"
#include "ui/controls/small_eq_panel.h"

namespace rb482 {

namespace {

// Builds one sheet that shows the shared controls in fixed states, with every value a literal so
// that the picture does not depend on a device. CreateControlGallery places titled boxes in a grid
// and fills them through helpers for the equalizer graphs and directly for the overviews, sliders
// and meters. The widgets are owned through their Qt parents, and DemoDevice wraps a Device in a
// QObject so that the sheet can own that as well. Both band group demos share this one device.
struct DemoDevice : QObject {
  explicit DemoDevice(QObject* parent) : QObject(parent) {}
  Device dev;
};

QGroupBox* Box(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  return box;
}

CEqPanel* MusicPanel(int lang, QWidget* parent) {
  auto* eq = new CEqPanel(1040, parent);
  eq->SetLanguage(lang);
  eq->setFixedSize(620, 260);
  eq->SetEqType(6);
  const float gains[32] = {3, 4, 5, 4,  3,  2,  1,  0,  -1, -2, -3, -2, 0, 0, 0, 0,
                           0, 6, 0, -1, -2, -3, -4, -3, -2, -1, 0,  1,  2, 3, 2, 1};
  for (int b = 0; b < 32; ++b) {
    eq->Band(b).gain = gains[b];
    // Writing the gain field recalculates nothing by itself, so each band is recomputed after its
    // change.
    eq->RecomputeBand(b);
  }
  // Band 17 keeps the gain of 6 it has in the table above; this call gives it a definite type,
  // frequency and Q as well, since it is the band shown selected.
  eq->SetBand(17, kFilterPeaking, 1000.0f, 6.0f, 1.41f);
  eq->SetSelectedBand(17);
  return eq;
}

CEqPanel* ChannelPanel(int lang, QWidget* parent) {
  auto* eq = new CEqPanel(1040, parent);
  eq->SetLanguage(lang);
  eq->setFixedSize(620, 260);
  eq->SetEqType(8);
  eq->SetBand(9, kFilterPeaking, 120.0f, 0.0f, 1.41f);
  eq->SetBandTypeFromMenu(9, 3);  // "HP": Butterworth 24 dB high-pass
  eq->SetBand(3, kFilterPeaking, 250.0f, -4.5f, 2.0f);
  eq->SetBand(6, kFilterHighShelf, 2000.0f, 5.0f, 0.7f);
  eq->SetBandTypeFromMenu(6, 5);
  // Given again after the menu choice, so the band ends at a gain of 5 whatever that choice does
  // to it.
  eq->SetBandGain(6, 5.0f);
  eq->SetSelectedBand(9);
  return eq;
}

}  // namespace

// A graph with its band table, or with its band editor when a band is selected.
QWidget* GroupDemo(Device& dev, int lang, int select, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* lay = new QHBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* eq = new CEqPanel(1040, w);
  eq->SetLanguage(lang);
  // A negative select asks for the table form, with a graph 300 wide beside a group of 290.
  // Otherwise the editor form is built, 560 beside 360, with a different bank type.
  eq->setFixedSize(select < 0 ? 300 : 560, 190);
  eq->SetEqType(select < 0 ? 2 : 15);
  if (select < 0) {
    eq->SetBand(1, kFilterLowShelf, 100.0f, 4.0f, 0.7f);
    eq->SetBand(3, kFilterPeaking, 400.0f, -3.0f, 2.5f);
    eq->SetBand(5, kFilterHighPass, 1600.0f, 0.0f, 0.7f);
    eq->SetBand(6, kFilterOff, 3200.0f, 0.0f, 1.41f);
  } else {
    eq->SetBand(0, kFilterHighPass, 50.0f, 0.0f, 0.7f);
    // The sheet calls the editor form with select 2, so this is the band whose values the editor
    // shows.
    eq->SetBand(2, kFilterPeaking, 200.0f, 3.5f, 1.41f);
  }
  auto* group = new CEqBandGroup(dev, *eq, w);
  group->SetLanguage(lang);
  group->setFixedSize(select < 0 ? 290 : 360, 190);
  // Comes after the SetBand calls above, so the table is built from the finished bands.
  group->RebuildTable();
  if (select >= 0) {
    eq->SetSelectedBand(select);
    group->ShowBand(select);
  }
  lay->addWidget(eq);
  lay->addWidget(group);
  return w;
}

QWidget* CreateControlGallery(int lang, QWidget* parent) {
  auto* sheet = new QWidget(parent);
  sheet->setObjectName(QStringLiteral("controlGallery"));
  // A plain child widget does not paint its Window colour without this, and the palette set below
  // would have no effect.
  sheet->setAutoFillBackground(true);
  QPalette pal = sheet->palette();
  pal.setColor(QPalette::Window, PageBackground());
  sheet->setPalette(pal);
  auto* grid = new QGridLayout(sheet);

  auto* b1 =
      Box(TextPair(lang, "32 段均衡，选中参量段", "32-band bank, peaking band selected"), sheet);
  (new QVBoxLayout(b1))->addWidget(MusicPanel(lang, b1));
  grid->addWidget(b1, 0, 0);
  auto* b2 = Box(TextPair(lang, "通道均衡与分频头", "Channel bank with its crossover head"), sheet);
  (new QVBoxLayout(b2))->addWidget(ChannelPanel(lang, b2));
  grid->addWidget(b2, 0, 1);

  // The demonstration device is never connected: the groups' edits go nowhere. The sheet
  // owns it.
  auto* holder = new DemoDevice(sheet);
  Device& demo_device = holder->dev;
  auto* b3 = Box(TextPair(lang, "均衡段列表", "Band table"), sheet);
  (new QVBoxLayout(b3))->addWidget(GroupDemo(demo_device, lang, -1, b3));
  grid->addWidget(b3, 1, 0);
  auto* b4 = Box(TextPair(lang, "单段编辑", "Band editor"), sheet);
  auto* b4l = new QHBoxLayout(b4);
  b4l->addWidget(GroupDemo(demo_device, lang, 2, b4));
  b4l->addStretch(1);
  grid->addWidget(b4, 2, 0, 1, 2);

  auto* b7 = Box(TextPair(lang, "效果均衡概览：模式一、模式二（旁路）、模式三",
                          "Small overviews: mode 0, mode 1 bypassed, mode 2"),
                 sheet);
  auto* b7l = new QHBoxLayout(b7);
  const QColor colours[3] = {QColor(0, 200, 255), QColor(0, 220, 0), QColor(100, 100, 100)};
  for (int i = 0; i < 3; ++i) {
    auto* ov = new CSmallEqPanel(b7);
    ov->setFixedSize(170, 90);
    ov->SetCurveColor(colours[i]);
    // The third overview keeps its initial bands and gets only its grey curve colour.
    if (i < 2) {
      ov->BandAt(0).type = i == 0 ? kFilterHighPass : kFilterLowShelf;
      ov->BandAt(0).q = 0.7f;
      ov->SetBandGain(0, i == 0 ? 0.0f : 6.0f);
      ov->SetBandGain(2, i == 0 ? 5.0f : -4.0f);
      ov->SetBandGain(4, i == 0 ? -6.0f : 3.0f);
      ov->BandAt(6).type = i == 0 ? kFilterHighShelf : 7;
      ov->SetBandGain(6, i == 0 ? 4.0f : 0.0f);
    }
    // Only the middle overview, the one the title calls bypassed, has this switched on.
    ov->SetPassShown(i == 1);
    ov->setAccessibleName(TextPair(lang, "混响均衡", "Reverb EQ"));
    b7l->addWidget(ov);
  }
  b7l->addStretch(1);
  grid->addWidget(b7, 1, 1);

  auto* b5 =
      Box(TextPair(lang, "滑块：正常、焦点、禁用", "Sliders: enabled, focused, disabled"), sheet);
  auto* sl = new QGridLayout(b5);
  CXBmpSlider* focused = nullptr;
  for (int i = 0; i < 3; ++i) {
    // No preset call is needed here, as the constructor already sets up a horizontal slider; the
    // vertical ones below need SetupVertical.
    auto* h = new CXBmpSlider(1100 + i, b5);
    h->setFixedSize(160, 22);
    // The range has to come before the position: against the initial 0 to 100, SetPos(-60) would
    // be clamped to 0.
    h->SetRange(-150, 150);
    h->SetPos(i == 0 ? 0 : i == 1 ? 90 : -60);
    h->SetBgColor(PageBackground());
    h->setEnabled(i != 2);
    sl->addWidget(h, i, 0);
    auto* v = new CXBmpSlider(1110 + i, b5);
    v->SetupVertical();
    v->setFixedSize(22, 100);
    v->SetRange(10, 200);
    v->SetPos(i == 0 ? 70 : i == 1 ? 150 : 30);
    v->SetBgColor(PageBackground());
    v->setEnabled(i != 2);
    // Spans the three rows of horizontal sliders, so the vertical ones stand side by side to their
    // right.
    sl->addWidget(v, 0, 1 + i, 3, 1);
    // Only one widget can hold the focus, so the middle horizontal slider is picked and the middle
    // vertical one is shown in its normal state.
    if (i == 1) focused = h;
  }
  grid->addWidget(b5, 3, 0);

  auto* b6 = Box(TextPair(lang, "电平表与峰值", "Peak meter with peaks"), sheet);
  auto* ml = new QHBoxLayout(b6);
  auto* meter = new CPeakMeterCtrl(b6);
  meter->SetMeterBands(6, 8);
  meter->SetVertical(true);
  meter->SetBgColor(QColor(20, 20, 20));
  meter->setFixedSize(120, 100);
  const int levels[6] = {60, 45, 30, 20, 52, 8};
  meter->SetData(levels, 0, 6);
  // A few ticks of fall-off: the peaks stay up while the levels drop.
  for (int t = 0; t < 3; ++t) meter->Tick();
  meter->SetRefreshInterval(3600 * 1000);  // held still for the picture
  auto* hmeter = new CPeakMeterCtrl(b6);
  hmeter->SetMeterBands(2, 16);
  hmeter->setFixedSize(200, 30);
  const int hl[2] = {50, 34};
  // No ticks follow for this meter, unlike the first.
  hmeter->SetData(hl, 0, 2);
  hmeter->SetRefreshInterval(3600 * 1000);
  ml->addWidget(meter);
  ml->addWidget(hmeter);
  grid->addWidget(b6, 3, 1);

  // The slider is handed over as a property and not focused here, because a widget gets the
  // keyboard focus only once its window is active. It is stored as a QObject*, so a reader must
  // ask for that type and cast.
  sheet->setProperty("focusTarget", QVariant::fromValue<QObject*>(focused));
  return sheet;
}

}  // namespace rb482
