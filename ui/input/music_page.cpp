// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/music_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/eq/eq_bank_ops.h"
#include "core/inputs/input_eq.h"
#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/app/page_button_bar.h"
#include "ui/base/palette_colour.h"
#include "ui/base/text_label.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/peak_meter.h"
#include "ui/controls/small_eq_panel.h"
#include "ui/input/image_button.h"
#include "ui/input/input_eq_section.h"

namespace rb482 {

using namespace music_ids;

namespace {

// The input format as shown: the two format names that are words read in Chinese on a
// Chinese screen; the codec names stay as they are.
QString FormatShown(int lang, const std::string& format) {
  // Only these exact texts are replaced, and only on a Chinese screen; anything else passes
  // through unchanged.
  if (lang == kChinese && format == "STEREO") return QString::fromUtf8("立体声");
  if (lang == kChinese && format == "LPCM MultiCh") return QString::fromUtf8("LPCM多声道");
  return QString::fromStdString(format);
}

constexpr int kListNumberW = 50;
constexpr int kListNameW = 130;
constexpr int kListValueW = 80;
constexpr int kListRowH = 20;
constexpr int kMicSliderW = 150;
constexpr int kSliderH = 22;
constexpr int kOverviewMinW = 120;
constexpr int kOverviewMinH = 48;

QColor ListTextColour(int mode) {
  // Music mode falls into the green case as well; the list is disabled there.
  return mode == kModeMicA ? QColor(0, 200, 255) : QColor(0, 255, 0);
}

QColor BandTableColour(int mode) {
  switch (mode) {
    case kModeMicA:
      return QColor(0, 200, 255);
    case kModeMicB:
      return QColor(0, 220, 0);
    default:
      return QColor(255, 200, 0);
  }
}

QLabel* Label(const char* text, int id, QWidget* parent) {
  auto* l = new TextLabel(QString::fromUtf8(text), parent);
  // An id of 0 means the label gets no control id.
  if (id != 0) SetCtrlId(l, id);
  return l;
}

QLabel* ValueLabel(int id, QWidget* parent) {
  auto* l = Label("", id, parent);
  l->setMinimumWidth(34);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

CXBmpSlider* HSlider(int id, int min, int max, int width, QWidget* parent) {
  auto* s = new CXBmpSlider(id, parent);
  s->SetupHorizontal();
  s->SetRange(min, max);
  s->setFixedSize(width, kSliderH);
  return s;
}

}  // namespace

MusicPage::MusicPage(AppContext& ctx, int mode, QWidget* parent)
    : EditorPage(ctx, kTplMusic, parent) {
  // Set before anything is built or refreshed, because sub_ later indexes the mode buttons and
  // selects the channel, the bank and the colours.
  sub_ = MusicModeOf(mode);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 6, 8, 6);
  root->setSpacing(6);

  // Mode buttons and the decoded input format.
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  static constexpr const char* kModeTexts[kMusicModeCount] = {"Mic CH A", "Mic CH B", "Music"};
  auto* mode_group = new QButtonGroup(this);
  for (int m = 0; m < kMusicModeCount; ++m) {
    auto* b = new ImageButton(ImageButton::Face::kCaption, this);
    b->setText(QString::fromUtf8(kModeTexts[m]));
    SetCtrlId(b, kModeButton[m]);
    MakePageButton(b, mode_group);
    // With a navigator the switch is left to it. Without one the page changes its own mode, and
    // RefreshAll then moves the selected mark to the right button.
    connect(b, &QAbstractButton::clicked, this, [this, m] {
      if (ctx_.nav) {
        ctx_.nav->ShowPage(kTplMusic, m);
      } else {
        SetSubPage(m);
      }
    });
    mode_buttons_[size_t(m)] = b;
    top->addWidget(b);
  }
  top->addStretch(1);
  format_ = Label("", kFormat, this);
  // The property keeps the format name untranslated, so that RetranslateCode can build the shown
  // text again in another language. STEREO stands until UpdateMeters receives a format it can
  // name.
  format_->setProperty("format", QStringLiteral("STEREO"));
  format_->setMinimumWidth(110);
  format_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont ff = format_->font();
  ff.setBold(true);
  format_->setFont(ff);
  top->addWidget(format_);
  root->addLayout(top);

