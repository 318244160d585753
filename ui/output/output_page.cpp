// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/output_page.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/dsp_math/crossover.h"
#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_copy.h"
#include "core/outputs/output_delay.h"
#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {

// Keeps a closed role box from stepping to the next role on an arrow, Page or Home / End key:
// a role changes only from the opened list or a typed name.
class RoleKeyGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Works on a closed box alone: once the list is open the keys must reach it, so they pass.
  // Returning true swallows the press before the box can step to another role.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* box = qobject_cast<QComboBox*>(obj);
    if (box == nullptr || (box->view() && box->view()->isVisible())) return false;
    const auto* ke = static_cast<QKeyEvent*>(ev);
    if (ke->modifiers() & Qt::AltModifier) return false;  // Alt+Down opens the list
    switch (ke->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        return true;
      default:
        return false;
    }
  }
};

// Left to right the columns are "CH 1" .. "CH 8": the fifth belongs to output 5, the sixth
// to output 4.
constexpr std::array<int, kOutputCount> kOutputOfColumn{0, 1, 2, 3, 5, 4, 6, 7};
constexpr int kCompValueFirst = 1225;  // .. 1228
constexpr std::array<int, 4> kCompLabelIds{1005, 1007, 1006, 1002};
constexpr std::array<const char*, 4> kCompCaptions{"Threshold", "Decay ratio", "Attack time",
                                                   "Release time"};
constexpr std::array<const char*, 4> kSendCaptions{"Direct ", "Reverb", "Echo", "Music"};
constexpr std::array<const char*, 3> kLinkCaptions{"FL+FR Linked", "SL+SR Linked",
                                                   "SBL+SBR Linked"};
constexpr std::array<int, 3> kLinkIds{OutputPage::kIdLinkFront, OutputPage::kIdLinkSide,
                                      OutputPage::kIdLinkBack};

// Cuts towards zero, so -12.7 gives -12. NaN and infinity give 0, and the clamp keeps huge values
// inside int, since converting an out-of-range float is undefined.
int Trunc(float v) {
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -1e9f, 1e9f));
}

QLabel* Label(const char* text, int id, QWidget* parent) {
  auto* l = new TextLabel(QString::fromUtf8(text), parent);
  if (id) SetCtrlId(l, id);
  return l;
}

// Where each role's speaker stands in the picture (fractions of the room).
constexpr QPointF kRolePlace[kRoleCount] = {{0.18, 0.16}, {0.82, 0.16}, {0.08, 0.55}, {0.92, 0.55},
                                            {0.68, 0.10}, {0.50, 0.10}, {0.30, 0.90}, {0.70, 0.90}};

}  // namespace

OutputPicture::OutputPicture(QWidget* parent) : QLabel(parent) {
  setFixedSize(132, 96);
  SetCtrlId(this, OutputPage::kIdPicture);
}

// Draws the room afresh on each call, marking the square of the given role; a role outside the
// table marks none, and the others keep the small grey form. The same text is drawn below the room
// and used as the accessible name.
void OutputPicture::Show(int lang, int out, int role) {
  QPixmap pm(size());
  pm.fill(QColor(240, 250, 255));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF room(4, 4, width() - 8, height() - 22);
  p.setPen(QPen(QColor(90, 120, 150), 1));
  p.setBrush(QColor(225, 236, 246));
  p.drawRoundedRect(room, 4, 4);
  p.setBrush(QColor(120, 120, 120));
  p.drawEllipse(QPointF(room.center().x(), room.top() + room.height() * 0.6), 4, 4);
  for (int r = 0; r < kRoleCount; ++r) {
    // Fractions become pixels of the room: role 0 at (0.18, 0.16) lands near (26.3, 15.8).
    const QPointF c(room.left() + kRolePlace[r].x() * room.width(),
                    room.top() + kRolePlace[r].y() * room.height());
    const bool mine = r == role;
    p.setPen(QPen(mine ? QColor(200, 40, 40) : QColor(110, 130, 150), 1));
    p.setBrush(mine ? QColor(240, 70, 60) : QColor(180, 195, 210));
    p.drawRect(
        QRectF(c.x() - (mine ? 6 : 4), c.y() - (mine ? 6 : 4), mine ? 12 : 8, mine ? 12 : 8));
  }
  const QString name = OutputButtonName(lang, out) + QStringLiteral("  ") +
                       QString::fromUtf8(OutputRoleName(role, lang));
  p.setPen(QColor(20, 40, 60));
  QFont f = font();
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, height() - 17, width(), 16), Qt::AlignCenter, name);
  p.end();
  setPixmap(pm);
  setAccessibleName(name);
}

