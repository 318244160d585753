// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser group of the input pages: the graph of one bank, and under it the band table
// (while no band is selected) or the single-band editor (while one is), in the same place.
// Every change goes to the processor at once (ApplyEqBand); the bank is always loaded from
// the parameter image, never kept.
#pragma once

#include <QColor>
#include <QWidget>

#include "core/eq/eq_bank_ops.h"
#include "core/inputs/input_eq.h"
#include "ui/app/app_context.h"

namespace rb482 {

class CEqPanel;
class CEqBandGroup;

class InputEqSection : public QWidget {
  Q_OBJECT

 public:
  // The band table and editor go under the graph, or beside it (a bank of a few bands).
  enum class Arrange { kBelow, kBeside };
  InputEqSection(AppContext& ctx, Arrange arrange, QWidget* parent);

  // Shows the bank: deselects, loads every band from the image, sets the bypass flag.
  void ShowBank(const EqTarget& eq);
  // Reloads the bank shown (keeping nothing of the old bands).
  void Reload() { ShowBank(eq_); }
  const EqTarget& Target() const { return eq_; }
  void SetBypassShown(bool on);
  bool BypassShown() const;
  // Resets the bank to its defaults on the processor, then reloads it.
  void ResetBank();
  void SetTextColour(QColor c);
  void Retranslate();
  // True when `w` is the graph or an editor slider (the page forwards the wheel to them).
  bool TakesWheel(const QWidget* w) const;

  CEqPanel* Graph() const { return graph_; }
  CEqBandGroup* Bands() const { return bands_; }
  // The band the editor shows, -1 while the table is shown.
  int SelectedBand() const;

 private:
  void OnCopyPaste(int op, int bank);
  void Deselect();
  // Under the graph: when every band fits at its normal height, the rows share the table's
  // height instead of leaving an empty strip under the last one; a bank with more rows than
  // fit keeps its height and scrolls.
  void FitRows();
  bool eventFilter(QObject* obj, QEvent* ev) override;
  bool below_ = false;

  AppContext& ctx_;
  EqTarget eq_{0, 1, 50};
  CEqPanel* graph_ = nullptr;
  CEqBandGroup* bands_ = nullptr;
};

}  // namespace rb482