  // Left: the microphones with the reverb overview under them, beside the effect list with
  // the echo overview under it; right: the equaliser with its band table. Each overview takes
  // the height its column leaves, so that neither column ends in an empty strip, whether the
  // model has two microphones or four.
  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  auto* left = new QHBoxLayout;
  left->setSpacing(10);
  auto* mics_col = new QVBoxLayout;
  mics_col->setSpacing(6);
  mics_col->addWidget(BuildMics(), 0);
  auto* effects_col = new QVBoxLayout;
  effects_col->setSpacing(6);
  effects_col->addWidget(BuildEffects(), 0);
  left->addLayout(mics_col);
  left->addLayout(effects_col);
  // Comes after both columns have received their upper widget, because the overviews are appended
  // below it. Their stretch of 1 against the 0 above gives them the height left over.
  BuildOverviews(mics_col, effects_col);
  body->addLayout(left, 0);
  body->addWidget(BuildEq(), 1);
  root->addLayout(body, 1);

  // The order matters: RetranslateCode composes accessible names from the visible label texts, so
  // those must be in the right language already. It also reaches into every part of the page, so
  // it can only run once all of them are built.
  ctx_.lang.Apply(this, kTplMusic);
  RetranslateCode();
  // Single shot, because the wait differs from one round to the next; the handler below arms the
  // timer again each time.
  meter_timer_.setSingleShot(true);
  meter_timer_.setTimerType(Qt::PreciseTimer);
  connect(&meter_timer_, &QTimer::timeout, this, [this] {
    UpdateMeters();
    ArmMeterTimer();
  });
  RefreshAll();
}

QWidget* MusicPage::BuildMics() {
  auto* box = new QWidget(this);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  static constexpr const char* kMicTexts[kMicInputs] = {"Mic 1", "Mic 2", "Mic 3", "Mic 4"};
  // Rows for all the inputs are built whatever the model is; RefreshAll later hides the frames of
  // those it lacks.
  for (int i = 0; i < kMicInputs; ++i) {
    Mic& m = mics_[size_t(i)];
    auto* frame = new QFrame(box);
    frame->setObjectName(QStringLiteral("mic%1").arg(i + 1));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    m.label = Label(kMicTexts[i], kMicLabel + i, frame);
    QFont bf = m.label->font();
    bf.setBold(true);
    m.label->setFont(bf);
    m.route_a = new QRadioButton(QStringLiteral("CH A"), frame);
    m.route_b = new QRadioButton(QStringLiteral("CH B"), frame);
    // The two routing buttons take neighbouring ids, so the step is 2 per microphone: index 1 gets
    // kRouteA + 2 and kRouteA + 3. Captions and value texts also step by 2, sliders and meters by
    // 1.
    SetCtrlId(m.route_a, kRouteA + 2 * i);
    SetCtrlId(m.route_b, kRouteA + 2 * i + 1);
    auto* group = new QButtonGroup(frame);
    group->addButton(m.route_a);
    group->addButton(m.route_b);
    // Changing the route toggles both buttons, one off and one on. Only the one that goes on
    // writes, so a change from A to B is written once, as false by the handler of route_b.
    connect(m.route_a, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) WriteMicRouting(ctx_.dev, i, true);
    });
    connect(m.route_b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) WriteMicRouting(ctx_.dev, i, false);
    });
    m.gate_caption = Label("MNG", kGateCaption + 2 * i, frame);
    m.gate = HSlider(kGateSlider + i, kMicLevelMin, kMicLevelMax, kMicSliderW, frame);
    m.gate_text = ValueLabel(kGateText + 2 * i, frame);
    m.volume_caption = Label("Vol", kVolumeCaption + 2 * i, frame);
    m.volume = HSlider(kVolumeSlider + i, kMicLevelMin, kMicLevelMax, kMicSliderW, frame);
    m.volume_text = ValueLabel(kVolumeText + 2 * i, frame);
    // The label shows the value WriteMicGate returns rather than the raw slider position. The
    // index is captured by value because the loop variable is gone when the slider moves.
    connect(m.gate, &CXBmpSlider::positionChanged, this, [this, i](int, int pos) {
      const int v = WriteMicGate(ctx_.dev, i, pos);
      mics_[size_t(i)].gate_text->setText(QString::number(v));
    });
    connect(m.volume, &CXBmpSlider::positionChanged, this, [this, i](int, int pos) {
      const int v = WriteMicVolume(ctx_.dev, i, pos);
      mics_[size_t(i)].volume_text->setText(QString::number(v));
    });
    m.meter = new CPeakMeterCtrl(frame);
    SetCtrlId(m.meter, kMicMeter + i);
    m.meter->SetMeterBands(1, 8);
    m.meter->SetVertical(true);
    m.meter->setFixedWidth(12);
    auto* routes = new QHBoxLayout;
    routes->setSpacing(8);
    routes->addWidget(m.route_a);
    routes->addWidget(m.route_b);
    routes->addStretch(1);
    g->addWidget(m.label, 0, 0);
    g->addLayout(routes, 0, 1, 1, 2);
    g->addWidget(m.gate_caption, 1, 0);
    g->addWidget(m.gate, 1, 1);
    g->addWidget(m.gate_text, 1, 2);
    g->addWidget(m.volume_caption, 2, 0);
    g->addWidget(m.volume, 2, 1);
    g->addWidget(m.volume_text, 2, 2);
    // The meter spans all three rows at the right edge of the frame.
    g->addWidget(m.meter, 0, 3, 3, 1);
    col->addWidget(frame);
  }
  music_peak_ = new QGroupBox(QStringLiteral("Music Peak"), box);
  SetCtrlId(music_peak_, kMusicPeakGroup);
  auto* pl = new QVBoxLayout(music_peak_);
  pl->setContentsMargins(8, 4, 8, 6);
  pl->setSpacing(4);
  for (int i = 0; i < 2; ++i) {
    auto* meter = new CPeakMeterCtrl(music_peak_);
    // Index 0 is the left meter and 1 the right; UpdateMeters and the accessible names rely on
    // this order.
    SetCtrlId(meter, i == 0 ? kMusicMeterL : kMusicMeterR);
    meter->SetMeterBands(1, 16);
    meter->SetVertical(false);
    meter->setFixedHeight(10);
    music_meters_[size_t(i)] = meter;
    pl->addWidget(meter);
  }
  col->addWidget(music_peak_);
  col->addStretch(1);
  return box;
}