// Builds the controls with their handlers, then applies the texts and loads the values through
// ShowOutput. Starting states of boxes and sliders are set before the matching connect calls, so
// that they do not run the handlers.
OutputPage::OutputPage(AppContext& ctx, int out, QWidget* parent)
    : EditorPage(ctx, kTplOutput, parent) {
  sub_ = IsOutput(out) ? out : 0;
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 6, 8, 8);
  top->setSpacing(6);
  buttons_ = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
  buttons_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  top->addWidget(buttons_);

  // The eight outputs: role, mute, polarity; the picture; the pair links.
  auto* outputs_row = new QHBoxLayout;
  top->addLayout(outputs_row);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  outputs_row->addLayout(grid, 1);
  auto* role_keys = new RoleKeyGuard(this);
  for (int c = 0; c < kOutputCount; ++c) {
    // c is the place on screen and n the output. Ids, arrays and handlers go by n; just the grid
    // goes by c. Column 4 holds output 5, so its role box has id kIdRoleFirst + 5.
    const int n = kOutputOfColumn[size_t(c)];
    column_heads_[size_t(n)] = new TextLabel(this);
    auto* role = new QComboBox(this);
    SetCtrlId(role, kIdRoleFirst + n);
    role->setMinimumWidth(84);
    role->installEventFilter(role_keys);
    roles_[size_t(n)] = role;
    auto* mute = new QCheckBox(QStringLiteral("Mute"), this);
    SetCtrlId(mute, kMuteIds[size_t(n)]);
    mutes_[size_t(n)] = mute;
    auto* pol = new QCheckBox(QStringLiteral("Phase 180°"), this);
    SetCtrlId(pol, kIdPolarityFirst + n);
    polarities_[size_t(n)] = pol;
    grid->addWidget(column_heads_[size_t(n)], 0, c);
    grid->addWidget(role, 1, c);
    grid->addWidget(mute, 2, c);
    grid->addWidget(pol, 3, c);
    // activated reports choices by the user, so filling or setting the box from code does not get
    // to OnRole.
    connect(role, &QComboBox::activated, this, [this, n](int row) { OnRole(n, row); });
    connect(mute, &QCheckBox::toggled, this, [this, n](bool on) {
      // Mute is stored as gain 0 and unmuting writes 100; RefreshAll reads gain 0 back as muted.
      SetDspParameter(ctx_.dev, OutputModule(n), kOutGain, on ? 0 : 100);
    });
    connect(pol, &QCheckBox::toggled, this, [this, n](bool on) {
      // Stored as a sign: -100 is inverted, and RefreshAll treats any negative value as checked.
      SetDspParameter(ctx_.dev, OutputModule(n), kOutPolarity, on ? -100 : 100);
    });
  }
  picture_ = new OutputPicture(this);
  auto* link_col = new QVBoxLayout;
  link_col->setSpacing(2);
  const OutputLinks stored = [this] {
    const QByteArray b = ctx_.settings.QtOption();
    return DecodeLinkFlags(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.constData()),
                                                    size_t(b.size())));
  }();
  for (int i = 0; i < kLinkPairCount; ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(kLinkCaptions[size_t(i)]), this);
    SetCtrlId(box, kLinkIds[size_t(i)]);
    // Set before toggled is connected, otherwise a stored link would run OnLink and could open its
    // question while the page is being built.
    box->setChecked(stored.linked[size_t(i)]);
    links_[size_t(i)] = box;
    link_col->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) { OnLink(i, on); });
  }

  auto* body = new QHBoxLayout;
  body->setSpacing(8);
  top->addLayout(body, 1);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  body->addLayout(left, 0);

  // Sends.
  auto* sends_box = new QGroupBox(this);
  sends_box->setObjectName(QStringLiteral("sends"));
  auto* sg = new QGridLayout(sends_box);
  sg->setContentsMargins(6, 4, 6, 4);
  sg->setVerticalSpacing(2);
  for (int i = 0; i < 4; ++i) {
    send_labels_[size_t(i)] = Label(kSendCaptions[size_t(i)], kIdSendLabelFirst + i, sends_box);
    sends_[size_t(i)] = MakePageSlider(kIdSendFirst + i, 0, 100, 0, sends_box);
    send_values_[size_t(i)] = Label("", kIdSendValueFirst + i, sends_box);
    send_values_[size_t(i)]->setMinimumWidth(44);
    sg->addWidget(send_labels_[size_t(i)], i, 0);
    sg->addWidget(sends_[size_t(i)], i, 1);
    sg->addWidget(send_values_[size_t(i)], i, 2);
    connect(sends_[size_t(i)], &CXBmpSlider::positionChanged, this,
            [this, i](int, int pos) { OnSend(i, pos); });
  }
  for (int i = 0; i < 4; ++i) sg->setRowStretch(i, 1);
  // The sends and the compressor share the column's height: no empty area below them.
  left->addWidget(sends_box, 1);

  // Delay.
  auto* delay_box = new QGroupBox(this);
  delay_box->setObjectName(QStringLiteral("delay"));
  auto* dg = new QGridLayout(delay_box);
  dg->setContentsMargins(6, 4, 6, 4);
  dg->setVerticalSpacing(2);
  delay_switch_ = new QCheckBox(QStringLiteral("Delay Switch"), delay_box);
  SetCtrlId(delay_switch_, kIdDelaySwitch);
  high_freq_ = new QRadioButton(QStringLiteral("H.Freq Delay"), delay_box);
  SetCtrlId(high_freq_, kIdHighFreq);
  whole_channel_ = new QRadioButton(QStringLiteral("Channel delay"), delay_box);
  SetCtrlId(whole_channel_, kIdChannel);
  auto* mode_group = new QButtonGroup(this);
  mode_group->addButton(high_freq_);
  mode_group->addButton(whole_channel_);
  high_freq_->setChecked(true);
  auto* mode_row = new QHBoxLayout;
  mode_row->addWidget(delay_switch_);
  mode_row->addWidget(high_freq_);
  mode_row->addWidget(whole_channel_);
  mode_row->addStretch(1);
  dg->addLayout(mode_row, 0, 0, 1, 3);
  divider_ = MakePageSlider(kIdDivider, 0, kDividerRows - 1, 0, delay_box);
  divider_value_ = Label("500Hz", kIdDividerValue, delay_box);
  // Positions count tenths of a millisecond: 125 means 12.5 ms.
  delay_ = MakePageSlider(kIdDelay, kDelayTenthsMin, kDelayTenthsMax, kDelayTenthsMin, delay_box);
  delay_value_ = Label("", kIdDelayValue, delay_box);
  divider_value_->setMinimumWidth(52);
  divider_caption_ = new TextLabel(delay_box);
  delay_caption_ = new TextLabel(delay_box);
  dg->addWidget(divider_caption_, 1, 0);
  dg->addWidget(divider_, 1, 1);
  dg->addWidget(divider_value_, 1, 2);
  dg->addWidget(delay_caption_, 2, 0);
  dg->addWidget(delay_, 2, 1);
  dg->addWidget(delay_value_, 2, 2);
  left->addWidget(delay_box);
  connect(delay_switch_, &QCheckBox::toggled, this, [this](bool on) {
    // The parameter is a bypass, so switching the delay on writes 0.
    SetDspParameter(ctx_.dev, OutputModule(sub_), kOutDelayBypass, on ? 0 : 1);
    EnableDelayControls();
  });
  // A change of mode toggles both radio buttons; acting on the checked one gives one OnDelayMode
  // call per change.
  connect(high_freq_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnDelayMode();
  });
  connect(whole_channel_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnDelayMode();
  });
  connect(divider_, &CXBmpSlider::positionChanged, this, [this](int, int pos) {
    SetDividerFrequency(ctx_.dev, sub_, pos);
    divider_value_->setText(Fmt(
        "%dHz", DividerFrequencyTable()[size_t(std::clamp(pos, 0, kDividerRows - 1))].first_hz));
  });
  connect(delay_, &CXBmpSlider::positionChanged, this, [this](int, int pos) {
    const float ms = float(pos) / 10.0f;
    delay_value_->setText(Fmt("%.1fms", double(ms)));
    // No write when the device already holds this delay, so a position that merely echoes the
    // loaded value sends nothing.
    if (ms != DelayMsOf(ctx_.dev, sub_)) {
      SetDspParameter(ctx_.dev, OutputModule(sub_), kOutDelay, double(ms));
    }
  });

  // Compressor.
  auto* comp_box = new QGroupBox(this);
  comp_box->setObjectName(QStringLiteral("compressor"));
  auto* cg = new QGridLayout(comp_box);
  cg->setContentsMargins(6, 4, 6, 4);
  cg->setVerticalSpacing(2);
  comp_switch_ = new QCheckBox(QStringLiteral("Compressor Switch"), comp_box);
  SetCtrlId(comp_switch_, kIdCompSwitch);
  cg->addWidget(comp_switch_, 0, 0, 1, 3);
  constexpr int kMin[4] = {kCompThresholdMin, kCompRatioTenthsMin, kCompAttackMin, kCompReleaseMin};
  constexpr int kMax[4] = {kCompThresholdMax, kCompRatioTenthsMax, kCompAttackMax, kCompReleaseMax};
  for (int i = 0; i < 4; ++i) {
    comp_labels_[size_t(i)] = Label(kCompCaptions[size_t(i)], kCompLabelIds[size_t(i)], comp_box);
    comp_[size_t(i)] = MakePageSlider(kIdCompFirst + i, kMin[i], kMax[i], kMin[i], comp_box);
    comp_values_[size_t(i)] = Label("", kCompValueFirst + i, comp_box);
    comp_values_[size_t(i)]->setMinimumWidth(52);
    cg->addWidget(comp_labels_[size_t(i)], i + 1, 0);
    cg->addWidget(comp_[size_t(i)], i + 1, 1);
    cg->addWidget(comp_values_[size_t(i)], i + 1, 2);
    connect(comp_[size_t(i)], &CXBmpSlider::positionChanged, this,
            [this, i](int, int pos) { OnComp(i, pos); });
  }
  connect(comp_switch_, &QCheckBox::toggled, this, [this](bool on) {
    for (int n : LinkedOutputList(Linked())) SetCompressorActive(ctx_.dev, n, on);
  });
  for (int i = 0; i < 5; ++i) cg->setRowStretch(i, 1);
  left->addWidget(comp_box, 1);

  // The equaliser: band table / band editor with the crossover family list, and the graph.
  eq_area_ = new QWidget(this);
  eq_area_->setObjectName(QStringLiteral("eqArea"));
  auto* eq_row = new QHBoxLayout(eq_area_);
  eq_row->setContentsMargins(0, 0, 0, 0);
  eq_row->setSpacing(6);
  auto* band_col = new QVBoxLayout;
  band_col->setSpacing(4);
  graph_ = new CEqPanel(kIdGraph, eq_area_);
  bands_ = new CEqBandGroup(ctx_.dev, *graph_, eq_area_);
  bands_->SetRowCount(10);  // bands 0..9: the crossover members have no row
  // Band edits come back through this handler, so an edit on one output reaches the linked ones.
  bands_->SetApplyHandler([this](int band) { ApplyBandToLinked(band); });
  // The table takes the column's spare height: its rows grow.
  band_col->addWidget(bands_, 1);
  bands_->Table()->SetRowFit(BandTable::Fit::kStretch);
  auto* family_row = new QHBoxLayout;
  family_label_ = Label("Type", kIdFamilyLabel, eq_area_);
  family_ = new QComboBox(eq_area_);
  SetCtrlId(family_, kIdFamily);
  for (int f = 0; f < kListedFamilyCount; ++f) {
    family_->addItem(QString::fromLatin1(CrossoverFamilies()[size_t(f)].name));
  }
  family_label_->setBuddy(family_);
  family_row->addWidget(family_label_);
  family_row->addWidget(family_, 1);
  band_col->addLayout(family_row);
  family_label_->hide();
  family_->hide();
  auto* under_table = new QHBoxLayout;
  under_table->addWidget(picture_, 0, Qt::AlignTop);
  under_table->addLayout(link_col, 1);
  band_col->addLayout(under_table);
  eq_row->addLayout(band_col, 0);
  eq_row->addWidget(graph_, 1);
  body->addWidget(eq_area_, 1);
  // The band group applies every band change through ApplyBandToLinked.
  connect(bands_, &CEqBandGroup::bandApplied, this, [this](int) { ShowFamilyFor(selected_band_); });
  connect(graph_, &CEqPanel::bandPicked, this, [this](int band) { OnBandPicked(band); });
  connect(graph_, &CEqPanel::emptyClicked, this, [this] { OnEmptyClicked(); });
  connect(graph_, &CEqPanel::copyPasteRequested, this,
          [this](int op, int bank) { OnCopyPaste(op, bank); });
  connect(family_, &QComboBox::activated, this, [this](int f) { OnFamily(f); });

  // Has to come after the last control, because the filter goes to the children that exist at this
  // call. The graph is known by its pointer, the other controls by their ids.
  RouteWheelToFocus(this, [this](const QWidget* w) {
    const int id = CtrlId(w);
    return w == graph_ || (id >= kIdDivider && id <= kIdDelay) ||
           (id >= kIdSendFirst && id <= kIdSendFirst + 3) || id >= 1046;
  });
  ctx_.lang.Apply(this, kTplOutput);
  RetranslateCode();
  ShowOutput(sub_);
}

