// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/delay_page.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/link/senders.h"
#include "core/model/c_numbers.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"
#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/base/text_label.h"
#include "ui/output/output_common.h"

namespace rb482 {

namespace {
// Shows the delays of eight outputs as rows of controls beside a marker panel, and writes each
// change to the processor as it is made. Spin steps, Enter in an edit and marker moves all end in
// WriteDelay, while the switch, mode buttons and divider slider write their own parameters
// directly. Edit text, spin position and panel marker are three views of one delay, so a path that
// changes one also sets the others. Refreshing runs the other way, from the processor's mirror
// into the controls, and needs the panel to exist because showing a row sets its marker.
constexpr DelayPage::RowIds kRowIds[DelayPage::kRows] = {
    {1123, 1293, 1190, 1191, 1038, 1242, 1014, 1008},
    {1124, 1294, 1192, 1193, 1039, 1243, 1015, 1009},
    {1125, 1295, 1194, 1195, 1040, 1244, 1016, 1010},
    {1126, 1296, 1196, 1197, 1041, 1245, 1017, 1011},
    {1131, 1297, 1198, 1199, 1042, 1246, 1018, 1012},
    {1135, 1298, 1200, 1201, 1043, 1247, 1019, 1013},
    {1132, 1299, 1202, 1203, 1044, 1248, 1022, 1020},
    {1136, 1300, 1204, 1205, 1045, 1249, 1023, 1021},
};
// The spin counts tenths of a millisecond over the edits' range, 1.5 .. 100 ms.
constexpr int kSpinMin = 15;
constexpr int kSpinMax = 1000;

// The number at the start of a text (0 when there is none).
float LeadingNumber(const QString& text) { return float(LeadingNumberC(text.toStdString())); }
}  // namespace

// Both buttons go through Step, so clicks, auto-repeat and the arrow keys forwarded by the page
// share one clamp and one signal.
DelaySpin::DelaySpin(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFixedSize(18, 12);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::TabFocus);
    l->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Pulls the stored position into the new range without emitting stepped. A new spin stands at 1,
// so the page's range of 15 to 1000 moves it to 15, which is 1.5 ms.
void DelaySpin::SetRange(int lo, int hi) {
  lo_ = lo;
  hi_ = hi;
  pos_ = std::clamp(pos_, lo_, hi_);
}

// Lets ShowRow and SetRowDelay align the spin with a value from elsewhere. Emitting here would run
// the stepped handler and send the delay through WriteDelay again.
void DelaySpin::SetPosition(int pos) { pos_ = std::clamp(pos, lo_, hi_); }

// Emits even when the clamp leaves the position unchanged: a step up at 1000 reports 1000 again,
// and WriteDelay then decides whether anything is sent.
void DelaySpin::Step(int delta) {
  pos_ = std::clamp(pos_ + delta, lo_, hi_);
  Q_EMIT stepped(pos_);
}

// Rows outside 0 to 7 are clamped, so -1 gives the ids of row 0 and 8 those of row 7.
const DelayPage::RowIds& DelayPage::Ids(int row) { return kRowIds[std::clamp(row, 0, kRows - 1)]; }

DelayPage::DelayPage(AppContext& ctx, QWidget* parent) : EditorPage(ctx, kTplDelay, parent) {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 6, 8, 8);
  top->setSpacing(8);
  buttons_ = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
  buttons_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  top->addWidget(buttons_);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  body->addLayout(grid, 0);