QWidget* MusicPage::BuildEffects() {
  auto* box = new QWidget(this);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);

  list_ = new FixedTable(kEffectRowCount, {kListNumberW, kListNameW, kListValueW}, kListRowH, box);
  SetCtrlId(list_, kEffectList);
  {
    // Dark like the band table beside it; the chosen row a little lighter.
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base, QColor(20, 20, 20));
    // Both groups are set so that the chosen row keeps its colour when the window loses focus. The
    // disabled group is left alone.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
      pal.setColor(g, QPalette::Highlight, QColor(70, 70, 90));
    list_->setPalette(pal);
  }
  list_->SetKeyColumn(1);  // the parameter's name
  list_->SetColumnAlignment(0, Qt::AlignCenter);
  list_->SetColumnAlignment(2, Qt::AlignCenter);
  // The numbers shown count from 1, while row indices in the code count from 0. They never change,
  // so they are written only here.
  for (int r = 0; r < kEffectRowCount; ++r) list_->SetText(r, 0, QString::number(r + 1));
  // Choosing a row points the one slider below at that parameter. When ChooseRow moves the list
  // itself it blocks this signal, so the two do not call each other in a circle.
  connect(list_, &FixedTable::currentRowChanged, this, [this](int row) { ChooseRow(row); });
  // The filter catches the left and right keys and the wheel on the list, which step the value.
  list_->installEventFilter(this);
  col->addWidget(list_);

  row_name_ = Label("", kRowName, box);
  QFont nf = row_name_->font();
  nf.setBold(true);
  row_name_->setFont(nf);
  // The range of 0 to 100 is only a start; ChooseRow sets the limits of the chosen row.
  value_slider_ = HSlider(kValueSlider, 0, 100, 200, box);
  value_text_ = ValueLabel(kValueText, box);
  value_text_->setMinimumWidth(56);
  // One slider serves all rows: channel and row are looked up when it moves, not when the
  // connection is made. The value returned by the write goes to both the list and the label.
  connect(value_slider_, &CXBmpSlider::positionChanged, this, [this](int, int pos) {
    const int v = WriteEffectRow(ctx_.dev, Channel(), row_, pos);
    SetRowValueText(row_, v);
  });
  auto* value_row = new QHBoxLayout;
  value_row->setSpacing(6);
  value_row->addWidget(value_slider_);
  value_row->addWidget(value_text_);
  col->addWidget(row_name_);
  col->addLayout(value_row);

  echo_group_ = new QGroupBox(QStringLiteral("Echo Type"), box);
  SetCtrlId(echo_group_, kEchoTypeGroup);
  auto* el = new QHBoxLayout(echo_group_);
  el->setContentsMargins(8, 4, 8, 4);
  echo_mono_ = new QRadioButton(QStringLiteral("Mono"), echo_group_);
  echo_stereo_ = new QRadioButton(QStringLiteral("Stereo"), echo_group_);
  SetCtrlId(echo_mono_, kEchoMono);
  SetCtrlId(echo_stereo_, kEchoStereo);
  // As with the routing, only the button that goes on writes, so one change of type gives one
  // write.
  connect(echo_mono_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) WriteEchoType(ctx_.dev, Channel(), false);
  });
  connect(echo_stereo_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) WriteEchoType(ctx_.dev, Channel(), true);
  });
  el->addWidget(echo_mono_);
  el->addWidget(echo_stereo_);
  el->addStretch(1);
  col->addWidget(echo_group_);
  col->addStretch(1);
  return box;
}