// Reads the boxes and not the settings, so a change that is being handled sees the links as shown.
OutputLinks OutputPage::LinksOnPage() const {
  OutputLinks l;
  for (int i = 0; i < kLinkPairCount; ++i) l.linked[size_t(i)] = links_[size_t(i)]->isChecked();
  return l;
}

OutputSet OutputPage::Linked() const { return GetLinkedOutputs(ctx_.dev, sub_, LinksOnPage()); }

void OutputPage::SetSubPage(int out) {
  if (!IsOutput(out)) return;
  ShowOutput(out);
}

// RefreshAll runs twice: the first load switches the controls to the new output, then the texts
// are applied, and the second load makes sure the value labels end with the device's values,
// whatever Apply put there. RetranslateCode needs sub_ set, as it builds the titles from it.
void OutputPage::ShowOutput(int out) {
  sub_ = out;
  RefreshAll();
  ctx_.lang.Apply(this, kTplOutput);
  RetranslateCode();
  RefreshAll();
}

void OutputPage::RefreshFromDevice() { RefreshAll(); }

void OutputPage::FillRoleBoxes() {
  for (int n = 0; n < kOutputCount; ++n) {
    QComboBox* box = roles_[size_t(n)];
    const QSignalBlocker block(box);
    // Clearing and refilling moves the selection: Qt selects entry 0 when the first item goes into
    // an empty box. The index is kept and put back, and -1 stays -1, so a retranslation does not
    // alter the role shown.
    const int keep = box->currentIndex();
    box->clear();
    for (int r = 0; r < kRoleCount; ++r)
      box->addItem(QString::fromUtf8(OutputRoleName(r, ctx_.Lang())));
    box->setCurrentIndex(keep);
  }
}

