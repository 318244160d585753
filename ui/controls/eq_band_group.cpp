// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/eq_band_group.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/model/c_numbers.h"
#include "ui/base/palette_colour.h"
#include "ui/base/text_label.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

// Edits equaliser bands held in a graph's model, through a table or a one-band editor. Numbers
// travel as text: a slider writes its position into an edit, an in-place entry goes into its cell,
// and ApplyBandFromEditor or ApplyBandFromRow parses the texts, sets the model, recomputes the
// band, applies it and rewrites both views from it. The formats below and LeadingNumber must
// therefore agree. The shared band_ decides which view shows, and refreshing_ keeps the radio
// handlers from taking a refill for a user's choice.
constexpr int kColumnWidths[5] = {30, 55, 60, 60, 50};
constexpr float kFreqMin = 20.0f;
constexpr float kFreqMax = 20000.0f;

QString Q(const std::string& s) { return QString::fromStdString(s); }
// The plus flag gives positive gains a sign, so 3 shows as "+3.0dB", which LeadingNumber reads
// back as 3; the unit must stay behind the number for that.
QString GainText(float g) { return Q(Format("%+-.1fdB", double(g))); }
// Whole hertz only. Since the apply functions read the shown text back, 1000.4 shows as "1000Hz"
// and becomes 1000 with the next edit of any of the band's numbers.
QString FreqText(float f) { return Q(Format("%.0fHz", double(f))); }
QString QText(float q) { return Q(Format("%.2f", double(q))); }

// The menu entries whose gain can be set; for the others RefreshBandEditor disables the gain
// slider and edit.
bool GainEntry(int entry) { return entry == 1 || entry == 4 || entry == 5; }

// Set on the type list once the user activates an item, and read when the editor closes.
constexpr const char* kPropChosen = "chosen";

// The band number of the editor: large, bold and digits only.
QFont BandNumberFont() {
  QFont big = NamedFont(QStringLiteral("Arial"));
  big.setPixelSize(24);
  big.setBold(true);
  // Digits need no fallback font, so the search for one is switched off.
  big.setStyleStrategy(QFont::NoFontMerging);
  return big;
}

}  // namespace

double LeadingNumber(const QString& text) { return LeadingNumberC(text.toStdString()); }