QWidget* MusicPage::BuildEq() {
  eq_ = new InputEqSection(ctx_, InputEqSection::Arrange::kBelow, this);
  return eq_;
}

void MusicPage::BuildOverviews(QVBoxLayout* reverb_col, QVBoxLayout* echo_col) {
  QWidget* box = this;
  for (int k = 0; k < 2; ++k) {
    // Index 0 is reverb and 1 is echo. UpdateOverviewHints, RetranslateCode and RefreshOverviews
    // use the same order.
    const bool reverb = k == 0;
    auto* views = new QVBoxLayout;
    views->setSpacing(2);
    auto* caption =
        Label(reverb ? "Reverb EQ" : "Echo EQ", reverb ? kReverbCaption : kEchoCaption, box);
    QFont cf = caption->font();
    cf.setBold(true);
    caption->setFont(cf);
    auto* hint = Label(reverb ? "Click to enter reverb EQ" : "Click to enter echo EQ",
                       reverb ? kReverbHint : kEchoHint, box);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont hf = hint->font();
    hf.setPixelSize(11);
    hint->setFont(hf);
    SetRoleColour(hint, QPalette::WindowText, QColor(90, 90, 90));
    QSizePolicy keep = hint->sizePolicy();
    keep.setRetainSizeWhenHidden(true);  // the overviews keep their place when it hides
    hint->setSizePolicy(keep);
    auto* view = new CSmallEqPanel(box);
    SetCtrlId(view, reverb ? kReverbOverview : kEchoOverview);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setCursor(Qt::PointingHandCursor);
    view->setMinimumSize(kOverviewMinW, kOverviewMinH);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Lets the page's event filter see the mouse enter and leave, for the highlight.
    view->installEventFilter(this);
    // Only the kind of effect is fixed here; the channel comes from the mode at the time of the
    // click.
    connect(view, &CSmallEqPanel::clicked, this, [this, reverb] { OpenEffects(reverb); });
    (reverb ? reverb_view_ : echo_view_) = view;
    // The array holds the two captions at 0 and 1 and the two hints at 2 and 3, so the echo hint
    // is at index 3.
    overview_texts_[size_t(k)] = caption;
    overview_texts_[size_t(k + 2)] = hint;
    views->addWidget(caption);
    views->addWidget(hint);
    views->addWidget(view, 1);
    (reverb ? reverb_col : echo_col)->addLayout(views, 1);
  }
}