// Sets the texts that come from code. It must follow lang.Apply, because several accessible names
// are read from labels and boxes that Apply may just have changed.
void OutputPage::RetranslateCode() {
  FillRoleBoxes();
  RetranslateDelayButton(ctx_, buttons_);
  graph_->SetLanguage(ctx_.Lang());
  bands_->SetLanguage(ctx_.Lang());
  graph_->SetTitle(OutputEqName(ctx_.Lang(), sub_));
  graph_->setAccessibleName(graph_->Title());
  picture_->Show(ctx_.Lang(), sub_, OutputRoleOf(ctx_.dev, sub_));
  const auto set_name = [](QWidget* w, const QString& name) { w->setAccessibleName(name); };
  for (int n = 0; n < kOutputCount; ++n) {
    const QString head = OutputButtonName(ctx_.Lang(), n);
    column_heads_[size_t(n)]->setText(head);
    set_name(roles_[size_t(n)], head + ctx_.T(" 角色", " role"));
    set_name(mutes_[size_t(n)], head + QLatin1Char(' ') + mutes_[size_t(n)]->text());
    set_name(polarities_[size_t(n)], head + QLatin1Char(' ') + polarities_[size_t(n)]->text());
  }
  for (int i = 0; i < 4; ++i) {
    set_name(sends_[size_t(i)], send_labels_[size_t(i)]->text().trimmed());
    set_name(comp_[size_t(i)], comp_labels_[size_t(i)]->text().trimmed());
  }
  set_name(divider_, ctx_.T("分频", "Divider"));
  set_name(family_, family_label_->text().trimmed());
  set_name(delay_, ctx_.T("延时", "Delay"));
  divider_caption_->setText(ctx_.T("分频", "Divider"));
  delay_caption_->setText(ctx_.T("延时", "Delay"));
  // Groups are told apart by object name, since the visible title changes with the language.
  for (QGroupBox* g : findChildren<QGroupBox*>()) {
    if (g->objectName() == QLatin1String("sends")) g->setTitle(ctx_.T("输出混音", "Sends"));
    if (g->objectName() == QLatin1String("delay")) g->setTitle(ctx_.T("延时", "Delay"));
    if (g->objectName() == QLatin1String("compressor")) g->setTitle(ctx_.T("压限", "Compressor"));
  }
}