  for (int r = 0; r < kRows; ++r) {
    const RowIds& id = kRowIds[r];
    Row& row = rows_[size_t(r)];
    row.name = new TextLabel(QStringLiteral("CH %1").arg(r + 1), this);
    SetCtrlId(row.name, id.name);
    row.on = new QCheckBox(QStringLiteral("ON"), this);
    SetCtrlId(row.on, id.on);
    row.high = new QRadioButton(QStringLiteral("High Freq "), this);
    SetCtrlId(row.high, id.high);
    row.channel = new QRadioButton(QStringLiteral("Channel"), this);
    SetCtrlId(row.channel, id.channel);
    auto* group = new QButtonGroup(this);
    group->addButton(row.high);
    group->addButton(row.channel);
    // Checked before the toggled signals are connected, so building the page does not write a
    // delay mode.
    row.high->setChecked(true);
    row.edit = new QLineEdit(this);
    SetCtrlId(row.edit, id.edit);
    row.edit->setFixedWidth(64);
    row.edit->installEventFilter(this);
    row.spin = new DelaySpin(this);
    SetCtrlId(row.spin, id.spin);
    row.spin->SetRange(kSpinMin, kSpinMax);
    // The slider position is an index into the divider frequency table, hence the upper end of
    // kDividerRows - 1.
    row.divider = MakePageSlider(id.divider, 0, kDividerRows - 1, 0, this);
    row.divider_label = new TextLabel(QStringLiteral("500Hz"), this);
    SetCtrlId(row.divider_label, id.divider_label);
    row.divider_label->setMinimumWidth(48);

    int c = 0;
    grid->addWidget(row.name, r, c++);
    grid->addWidget(row.on, r, c++);
    grid->addWidget(row.high, r, c++);
    grid->addWidget(row.channel, r, c++);
    grid->addWidget(row.edit, r, c++);
    grid->addWidget(row.spin, r, c++);
    grid->addWidget(row.divider, r, c++);
    grid->addWidget(row.divider_label, r, c++);

    connect(row.on, &QCheckBox::toggled, this, [this, r](bool on) {
      // The parameter is a bypass, so its sense is inverted: switching the delay on writes 0 and
      // switching it off writes 1.
      SetDspParameter(ctx_.dev, OutputModule(r), kOutDelayBypass, on ? 0 : 1);
      EnableRow(r);
    });
    auto mode = [this, r](bool checked) {
      // A mode change toggles both radio buttons; dropping the one that becomes unchecked leaves a
      // single write per change.
      if (!checked) return;
      EnableRow(r);
      SetDelayMode(ctx_.dev, r,
                   rows_[size_t(r)].high->isChecked() ? kDelayHighFreq : kDelayWholeChannel);
    };
    connect(row.high, &QRadioButton::toggled, this, mode);
    connect(row.channel, &QRadioButton::toggled, this, mode);
    connect(row.spin, &DelaySpin::stepped, this, [this, r](int pos) {
      // Position 205 becomes 20.5 ms. The spin already holds the new position, so only marker and
      // text follow, and SetDelayMarker emits nothing that could lead back here.
      const float ms = float(pos) / 10.0f;
      panel_->SetDelayMarker(r, ms);
      rows_[size_t(r)].edit->setText(Fmt("%.1fms", double(ms)));
      WriteDelay(r, ms);
    });
    connect(row.divider, &CXBmpSlider::positionChanged, this, [this, r](int, int pos) {
      SetDividerFrequency(ctx_.dev, r, pos);
      rows_[size_t(r)].divider_label->setText(Fmt(
          "%dHz", DividerFrequencyTable()[size_t(std::clamp(pos, 0, kDividerRows - 1))].first_hz));
    });
  }
  // The rows share the height as the panel's rows do, so each row sits beside its marker.
  grid->setContentsMargins(0, 5, 0, 20);
  // Equal stretch inside margins of 5 and 20 pixels matches the panel, which divides its height
  // less 25 into eight equal rows.
  for (int r = 0; r < kRows; ++r) grid->setRowStretch(r, 1);

  panel_ = new DelayPanel(ctx_.Lang(), this);
  SetCtrlId(panel_, kIdPanel);
  body->addWidget(panel_, 1);
  connect(panel_, &DelayPanel::markerMoved, this,
          // A drag focuses the row's edit; keys and assistive actions leave the focus on the
          // panel so the next key still moves the marker.
          [this](int r, float ms) { SetRowDelay(r, ms, panel_->Dragging()); });

  // The first id range takes in the divider sliders and the second the delay edits.
  RouteWheelToFocus(this, [](const QWidget* w) {
    const int id = CtrlId(w);
    return (id >= 1014 && id <= 1023) || (id >= 1038 && id <= 1045);
  });
  ctx_.lang.Apply(this, kTplDelay);
  // Comes last because it uses the rows, the button bar and the panel, and builds accessible names
  // from the texts the controls hold by then.
  RefreshFromDevice();
}

// Typed text takes effect on Enter. Up and Down step from the spin's stored position instead, so
// they replace text that was typed but not entered.
bool DelayPage::eventFilter(QObject* o, QEvent* ev) {
  if (ev->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(ev)->key();
    for (int r = 0; r < kRows; ++r) {
      Row& row = rows_[size_t(r)];
      if (o != row.edit) continue;
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Text without a leading number reads as 0 and ends at the lower limit. std::clamp passes
        // NaN through unchanged, which is why finiteness is tested after it.
        const float ms =
            std::clamp(LeadingNumber(row.edit->text()), kDelayEditMinMs, kDelayEditMaxMs);
        SetRowDelay(r, std::isfinite(ms) ? ms : kDelayEditMinMs, true);
        return true;
      }
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        row.spin->Step(key == Qt::Key_Up ? +1 : -1);
        return true;
      }
    }
  }
  return EditorPage::eventFilter(o, ev);
}