void MusicPage::UpdateOverviewHints() {
  // A disabled overview (music mode) opens nothing, so it offers nothing to click.
  for (int k = 0; k < 2; ++k) {
    CSmallEqPanel* v = k == 0 ? reverb_view_ : echo_view_;
    QLabel* hint = overview_texts_[size_t(k + 2)];
    const bool on = v->isEnabled();
    hint->setVisible(on);
    // The description and the tooltip copy the hint's text, so this has to run again after a
    // change of language as well as after a change of mode.
    v->setAccessibleDescription(on ? hint->text() : QString());
    v->setToolTip(on ? hint->text() : QString());
    v->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

void MusicPage::SetSubPage(int sub) {
  // sub_ must hold the new mode before RefreshAll reads it. The refresh also reloads the equaliser
  // bank, so a selected band is deselected even when the mode stays the same.
  EditorPage::SetSubPage(MusicModeOf(sub));
  RefreshAll();
}

void MusicPage::RetranslateCode() {
  const int lang = ctx_.Lang();
  // The number column has no heading in either language.
  static constexpr const char* kHeaders[3][2] = {
      {"", ""}, {"参数名", "Parameter name"}, {"参数值", "Value"}};
  for (int c = 0; c < 3; ++c) list_->SetHeaderText(c, Tq(lang, kHeaders[c][0], kHeaders[c][1]));
  for (int r = 0; r < kEffectRowCount; ++r) {
    list_->SetText(r, 1, QString::fromUtf8(EffectRowName(r, lang)));
  }
  list_->setAccessibleName(Tq(lang, "效果参数", "Effect parameters"));
  value_slider_->setAccessibleName(QString::fromUtf8(EffectRowName(row_, lang)));
  row_name_->setText(QString::fromUtf8(EffectRowName(row_, lang)));
  value_text_->setAccessibleName(QString::fromUtf8(EffectRowName(row_, lang)));
  format_->setAccessibleName(Tq(lang, "输入格式", "Input format"));
  // Starts from the untranslated name in the property; translating the shown text again would not
  // work once it is in Chinese.
  format_->setText(FormatShown(lang, format_->property("format").toString().toStdString()));
  for (int i = 0; i < kMicInputs; ++i) {
    Mic& m = mics_[size_t(i)];
    // The names are put together from the labels on screen, giving for example "Mic 1 CH A" for a
    // routing button, because the button text alone does not say which microphone it belongs to.
    const QString mic = m.label->text();
    for (QRadioButton* r : {m.route_a, m.route_b}) r->setAccessibleName(mic + " " + r->text());
    m.gate->setAccessibleName(mic + " " + m.gate_caption->text());
    m.gate_text->setAccessibleName(mic + " " + m.gate_caption->text());
    m.volume->setAccessibleName(mic + " " + m.volume_caption->text());
    m.volume_text->setAccessibleName(mic + " " + m.volume_caption->text());
    m.meter->setAccessibleName(mic + Tq(lang, " 电平", " level"));
  }
  for (int i = 0; i < 2; ++i) {
    music_meters_[size_t(i)]->setAccessibleName(
        music_peak_->title() + (i == 0 ? QStringLiteral(" L") : QStringLiteral(" R")));
  }
  for (int k = 0; k < 2; ++k) {
    CSmallEqPanel* v = k == 0 ? reverb_view_ : echo_view_;
    v->setAccessibleName(overview_texts_[size_t(k)]->text());
  }
  UpdateOverviewHints();
  eq_->Retranslate();
  // The value column is empty while the constructor runs, and the list is then left to RefreshAll.
  // On a later change of language the value texts are built again, since EffectRowText depends on
  // the language.
  if (!list_->Text(0, 2).isEmpty()) RefreshEffectList();
}

void MusicPage::RefreshAll() {
  const int mode = sub_;
  std::string model;
  std::array<int, kMicInputs> gate{}, volume{};
  std::array<bool, kMicInputs> to_a{};
  {
    // Everything needed from the model is copied in one go, and the lock ends before any widget is
    // touched. ShowBank, RefreshEffectList and RefreshOverviews lock the same mutex themselves, so
    // it must not still be held when they are called.
    std::lock_guard lk(ctx_.dev.model_mutex);
    model = ctx_.dev.identity.ModelName();
    for (int i = 0; i < kMicInputs; ++i) {
      gate[size_t(i)] = MicGate(ctx_.dev.param, i);
      volume[size_t(i)] = MicVolume(ctx_.dev.param, i);
      to_a[size_t(i)] = MicRoutedToA(ctx_.dev.param, i);
    }
  }
  // 1. Routing; microphones 3 and 4 only on the model that has them.
  const bool four = HasFourMics(model);
  for (int i = 0; i < kMicInputs; ++i) {
    Mic& m = mics_[size_t(i)];
    // The label's parent is the frame of the whole microphone, so its sliders, routing and meter
    // hide with it. The first two microphones are shown on every model.
    m.label->parentWidget()->setVisible(i < 2 || four);
    // Without the blockers, showing the stored route would fire the toggled handlers and write it
    // back to the device. Both buttons are blocked because checking one unchecks the other.
    const QSignalBlocker ba(m.route_a), bb(m.route_b);
    (to_a[size_t(i)] ? m.route_a : m.route_b)->setChecked(true);
  }
  // 2. Mode buttons; music mode has no effect list, overviews or echo type.
  // One exclusive group: checking the mode's button unchecks the others.
  mode_buttons_[size_t(mode)]->SetSelected(true);
  const bool effects = mode != kModeMusic;
  list_->setEnabled(effects);
  value_slider_->setEnabled(effects);
  value_text_->setEnabled(effects);
  row_name_->setEnabled(effects);
  echo_group_->setEnabled(effects);
  reverb_view_->setEnabled(effects);
  echo_view_->setEnabled(effects);
  // Has to follow the setEnabled calls, as it reads the enabled state of the overviews.
  UpdateOverviewHints();
  // 3. Microphone sliders.
  for (int i = 0; i < kMicInputs; ++i) {
    Mic& m = mics_[size_t(i)];
    m.gate->SetPos(gate[size_t(i)]);
    m.volume->SetPos(volume[size_t(i)]);
    // The texts are taken from the sliders rather than from the values read, so that number and
    // slider position agree.
    m.gate_text->setText(QString::number(m.gate->GetPos()));
    m.volume_text->setText(QString::number(m.volume->GetPos()));
  }
  // 4. Equaliser of the mode.
  const EqTarget eq = MusicPageEq(mode);
  // Applied on each refresh because the section is shared by the three modes.
  eq_->SetTextColour(BandTableColour(mode));
  eq_->ShowBank(eq);
  // 5. Effect list, echo type, the current row.
  RefreshEffectList();
  // 6. Overviews.
  RefreshOverviews();
}

void MusicPage::RefreshEffectList() {
  const int ch = Channel();
  std::array<int, kEffectRowCount> values{};
  int echo = 0;
  {
    // All rows and the echo type are read under one lock, so that the list shows a single state of
    // the model.
    std::lock_guard lk(ctx_.dev.model_mutex);
    for (int r = 0; r < kEffectRowCount; ++r) {
      values[size_t(r)] = EffectRowValue(ctx_.dev.param, ch, r);
    }
    echo = EchoTypeValue(ctx_.dev.param, ch);
  }
  const QColor colour = ListTextColour(sub_);
  for (int r = 0; r < kEffectRowCount; ++r) {
    // The colours are set again each time because the same list serves both microphone channels.
    list_->SetForeground(r, 0, QColor(160, 160, 160));
    list_->SetForeground(r, 1, colour);
    list_->SetForeground(r, 2, colour);
    list_->SetText(r, 2, QString::fromStdString(EffectRowText(r, values[size_t(r)], ctx_.Lang())));
  }
  {
    // Shows the stored type without triggering the handlers that would write it to the device.
    const QSignalBlocker bm(echo_mono_), bs(echo_stereo_);
    (echo != 0 ? echo_stereo_ : echo_mono_)->setChecked(true);
  }
  // The row is the same but its value may come from another channel now, so the slider and the
  // labels are loaded again.
  ChooseRow(row_);
}

void MusicPage::ChooseRow(int row) {
  // A row that IsEffectRow rejects changes nothing, so row_ stays on the last accepted row and
  // remains usable as an index.
  if (!IsEffectRow(row)) return;
  row_ = row;
  // The row differs when the call comes from code rather than from the list. The signal is blocked
  // because it would call this method a second time.
  if (list_->CurrentRow() != row) {
    const QSignalBlocker b(list_);
    list_->SetCurrentRow(row);
  }
  const EffectRowDef& d = EffectRows()[size_t(row)];
  int value = 0;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    value = EffectRowValue(ctx_.dev.param, Channel(), row);
  }
  // The limits go in before the position, so that the new value is set against the range of its
  // own row and not that of the row before.
  value_slider_->SetRange(d.min, d.max);
  value_slider_->SetPos(ClampEffectValue(row, value));
  const QString name = QString::fromUtf8(EffectRowName(row, ctx_.Lang()));
  row_name_->setText(name);
  value_slider_->setAccessibleName(name);
  value_text_->setAccessibleName(name);
  // The text is made from the value as read, while the slider above receives the clamped one.
  value_text_->setText(QString::fromStdString(EffectRowText(row, value, ctx_.Lang())));
}

void MusicPage::SetRowValueText(int row, int value) {
  const QString t = QString::fromStdString(EffectRowText(row, value, ctx_.Lang()));
  list_->SetText(row, 2, t);
  // The list cell always follows, but the large value text belongs to the chosen row and is left
  // alone for any other.
  if (row == row_) value_text_->setText(t);
}

void MusicPage::StepValue(int delta) {
  // Music mode has no effect channel to write to. The check stands here because keys and wheel
  // both end in this method.
  if (sub_ == kModeMusic) return;
  // Steps from the slider's position and stops at the row's limits: with a maximum of 100, a step
  // up from 100 gives 101 and is brought back to 100.
  const int v = ClampEffectValue(row_, value_slider_->GetPos() + delta);
  value_slider_->SetPos(v);
  // The write is made here directly, and the returned value is what the list and the label show.
  SetRowValueText(row_, WriteEffectRow(ctx_.dev, Channel(), row_, v));
}

void MusicPage::RefreshOverviews() {
  std::array<OverviewBand, kOverviewBands> bands[2];
  bool pass[2] = {};
  {
    // Both overviews are copied under one lock and drawn after it is released, so the mutex is not
    // held while the curves are computed.
    std::lock_guard lk(ctx_.dev.model_mutex);
    for (int k = 0; k < 2; ++k) {
      bands[k] = OverviewBands(ctx_.dev.param, sub_, k == 0);
      pass[k] = OverviewPassShown(ctx_.dev.param, sub_, k == 0);
    }
  }
  // Grey is the colour of music mode, where the overviews are disabled.
  const QColor colour = sub_ == kModeMicA   ? QColor(0, 200, 255)
                        : sub_ == kModeMicB ? QColor(0, 220, 0)
                                            : QColor(100, 100, 100);
  for (int k = 0; k < 2; ++k) {
    CSmallEqPanel* v = k == 0 ? reverb_view_ : echo_view_;
    // Type and its default Q first, then frequency and gain through the setters.
    for (int b = 0; b < kOverviewBands; ++b) {
      const OverviewBand& o = bands[k][size_t(b)];
      v->SetBandShape(b, o.type, o.q);
      v->SetBandFrequency(b, o.freq);
      v->SetBandGain(b, o.gain);
    }
    // Called once per overview, after all its bands are set, so that the curve is built from the
    // complete new set.
    v->Recompute();
    v->SetPassShown(pass[k]);
    v->SetCurveColor(colour);
  }
}

void MusicPage::UpdateMeters() {
  StatusRecord status;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    // A copy of the whole record keeps the lock short and makes all the meters show the same
    // moment.
    status = ctx_.dev.status;
  }
  for (int i = 0; i < kMicInputs; ++i) {
    // The microphone levels are in slots 0 to 3 of the record.
    const int level = status[size_t(i)];
    mics_[size_t(i)].meter->SetData(&level, 0, 1);
  }
  for (int i = 0; i < 2; ++i) {
    // The music levels follow in slots 4 for left and 5 for right.
    const int level = status[size_t(4 + i)];
    music_meters_[size_t(i)]->SetData(&level, 0, 1);
  }
  // When the code in slot 7 gives no text, the last known format stays on screen. Otherwise the
  // property is updated with the label, so that a later change of language starts from the current
  // format.
  if (auto text = StreamFormatText(status[7])) {
    format_->setProperty("format", QString::fromStdString(*text));
    format_->setText(FormatShown(ctx_.Lang(), *text));
  }
}