CEqBandGroup::CEqBandGroup(Device& dev, CEqPanel& panel, QWidget* parent)
    : QWidget(parent), dev_(dev), panel_(panel) {
  // The default handler, which SetApplyHandler replaces.
  apply_ = [this](int band) { ApplyPanelBand(dev_, panel_, band); };
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  table_ = new BandTable({std::begin(kColumnWidths), std::end(kColumnWidths)}, 20, this);
  SetControlId(table_, kIdBandTable);
  // In-place editors: a fixed list for the type, a line edit for the numbers. What the user
  // typed never becomes the cell's text: the group applies it and rewrites the row from the
  // band.
  table_->SetColumnEditable(kColNumber, false);
  // Three callbacks: the first makes the editor for a cell, the second reads its text or returns
  // false when there is nothing to enter, the third hands the text to EditCell.
  table_->SetEditing(
      [this](int row, int col, QWidget* parent) -> QWidget* {
        const QString text = table_->Text(row, col);
        if (col == kColType) {
          auto* box = new QComboBox(parent);
          for (int e = 1; e <= 5; ++e) box->addItem(QString::fromUtf8(BandTypeName(lang_, e)));
          // The list holds entries 1 to 5 only, so a type shown as "#" and a code opens with
          // nothing selected too.
          box->setCurrentIndex(box->findText(text));  // none for "OFF"
          // Only a choice the user made counts: leaving the list as it opened changes nothing.
          connect(box, &QComboBox::activated, box, [box] { box->setProperty(kPropChosen, true); });
          return box;
        }
        auto* edit = new QLineEdit(parent);
        edit->setText(text);
        edit->selectAll();
        return edit;
      },
      [](QWidget* editor, QString* text) {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
          if (!box->property(kPropChosen).toBool()) return false;
          *text = box->currentText();
          return true;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
          *text = edit->text();
          return true;
        }
        return false;
      },
      [this](int row, int col, const QString& text) { EditCell(row, col, text); });
  SetTextColor(text_color_);
  stack_->addWidget(table_);

  editor_ = new QWidget(this);
  auto* row = new QHBoxLayout(editor_);
  row->setContentsMargins(2, 2, 2, 2);
  number_ = new TextLabel(editor_);
  SetControlId(number_, kIdBandNumber);
  // The number's large font is set with its first number (RefreshBandEditor): the editor
  // starts hidden, and loading a font only to measure an empty label costs the start as
  // much as drawing a page's worth of text. Its minimum width below is what the editor's
  // layout takes from it either way.
  SetRoleColour(number_, QPalette::WindowText, QColor(20, 200, 20));
  number_->setMinimumWidth(34);
  number_->setAlignment(Qt::AlignCenter);
  row->addWidget(number_);

  auto* type_box = new QGroupBox(editor_);
  SetControlId(type_box, kIdBoxType);
  auto* type_lay = new QVBoxLayout(type_box);
  radio_group_ = new QButtonGroup(this);
  for (int e = 1; e <= 5; ++e) {
    auto* r = new QRadioButton(type_box);
    SetControlId(r, kIdRadioFirst + e - 1);
    // The button's id is its menu entry, 1 to 5, the same number SetBandTypeAndApply takes.
    radio_group_->addButton(r, e);
    radios_[size_t(e - 1)] = r;
    type_lay->addWidget(r);
    // Switching types toggles two radios, the old one off and the new one on; testing for on
    // applies the change once.
    connect(r, &QRadioButton::toggled, this, [this, e](bool on) {
      if (on && !refreshing_ && band_ >= 0) SetBandTypeAndApply(band_, e);
    });
    // Clicking the type that is checked already resets the band to that type's defaults.
    connect(r, &QRadioButton::pressed, this, [this, r] { pressed_checked_ = r->isChecked(); });
    // Clicked follows toggled. A new type was unchecked when pressed, so toggled has applied it
    // and nothing is left to do here; a type already checked does not toggle, so this is its one
    // way to be applied.
    connect(r, &QRadioButton::clicked, this, [this, e] {
      if (pressed_checked_ && !refreshing_ && band_ >= 0) SetBandTypeAndApply(band_, e);
      pressed_checked_ = false;
    });
  }
  row->addWidget(type_box);
  boxes_[0] = type_box;

  const int slider_ids[3] = {kIdSliderGain, kIdSliderFreq, kIdSliderQ};
  const int edit_ids[3] = {kIdEditGain, kIdEditFreq, kIdEditQ};
  const int box_ids[3] = {kIdBoxGain, kIdBoxFreq, kIdBoxQ};
  // Slider steps, in the order gain, frequency, Q shared by the arrays here: tenths of a dB (-15.0
  // to +15.0), whole hertz, and hundredths of Q (0.10 to 30.00). RefreshBandEditor changes the
  // upper end for Q with the type.
  const int ranges[3][2] = {{-150, 150}, {20, 20000}, {10, 3000}};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QGroupBox(editor_);
    SetControlId(box, box_ids[i]);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* s = new CXBmpSlider(slider_ids[i], box);
    s->SetupVertical();
    s->SetBgColor(PageBackground());
    s->setFixedSize(22, 90);
    s->SetRange(ranges[i][0], ranges[i][1]);
    lay->addWidget(s, 0, Qt::AlignHCenter);
    auto* e = new QLineEdit(box);
    SetControlId(e, edit_ids[i]);
    e->setFixedWidth(62);
    e->setAlignment(Qt::AlignCenter);
    lay->addWidget(e, 0, Qt::AlignHCenter);
    connect(s, &CXBmpSlider::positionChanged, this, &CEqBandGroup::OnSliderMoved);
    // Enter commits, but text typed in one edit without it is still read when another edit or a
    // slider is applied, because ApplyBandFromEditor reads all three.
    connect(e, &QLineEdit::returnPressed, this, &CEqBandGroup::ApplyBandFromEditor);
    sliders_[size_t(i)] = s;
    edits_[size_t(i)] = e;
    boxes_[size_t(i + 1)] = box;
    row->addWidget(box);
  }
  row->addStretch(1);
  stack_->addWidget(editor_);

  connect(&panel_, &CEqPanel::bandChanged, this, [this](int band) {
    Apply(band);
    RefreshBandRow(band);
    if (band == band_) RefreshBandEditor(band);
  });
  connect(&panel_, &CEqPanel::bandPicked, this, [this](int band) { ShowBand(band); });
  connect(&panel_, &CEqPanel::emptyClicked, this, [this] { ShowTable(); });

  // These come last because they write to the widgets built above.
  Retranslate();
  RebuildTable();
  ShowBand(-1);
}