// The divider needs both the switch and the high-frequency mode. RefreshAll sets the boxes with
// blocked signals, so it calls this itself.
void OutputPage::EnableDelayControls() {
  const bool on = delay_switch_->isChecked();
  high_freq_->setEnabled(on);
  whole_channel_->setEnabled(on);
  divider_->setEnabled(on && high_freq_->isChecked());
  divider_value_->setEnabled(on && high_freq_->isChecked());
  delay_value_->setEnabled(on);
}

// Loads the whole page from the device and the stored links, for the output in sub_. Check boxes
// and radio buttons are set with signals blocked, since their handlers write to the device, save
// settings or ask questions. Each lock taken here covers just the reading of values and is gone
// before a widget is touched.
void OutputPage::RefreshAll() {
  Device& dev = ctx_.dev;
  const int n = sub_;
  const uint8_t m = OutputModule(n);
  const int role = OutputRoleOf(dev, n);
  picture_->Show(ctx_.Lang(), n, role);

  for (int i = 0; i < 4; ++i) {
    int32_t v;
    {
      std::lock_guard lock(dev.model_mutex);
      v = DecodedInt(dev.param, m, kOutSends[size_t(i)]);
    }
    // The slider is held to its range while the label prints the value as stored: 130 puts the
    // slider at 100 and reads "130%".
    sends_[size_t(i)]->SetPos(std::clamp(v, 0, 100));
    send_values_[size_t(i)]->setText(Fmt("%d%%", v));
  }

  // Cleared before LoadEq, which shows the band table when no band is selected; a refresh thus
  // leaves the band editor.
  selected_band_ = -1;
  LoadEq();

  HighlightPageButton(buttons_, kButtonOfOutput[size_t(n)]);

  for (int k = 0; k < kOutputCount; ++k) {
    int32_t gain, polarity;
    {
      std::lock_guard lock(dev.model_mutex);
      gain = DecodedInt(dev.param, OutputModule(k), kOutGain);
      polarity = DecodedInt(dev.param, OutputModule(k), kOutPolarity);
    }
    const QSignalBlocker b1(mutes_[size_t(k)]), b2(polarities_[size_t(k)]), b3(roles_[size_t(k)]);
    mutes_[size_t(k)]->setChecked(gain == 0);
    polarities_[size_t(k)]->setChecked(polarity < 0);
    const int r = OutputRoleOf(dev, k);
    // A role outside the list leaves the box empty instead of showing a wrong entry.
    roles_[size_t(k)]->setCurrentIndex(r >= 0 && r < kRoleCount ? r : -1);
  }
  {
    const QByteArray b = ctx_.settings.QtOption();
    const OutputLinks stored = DecodeLinkFlags(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())));
    for (int i = 0; i < kLinkPairCount; ++i) {
      const QSignalBlocker block(links_[size_t(i)]);
      links_[size_t(i)]->setChecked(stored.linked[size_t(i)]);
    }
  }

  const CompressorValues c = OutputCompressorOf(dev, n);
  {
    const QSignalBlocker block(comp_switch_);
    comp_switch_->setChecked(CompressorActive(dev, n));
  }
  // The sliders get whole positions through Trunc, while the labels are printed from the record
  // itself: ratio 2.5 is position 25 and prints "2.5:1".
  comp_[0]->SetPos(Trunc(float(c.threshold)));
  comp_[1]->SetPos(Trunc(c.ratio * 10.0f));
  comp_[2]->SetPos(Trunc(c.attack_ms));
  comp_[3]->SetPos(Trunc(c.release_ms));
  comp_values_[0]->setText(Fmt("%.0fdB", double(c.threshold)));
  comp_values_[1]->setText(Fmt("%.1f:1", double(c.ratio)));
  comp_values_[2]->setText(Fmt("%.0fms", double(c.attack_ms)));
  comp_values_[3]->setText(Fmt("%.0fms", double(c.release_ms)));

  const int divider = DividerIndex(dev, n);
  const float ms = DelayMsOf(dev, n);
  divider_->SetPos(divider);
  divider_value_->setText(Fmt("%dHz", DividerFrequencyTable()[size_t(divider)].first_hz));
  delay_->SetPos(Trunc(ms * 10.0f));
  delay_value_->setText(Fmt("%.1fms", double(ms)));
  {
    const QSignalBlocker b1(delay_switch_), b2(high_freq_), b3(whole_channel_);
    delay_switch_->setChecked(DelayActive(dev, n));
    (DelayModeOf(dev, n) == kDelayWholeChannel ? whole_channel_ : high_freq_)->setChecked(true);
  }
  // Needed because the blocked signals did not get to the handlers that normally do this.
  EnableDelayControls();
}