void MusicPage::ArmMeterTimer() {
  // Every 300 ms on average, each time on the picture slot nearest to it, so that the new
  // levels are drawn in the same wake-up as the fall of the others.
  meter_due_ms_ += kMeterTimerMs;
  // The due time advances from the planned time, not from when the timer fired, so rounding does
  // not add up. If the round due at 300 fires at 310, the next is due at 600 and the remaining
  // wait is 290.
  const qint64 now = meter_clock_.elapsed();
  // For example, with 600 due but 1000 already on the clock, the next round moves to 1300. This
  // keeps the wait from being negative and skips the missed rounds instead of running them in a
  // burst.
  if (meter_due_ms_ < now) meter_due_ms_ = now + kMeterTimerMs;  // caught in a long stall
  meter_timer_.start(CPeakMeterCtrl::MsToPictureSlot(this, meter_due_ms_ - now, true));
}

void MusicPage::showEvent(QShowEvent* ev) {
  EditorPage::showEvent(ev);
  // A timer that is already running keeps its rhythm. Otherwise the meters are updated at once
  // instead of after the first wait, and the clock and the due time restart together from zero, as
  // ArmMeterTimer compares the two.
  if (!meter_timer_.isActive()) {
    UpdateMeters();
    meter_clock_.start();
    meter_due_ms_ = 0;
    ArmMeterTimer();
  }
}