CXBmpSlider* CEqBandGroup::Slider(int id) const {
  for (CXBmpSlider* s : sliders_) {
    if (s->CtrlId() == id) return s;
  }
  return nullptr;
}

QLineEdit* CEqBandGroup::Edit(int id) const {
  for (QLineEdit* e : edits_) {
    if (ControlId(e) == id) return e;
  }
  return nullptr;
}

void CEqBandGroup::SetLanguage(int lang) {
  // The texts are in the group's language from the start: a page telling it the language it
  // has already changes nothing.
  if (lang == lang_) return;
  // Set before the refreshes, which read the language from here.
  lang_ = lang;
  Retranslate();
  // Of the table only the type names are in a language.
  for (int r = 0; r < table_->RowCount(); ++r) RefreshBandRow(r);
  if (band_ >= 0) RefreshBandEditor(band_);
}

void CEqBandGroup::Retranslate() {
  const int l = lang_;
  const QString headers[5] = {QString(), TextPair(l, "类型", "Type"), TextPair(l, "增益", "Gain"),
                              TextPair(l, "频率", "Freq"), TextPair(l, "Q值", "Q")};
  for (int c = 0; c < 5; ++c) table_->SetHeaderText(c, headers[c]);
  table_->setAccessibleName(TextPair(l, "均衡段", "EQ bands"));
  const QString box_titles[4] = {TextPair(l, "类型", "EQ Type"), TextPair(l, "增益", "Gain"),
                                 TextPair(l, "频率", "F"), TextPair(l, "Q值", "Q")};
  for (int i = 0; i < 4; ++i) {
    // The cast is unchecked and holds because the constructor fills boxes_ with group boxes only.
    static_cast<QGroupBox*>(boxes_[size_t(i)])->setTitle(box_titles[i]);
  }
  for (int i = 0; i < 3; ++i) {
    // Title 0 belongs to the type box, so the slider and edit at i take title i + 1.
    sliders_[size_t(i)]->setAccessibleName(box_titles[i + 1]);
    edits_[size_t(i)]->setAccessibleName(box_titles[i + 1]);
  }
  for (int e = 1; e <= 5; ++e)
    radios_[size_t(e - 1)]->setText(QString::fromUtf8(BandTypeName(l, e)));
  number_->setAccessibleName(TextPair(l, "均衡段号", "Band number"));
}

void CEqBandGroup::SetTextColor(QColor c) {
  // Every cell is drawn in the table's text colour; the cells have none of their own.
  text_color_ = c;
  QPalette pal = table_->palette();
  pal.setColor(QPalette::Base, QColor(20, 20, 20));
  pal.setColor(QPalette::Text, c);
  table_->setPalette(pal);
}

void CEqBandGroup::SetRowCount(int rows) { rows_ = rows; }

void CEqBandGroup::RebuildTable() {
  // A request for 10 rows on a bank of 8 bands comes down to 8; the result is then held between 0
  // and kMaxEqBands.
  const int n = std::clamp(rows_ < 0 ? panel_.BandCount() : std::min(rows_, panel_.BandCount()), 0,
                           kMaxEqBands);
  // The rows must exist first: RefreshBandRow ignores a band beyond the row count.
  table_->SetRowCount(n);
  for (int r = 0; r < n; ++r) {
    table_->SetText(r, kColNumber, Q(Format("%d", r + 1)));
    RefreshBandRow(r);
  }
}