// Order matters: the bank type is chosen before the values are loaded, and the table is rebuilt
// after that because the band group works on this graph. Column widths are fitted once the texts
// are in place. The selection follows selected_band_, so after a copy or paste the picked band is
// still selected.
void OutputPage::LoadEq() {
  graph_->SetLanguage(ctx_.Lang());
  graph_->SetSelectedBand(selected_band_);
  graph_->SetEqType(OutputBank(sub_));
  graph_->LoadBankFromImage(ctx_.dev);
  graph_->SetBypassShown(EqBypassed());
  graph_->SetTitle(OutputEqName(ctx_.Lang(), sub_));
  graph_->setAccessibleName(graph_->Title());
  bands_->SetLanguage(ctx_.Lang());
  bands_->RebuildTable();
  FitBandTable();
  if (selected_band_ < 0) bands_->ShowTable();
  ShowFamilyFor(selected_band_);
}

// Sizes the table in three steps: widen columns to their longest text, take the larger of that
// width and the band editor's, and deal out what is spare. The band group gets the same fixed
// width, so the table and the editor both fit the column.
void OutputPage::FitBandTable() {
  BandTable* t = bands_->Table();
  // Every text of a column fits ("16000Hz" in the frequency column).
  int width = 2 * t->frameWidth();
  const QFontMetrics fm(t->font());
  for (int c = 0; c < t->ColumnCount(); ++c) {
    int need = 0;
    for (int r = 0; r < t->RowCount(); ++r) {
      need = std::max(need, fm.horizontalAdvance(t->Text(r, c)) + 10);
    }
    t->SetColumnWidth(c, std::max(t->ColumnWidth(c), need));
    width += t->ColumnWidth(c);
  }
  t->SetStretchLastColumn(false);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The height of the ten rows, remembered on the first refresh and kept afterwards.
  if (table_height_ == 0) {
    table_height_ = t->HeaderHeight() + 2 * t->frameWidth();
    for (int r = 0; r < t->RowCount(); ++r) table_height_ += t->RowHeight(r);
  }
  // The table takes the band editor's width; the spare width goes to the value columns.
  const int full = std::max(width, bands_->Editor()->sizeHint().width());
  // With a text width of 300, an editor of 325 and five columns, spare is 25: columns 1 to 4 get 6
  // each and the last one also the remaining 1. Column 0 keeps its width. On the next call the
  // widened columns already add up to full, so spare is 0 and the table does not creep.
  const int spare = full - width;
  for (int c = 1; c < t->ColumnCount(); ++c) {
    t->SetColumnWidth(c, t->ColumnWidth(c) + spare / (t->ColumnCount() - 1) +
                             (c == t->ColumnCount() - 1 ? spare % (t->ColumnCount() - 1) : 0));
  }
  t->setFixedWidth(full);
  t->setMinimumHeight(table_height_);
  bands_->setFixedWidth(full);
}