void MusicPage::hideEvent(QHideEvent* ev) {
  EditorPage::hideEvent(ev);
  // A hidden page reads no levels; showEvent starts the rounds again.
  meter_timer_.stop();
}

void MusicPage::OpenEffects(bool reverb) {
  const std::optional<int> page = EfxPageForOverview(sub_, reverb);
  // Nothing happens when the mode and the overview lead to no effects page, or when there is no
  // navigator.
  if (!page || !ctx_.nav) return;
  ctx_.nav->ShowPage(kTplEfx, *page);
}

bool MusicPage::EqBypassed() const {
  std::lock_guard lk(ctx_.dev.model_mutex);
  // The bank follows from the mode. The qualified name reaches the free function, which the member
  // of the same name hides.
  return rb482::EqBypassed(ctx_.dev.param, MusicPageEq(sub_));
}

void MusicPage::ToggleEqBypass() {
  const bool now = ToggleEqBypassFlag(ctx_.dev, MusicPageEq(sub_));
  // Only the mark on the graph changes; the bands are not reloaded, so the selection stays.
  eq_->SetBypassShown(now);
}

void MusicPage::ResetEq() {
  ResetEqBank(ctx_.dev, eq_->Target().bank);
  // The whole page is read again after the reset, which also closes the band editor if it was
  // open.
  RefreshAll();
}