// Shared by Enter and marker moves. Neither SetDelayMarker nor SetPosition emits, so this does not
// re-enter itself when markerMoved was the caller.
void DelayPage::SetRowDelay(int r, float ms, bool focus_edit) {
  Row& row = rows_[size_t(r)];
  row.edit->setText(Fmt("%.1fms", double(ms)));
  if (focus_edit) row.edit->setFocus(Qt::OtherFocusReason);
  panel_->SetDelayMarker(r, ms);
  // The conversion truncates, so the small addition keeps a product just under a whole number,
  // such as 202.99998, from landing one tenth low at 202.
  row.spin->SetPosition(int(ms * 10.0f + 1e-4f));
  WriteDelay(r, ms);
}

// A dragged 20.37 ms becomes 20.4 here. Comparing after the rounding means that pointer moves
// within a tenth the mirror already holds send nothing.
void DelayPage::WriteDelay(int r, float ms) {
  // Whole tenths, as the output page's delay slider writes them.
  const float tenths = std::round(ms * 10.0f) / 10.0f;
  if (tenths != DelayMsOf(ctx_.dev, r)) {
    SetDspParameter(ctx_.dev, OutputModule(r), kOutDelay, double(tenths));
  }
}

// The edit and spin stay usable while the delay is off, so a time can be set beforehand. The
// divider also needs the high-frequency mode, so both the switch and the mode handlers call this.
void DelayPage::EnableRow(int r) {
  Row& row = rows_[size_t(r)];
  const bool on = row.on->isChecked();
  row.high->setEnabled(on);
  row.channel->setEnabled(on);
  row.divider->setEnabled(on && row.high->isChecked());
  row.divider_label->setEnabled(on && row.high->isChecked());
}

void DelayPage::ShowRow(int r) {
  Row& row = rows_[size_t(r)];
  const float ms = DelayMsOf(ctx_.dev, r);
  const int divider = DividerIndex(ctx_.dev, r);
  {
    // Unblocked, setChecked would write back the state just read. Both radio buttons are blocked
    // because checking one unchecks the other.
    const QSignalBlocker b1(row.on), b2(row.high), b3(row.channel);
    row.on->setChecked(DelayActive(ctx_.dev, r));
    (DelayModeOf(ctx_.dev, r) == kDelayWholeChannel ? row.channel : row.high)->setChecked(true);
  }
  // The text shows the mirror's value as it is, while marker and spin clamp theirs: 0 ms reads
  // "0.0ms" with the marker at 1.5 ms and the spin at 15.
  row.edit->setText(Fmt("%.1fms", double(ms)));
  panel_->SetDelayMarker(r, ms);
  row.spin->SetPosition(int(std::trunc(ms * 10.0f)));
  row.divider->SetPos(divider);
  row.divider_label->setText(Fmt("%dHz", DividerFrequencyTable()[size_t(divider)].first_hz));
  // Called explicitly because the blocked toggles above did not run the handlers that normally do
  // it.
  EnableRow(r);
}

void DelayPage::RefreshFromDevice() {
  for (int r = 0; r < kRows; ++r) ShowRow(r);
  RetranslateCode();
}

void DelayPage::RetranslateCode() {
  panel_->SetLanguage(ctx_.Lang());
  RetranslateDelayButton(ctx_, buttons_);
  HighlightPageButton(buttons_, kDelayPageButton);
  for (int r = 0; r < kRows; ++r) {
    Row& row = rows_[size_t(r)];
    // Accessible names are put together from the visible texts, so they must be rebuilt whenever
    // those change. Trimming matters because a caption such as "High Freq " ends in a space.
    const QString name = row.name->text().trimmed();
    row.on->setAccessibleName(name + QLatin1Char(' ') + row.on->text().trimmed());
    row.high->setAccessibleName(name + QLatin1Char(' ') + row.high->text().trimmed());
    row.channel->setAccessibleName(name + QLatin1Char(' ') + row.channel->text().trimmed());
    row.edit->setAccessibleName(name + ctx_.T(" 延时", " delay"));
    row.spin->setAccessibleName(name + ctx_.T(" 延时调节", " delay step"));
    row.spin->UpButton()->setAccessibleName(name + ctx_.T(" 延时增加", " delay up"));
    row.spin->DownButton()->setAccessibleName(name + ctx_.T(" 延时减少", " delay down"));
    row.divider->setAccessibleName(name + ctx_.T(" 分频", " divider"));
    row.divider_label->setAccessibleName(name + ctx_.T(" 分频频率", " divider frequency"));
  }
  panel_->setAccessibleName(ctx_.T("延时标记", "Delay markers"));
}

}  // namespace rb482