void CEqBandGroup::RefreshBandRow(int band) {
  // A page may list fewer rows than the bank has bands, so a change to an unlisted band ends here
  // quietly.
  if (band < 0 || band >= table_->RowCount()) return;
  const EqBandSlot& b = panel_.Band(band);
  const int entry = BandMenuEntry(panel_.Model(), band);
  QString type = QString::fromUtf8(BandTypeName(lang_, entry));
  // A crossover head whose sections match no family and whose code names no type.
  if (type.isEmpty()) type = Q(Format("#%d", b.type));
  table_->SetText(band, kColType, type);
  table_->SetText(band, kColGain, GainText(b.gain));
  table_->SetText(band, kColFreq, FreqText(b.freq));
  table_->SetText(band, kColQ, QText(b.q));
}

void CEqBandGroup::RefreshBandEditor(int band) {
  if (band < 0 || band >= panel_.BandCount()) return;
  // Until it is cleared at the end, the radio handlers ignore what changes here.
  refreshing_ = true;
  const EqBandSlot& b = panel_.Band(band);
  if (number_->text().isEmpty()) number_->setFont(BandNumberFont());  // its first number
  number_->setText(Q(Format("%d", band + 1)));
  edits_[0]->setText(GainText(b.gain));
  // Cut toward zero, where the text is rounded: a gain of -2.57 puts the slider at -25 and shows
  // "-2.6dB".
  sliders_[0]->SetPos(int(std::trunc(b.gain * 10.0f)));
  edits_[1]->setText(FreqText(b.freq));
  sliders_[1]->SetPos(int(std::trunc(b.freq)));
  edits_[2]->setText(QText(b.q));
  int entry = b.type;
  if (b.link_count > 0) {
    entry = 1;  // a head whose sections match no family row reads as peaking
    const auto& l = b.links;
    // A negative link stands for no member and gives code 0 to the lookup.
    auto code = [&](int i) { return l[size_t(i)] >= 0 ? panel_.Band(l[size_t(i)]).type : 0; };
    LookupCrossoverFamily(b.type, code(0), code(1), code(2), entry);
  }
  // Peaking may reach a Q of 30.00, the other entries 2.00. The range goes first so that the
  // position is set against the new limits.
  sliders_[2]->SetRange(10, entry == kFilterPeaking ? 3000 : 200);
  sliders_[2]->SetPos(int(std::trunc(b.q * 100.0f)));
  {
    const QSignalBlocker block(radio_group_);
    // An exclusive group refuses to uncheck its checked button, and a band that is off must show
    // none checked. The blockers keep the refill from reaching the toggled handler, which would
    // apply the type again.
    radio_group_->setExclusive(false);
    for (int e = 1; e <= 5; ++e) {
      const QSignalBlocker rb(radios_[size_t(e - 1)]);
      radios_[size_t(e - 1)]->setChecked(b.type != kFilterOff && e == entry);
    }
    radio_group_->setExclusive(true);
  }
  const bool gain = GainEntry(entry) && b.type != kFilterOff;
  sliders_[0]->setEnabled(gain);
  edits_[0]->setEnabled(gain);
  refreshing_ = false;
}

void CEqBandGroup::Apply(int band) {
  // A page may set an empty handler; calling one would throw, so it is skipped and the signal
  // still goes out.
  if (apply_) apply_(band);
  Q_EMIT bandApplied(band);
}

void CEqBandGroup::ApplyBandFromEditor() {
  // One copy serves from reading to refreshing, even if a handler run by Apply changes band_.
  const int band = band_;
  if (band < 0 || band >= panel_.BandCount()) return;
  EqPanelModel& m = panel_.Model();
  m.SetBandGain(band, float(LeadingNumber(edits_[0]->text())));
  float f = float(LeadingNumber(edits_[1]->text()));
  // Written as a negation so that a value that is not a number also ends at the minimum. "abc"
  // reads as 0 and gives 20; "25000" is cut to 20000 below.
  if (!(f >= kFreqMin)) f = kFreqMin;  // also an empty or unreadable edit
  m.bands[size_t(band)].freq = std::min(f, kFreqMax);
  ComputeBandCurve(m, band);
  m.SetBandQ(band, float(LeadingNumber(edits_[2]->text())));
  panel_.RecomputeBand(band);
  Apply(band);
  RefreshBandRow(band);
  RefreshBandEditor(band);
}