bool MusicPage::eventFilter(QObject* obj, QEvent* ev) {
  // An overview lights up under the mouse, to say it can be clicked.
  for (CSmallEqPanel* v : {reverb_view_, echo_view_}) {
    if (obj == v && (ev->type() == QEvent::Enter || ev->type() == QEvent::Leave)) {
      // Entering lights up only an enabled overview, while leaving clears the light in either
      // case, so none stays lit if the overview was disabled under the mouse.
      v->SetHighlighted(ev->type() == QEvent::Enter && v->isEnabled());
    }
  }
  if (obj == list_ && ev->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    // Left and right step the value; up and down choose the row, as in any list.
    if (ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Right) {
      StepValue(ke->key() == Qt::Key_Left ? -1 : +1);
      // Returning true keeps the key from the list, which might otherwise act on it as well.
      return true;
    }
  }
  if (obj == list_ && ev->type() == QEvent::Wheel) {
    auto* we = static_cast<QWheelEvent*>(ev);
    // Each wheel event is one step whatever its size, so a delta of 120 and one of 240 both add 1.
    // A purely horizontal turn steps nothing but is still consumed below.
    if (we->angleDelta().y() != 0) StepValue(we->angleDelta().y() > 0 ? +1 : -1);
    return true;
  }
  return EditorPage::eventFilter(obj, ev);
}

void MusicPage::wheelEvent(QWheelEvent* ev) {
  // Anywhere on the page the wheel works the focused slider or graph.
  QWidget* f = focusWidget();
  // The page itself is excluded so that it cannot send the event to itself. The copy carries the
  // position in the focused widget's coordinates and leaves the other values as they were.
  if (f && f != this && isAncestorOf(f) && (qobject_cast<CXBmpSlider*>(f) || eq_->TakesWheel(f))) {
    QWheelEvent copy(f->mapFromGlobal(ev->globalPosition()), ev->globalPosition(), ev->pixelDelta(),
                     ev->angleDelta(), ev->buttons(), ev->modifiers(), ev->phase(), ev->inverted());
    QApplication::sendEvent(f, &copy);
    ev->accept();
    return;
  }
  // With the list focused, a wheel event that reaches the page steps the chosen value, by the same
  // rule as one that reaches the list itself.
  if (f == list_ && ev->angleDelta().y() != 0) {
    StepValue(ev->angleDelta().y() > 0 ? +1 : -1);
    ev->accept();
    return;
  }
  EditorPage::wheelEvent(ev);
}

}  // namespace rb482