// Writes a band and the crossover members linked to it, with the values the graph holds, to the
// linked outputs. Bands outside the graph are ignored.
void OutputPage::ApplyBandToLinked(int band) {
  if (band < 0 || band >= graph_->BandCount()) return;
  std::vector<int> bands{band};
  const EqBandSlot& head = graph_->Band(band);
  // The smaller of the two limits keeps the index inside links, and a negative entry means no
  // member. For band 3 with link_count 3 and links 10, 11, -1 the list is 3, 10, 11; with two
  // linked outputs that makes six ApplyEqBand calls.
  for (int i = 0; i < std::min(head.link_count, kLinkedMembers); ++i) {
    if (head.links[size_t(i)] >= 0) bands.push_back(head.links[size_t(i)]);
  }
  for (int n : LinkedOutputList(Linked())) {
    for (int b : bands) {
      const EqBandSlot& s = graph_->Band(b);
      ApplyEqBand(ctx_.dev, OutputBank(n), b, s.type, int(s.freq), s.gain, s.q, 0.0f);
    }
  }
}

void OutputPage::OnBandPicked(int band) {
  selected_band_ = band;
  ShowFamilyFor(band);
}

void OutputPage::OnEmptyClicked() {
  selected_band_ = -1;
  ShowFamilyFor(-1);
}

// The list belongs to the head band of a crossover: it needs linked members and a low-pass, a
// high-pass or a type above the high shelf. -1 or a plain band hides it.
void OutputPage::ShowFamilyFor(int band) {
  bool show = false;
  if (band >= 0 && band < graph_->BandCount() && graph_->Band(band).link_count > 0) {
    const int code = graph_->Band(band).type;
    show = code == kFilterLowPass || code == kFilterHighPass || code > kFilterHighShelf;
    if (show) {
      const EqBandSlot& h = graph_->Band(band);
      int entry = 0;
      const int family = LookupCrossoverFamily(h.type, graph_->Band(h.links[0]).type,
                                               graph_->Band(h.links[1]).type,
                                               graph_->Band(h.links[2]).type, entry);
      const QSignalBlocker block(family_);
      // A family past the listed ones shows entry 0. That is display only; nothing is written
      // until the user picks an entry.
      family_->setCurrentIndex(family < kListedFamilyCount ? family : 0);
    }
  }
  family_->setVisible(show);
  family_label_->setVisible(show);
}

void OutputPage::OnFamily(int family) {
  const int band = selected_band_;
  if (band < 0 || band >= graph_->BandCount() || graph_->Band(band).link_count == 0) return;
  // The graph is changed first, since ApplyBandToLinked sends what the graph holds; row and editor
  // are redrawn after that.
  graph_->SetCrossoverFamily(band, family);
  ApplyBandToLinked(band);
  bands_->RefreshBandRow(band);
  bands_->RefreshBandEditor(band);
}

void OutputPage::OnCopyPaste(int op, int bank) {
  // The clipboard is shared by every editor: the bank last copied.
  if (op == 0) {
    ctx_.clipboard.Copy(bank);
  } else {
    ctx_.clipboard.Paste(ctx_.dev, bank);
  }
  LoadEq();
}

void OutputPage::OnSend(int i, int pos) {
  for (int n : LinkedOutputList(Linked())) {
    SetDspParameter(ctx_.dev, OutputModule(n), kOutSends[size_t(i)], pos);
  }
  send_values_[size_t(i)]->setText(Fmt("%d%%", pos));
}

// The role is written to the output of that column and not to linked ones. The page then moves to
// that output, through the navigator when there is one.
void OutputPage::OnRole(int out, int role) {
  if (role < 0 || role >= kRoleCount) return;
  SetDspParameter(ctx_.dev, OutputModule(out), kOutRole, role);
  if (ctx_.nav) {
    ctx_.nav->ShowPage(kTplOutput, out);
  } else {
    ShowOutput(out);
  }
}

