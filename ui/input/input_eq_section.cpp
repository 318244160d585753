// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/input_eq_section.h"

#include <QBoxLayout>
#include <QEvent>

#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_band_group.h"
#include "ui/controls/eq_panel.h"

namespace rb482 {

// Joins an equaliser graph to the band group that edits it, and keeps both on one bank. ShowBank
// is the central path: it drops the selection, loads the bank from the device's parameter image,
// rebuilds the table and shows the bypass flag. Reset, copy and paste end in a reload through it.
// The graph is created before the band group, which takes a reference to it.
InputEqSection::InputEqSection(AppContext& ctx, Arrange arrange, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  QBoxLayout* lay = arrange == Arrange::kBelow ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                               : new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(arrange == Arrange::kBelow ? 6 : 10);
  graph_ = new CEqPanel(1040, this);
  graph_->setMinimumHeight(230);
  // The band group applies what the graph changes (5153) and switches between the table
  // (5154) and the editor (5156) itself; copy and paste are the page's.
  connect(graph_, &CEqPanel::copyPasteRequested, this, &InputEqSection::OnCopyPaste);
  lay->addWidget(graph_, 1);
  bands_ = new CEqBandGroup(ctx_.dev, *graph_, this);
  if (arrange == Arrange::kBelow) {
    // Under a wide graph the table's columns share the width.
    BandTable* t = bands_->Table();
    // Starts at 1, so column 0 keeps its own fit.
    for (int c = 1; c < t->ColumnCount(); ++c) t->SetColumnFit(c, BandTable::Fit::kStretch);
    lay->addWidget(bands_, 0);
    below_ = true;
    // The viewport's height is what FitRows compares with, so its resize events are watched; the
    // other arrangement never needs them.
    bands_->Table()->viewport()->installEventFilter(this);
  } else {
    auto* side = new QVBoxLayout;
    side->addWidget(bands_, 0);
    side->addStretch(1);
    lay->addLayout(side, 0);
  }
  Retranslate();
}

void InputEqSection::ShowBank(const EqTarget& eq) {
  // Reload passes eq_ itself, so this may be a self-assignment and nothing before it may change
  // eq_.
  eq_ = eq;
  Deselect();
  // LoadBankFromImage is given no bank, so the graph has to be told which one first.
  graph_->SetEqType(eq_.bank);
  graph_->LoadBankFromImage(ctx_.dev);
  bands_->RebuildTable();
  // The rebuilt table may have another number of rows, so the fit is decided again.
  FitRows();
  bool bypass = false;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    bypass = EqBypassed(ctx_.dev.param, eq_);
  }
  graph_->SetBypassShown(bypass);
}

void InputEqSection::FitRows() {
  if (!below_) return;
  BandTable* t = bands_->Table();
  // Ten rows of 20 need 200 and stretch in a viewport 230 high; fifteen need 300 and stay fixed.
  // An empty table stays fixed too.
  const bool fit =
      t->RowCount() > 0 && t->RowCount() * t->DefaultRowHeight() <= t->viewport()->height();
  t->SetRowFit(fit ? BandTable::Fit::kStretch : BandTable::Fit::kFixed);
}

bool InputEqSection::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::Resize && obj == bands_->Table()->viewport()) FitRows();
  return QWidget::eventFilter(obj, ev);
}

void InputEqSection::Deselect() {
  graph_->SetSelectedBand(-1);
  bands_->ShowTable();
}

int InputEqSection::SelectedBand() const { return bands_->CurrentBand(); }

void InputEqSection::SetBypassShown(bool on) { graph_->SetBypassShown(on); }
bool InputEqSection::BypassShown() const { return graph_->BypassShown(); }

void InputEqSection::ResetBank() {
  ResetEqBank(ctx_.dev, eq_.bank);
  Reload();
}

void InputEqSection::SetTextColour(QColor c) { bands_->SetTextColor(c); }

void InputEqSection::Retranslate() {
  graph_->SetLanguage(ctx_.Lang());
  bands_->SetLanguage(ctx_.Lang());
}

bool InputEqSection::TakesWheel(const QWidget* w) const {
  // A slider counts only when it lies inside the band group, so sliders elsewhere on a page are
  // refused.
  return w == graph_ || (qobject_cast<const CXBmpSlider*>(w) && bands_->isAncestorOf(w));
}

void InputEqSection::OnCopyPaste(int op, int bank) {
  EqClipboard& clip = ctx_.clipboard;
  // Operation 0 copies and any other value pastes. The result of a paste is dropped, as the reload
  // below shows whatever the image then holds; it also clears the selection after a plain copy.
  if (op == 0) {
    clip.Copy(bank);
  } else {
    (void)clip.Paste(ctx_.dev, bank);
  }
  Reload();
}

}  // namespace rb482