void CEqBandGroup::ApplyBandFromRow(int row) {
  // The table may have been filled for a larger bank, so the row is checked against both counts.
  if (row < 0 || row >= table_->RowCount() || row >= panel_.BandCount()) return;
  EqPanelModel& m = panel_.Model();
  m.SetBandGain(row, float(LeadingNumber(table_->Text(row, kColGain))));
  const double f = LeadingNumber(table_->Text(row, kColFreq));
  // Unlike the editor, a row whose frequency reads as 0 or is not finite keeps the band's old one:
  // "abc" changes nothing, while "5" is raised to 20.
  if (f != 0.0 && std::isfinite(f)) {
    m.bands[size_t(row)].freq = std::clamp(float(f), kFreqMin, kFreqMax);
  }
  m.SetBandQ(row, float(LeadingNumber(table_->Text(row, kColQ))));
  panel_.RecomputeBand(row);
  Apply(row);
  RefreshBandRow(row);
  RefreshBandEditor(row);
}

void CEqBandGroup::SetBandTypeAndApply(int band, int entry) {
  if (band < 0 || band >= panel_.BandCount()) return;
  // The radios and the table's type list both end here. The type may bring its own defaults, so
  // both views are rewritten afterwards, not just the type.
  panel_.SetBandTypeFromMenu(band, entry);
  Apply(band);
  RefreshBandRow(band);
  RefreshBandEditor(band);
}

void CEqBandGroup::EditCell(int row, int column, const QString& text) {
  if (row < 0 || row >= table_->RowCount()) return;
  if (column == kColType) {
    // Names are matched in the group's current language, and a text that matches none leaves the
    // band as it is.
    for (int n = 0; n < kMenuEntryCount; ++n) {
      if (text == QString::fromUtf8(BandTypeName(lang_, n))) {
        SetBandTypeAndApply(row, n);
        break;
      }
    }
    RefreshBandRow(row);
    return;
  }
  // The band number is not editable, and no column lies beyond Q.
  if (column < kColGain || column > kColQ) return;
  // Put in the cell for the moment because ApplyBandFromRow reads its numbers from there. "4.5" in
  // the gain column is parsed as 4.5, and the row is then rewritten from the band, as "+4.5dB" for
  // that gain.
  table_->SetText(row, column, text);
  ApplyBandFromRow(row);
  RefreshBandRow(row);  // also when nothing could be applied: the typed text never stays
}

void CEqBandGroup::OnSliderMoved(int id, int pos) {
  if (band_ < 0) return;
  // The position becomes text in the edit, which is then applied as if typed: 35 gives "+3.5dB",
  // and 71 on the Q slider gives "0.71".
  if (id == kIdSliderGain) edits_[0]->setText(Q(Format("%+-.1fdB", pos / 10.0)));
  if (id == kIdSliderFreq) edits_[1]->setText(Q(Format("%dHz", pos)));
  if (id == kIdSliderQ) edits_[2]->setText(Q(Format("%.2f", pos / 100.0)));
  ApplyBandFromEditor();
}

void CEqBandGroup::ShowBand(int band) {
  // Any band outside the bank counts as none and brings up the table.
  band_ = band >= 0 && band < panel_.BandCount() ? band : -1;
  // band_ is already set and an equal selection is not written again, so a call for a band the
  // graph has already selected does not go back to it.
  if (panel_.SelectedBand() != band_) panel_.SetSelectedBand(band_);
  if (band_ >= 0) {
    // Filled before it is shown, so that the editor does not appear with the previous band's
    // values.
    RefreshBandEditor(band_);
    stack_->setCurrentWidget(editor_);
  } else {
    stack_->setCurrentWidget(table_);
  }
}

}  // namespace rb482