void OutputPage::OnDelayMode() {
  const int mode = high_freq_->isChecked() ? kDelayHighFreq : kDelayWholeChannel;
  for (int n : LinkedOutputList(Linked())) SetDelayMode(ctx_.dev, n, mode);
  EnableDelayControls();
}

void OutputPage::OnComp(int i, int pos) {
  static constexpr const char* kFormats[4] = {"%.0fdB", "%.1f:1", "%.0fms", "%.0fms"};
  // Just the ratio slider counts tenths: position 45 is 4.5, while threshold, attack and release
  // are taken as they are.
  const float v = i == 1 ? float(pos) / 10.0f : float(pos);
  comp_values_[size_t(i)]->setText(Fmt(kFormats[i], double(v)));
  // The three values that did not move come from the shown output, so the linked outputs end up
  // with its complete record and not just the one change.
  CompressorValues c = OutputCompressorOf(ctx_.dev, sub_);
  float t = float(c.threshold), r = c.ratio, a = c.attack_ms, rel = c.release_ms;
  (i == 0 ? t : i == 1 ? r : i == 2 ? a : rel) = v;
  for (int n : LinkedOutputList(Linked())) SetOutputCompressor(ctx_.dev, n, t, r, a, rel);
}

// Ticking a pair whose outputs differ asks whether to make them equal. Yes copies the first
// member's settings over the differing ones, any other answer takes the tick away again; the
// result is saved and the page reloaded. Unticking goes straight to saving.
void OutputPage::OnLink(int pair, bool checked) {
  QCheckBox* box = links_[size_t(pair)];
  if (checked) {
    const std::vector<int> members = LinkedOutputList(OutputsOfPair(ctx_.dev, pair));
    std::vector<int> differing;
    // The first member is the reference; with fewer than two members nothing differs and no
    // question is asked.
    for (size_t k = 1; k < members.size(); ++k) {
      if (!OutputsEqual(ctx_.dev, members[0], members[k])) differing.push_back(members[k]);
    }
    if (!differing.empty()) {
      const std::string text = Tx(ctx_.Lang(), "参数不一致，同步参数吗？", "Set same?");
      const BoxAnswer a = ctx_.dev.view
                              ? ctx_.dev.view->Box(text, "", BoxButtons::kYesNo, BoxIcon::kNone)
                              : BoxAnswer::kNo;
      if (a == BoxAnswer::kYes) {
        for (int d : differing) CopyOutputSettings(ctx_.dev, members[0], d);
      } else {
        // Blocked, or removing the tick would start OnLink again from inside itself.
        const QSignalBlocker block(box);
        box->setChecked(false);
      }
    }
  }
  QByteArray b = ctx_.settings.QtOption();
  // An option block of the wrong size is replaced by the default one, so that b[pair] is a valid
  // byte; the other pairs then get their default flags.
  if (b.size() != int(kLinkOptionSize)) b = AppSettings::DefaultQtOption();
  // Takes the box state and not checked, because a No above has cleared the box.
  b[pair] = char(box->isChecked() ? 1 : 0);
  ctx_.settings.SetQtOption(b);
  ctx_.settings.Sync();
  if (ctx_.settings.Raw().status() != QSettings::NoError) DebugOut("保存失败");
  RefreshAll();
}

bool OutputPage::EqBypassed() const {
  std::lock_guard lock(ctx_.dev.model_mutex);
  return DecodedInt(ctx_.dev.param, OutputModule(sub_), kOutEqBypass) != 0;
}

// The new value is derived from the shown output alone and written to the linked ones, so they
// agree afterwards even if they differed before.
void OutputPage::ToggleEqBypass() {
  const int v = EqBypassed() ? 0 : 1;
  for (int n : LinkedOutputList(Linked()))
    SetDspParameter(ctx_.dev, OutputModule(n), kOutEqBypass, v);
  LoadEq();
}

void OutputPage::ResetEq() {
  selected_band_ = -1;
  const std::vector<int> outs = LinkedOutputList(Linked());
  if (ctx_.dev.view) {
    // The second argument grows by 1000 per output, so a linked pair gives 2000.
    ctx_.dev.view->ShowInfo(Tx(ctx_.Lang(), "正在复位均衡...", "Reset EQ..."),
                            int(outs.size()) * 1000);
  }
  for (int n : outs) {
    // An output in the subwoofer role goes through ResetChannelEq instead of a plain bank reset;
    // the role is looked up per output, so a linked set may use both.
    if (OutputRoleOf(ctx_.dev, n) == kRoleSubwoofer) {
      ResetChannelEq(ctx_.dev, n);
    } else {
      ResetEqBank(ctx_.dev, OutputBank(n));
    }
  }
  graph_->SetSelectedBand(-1);
  LoadEq();
}

}  // namespace rb482
