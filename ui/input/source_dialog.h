// SPDX-License-Identifier: GPL-3.0-or-later
// The source settings window ("Source setting"): the processor's music input source and a
// level for each source. Modeless, created once and kept; every showing lays the rows out
// for the connected model (or by the processor's own description of its inputs) and reads
// the values from the decoded parameters.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <array>

#include "core/inputs/source_rows.h"
#include "ui/app/app_context.h"

namespace rb482 {

class CXBmpSlider;

class SourceSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  SourceSettingsDialog(AppContext& ctx, QWidget* parent);

  // Lays out the rows for the current model and shows the processor's values.
  void RefreshFromDevice();
  const SourceLayout& Layout() const { return layout_; }

  QRadioButton* Radio(int row) const { return rows_[size_t(row)].radio; }
  CXBmpSlider* Slider(int row) const { return rows_[size_t(row)].slider; }
  QLabel* LevelText(int row) const { return rows_[size_t(row)].text; }

 protected:
  void showEvent(QShowEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  struct Row {
    QRadioButton* radio = nullptr;
    CXBmpSlider* slider = nullptr;
    QLabel* text = nullptr;
  };
  void ApplyLayout();
  void Retranslate();
  void OnRadio(int row, bool on);
  void OnLevel(int row, int pos);

  AppContext& ctx_;
  SourceLayout layout_;
  std::array<Row, kSourceRows> rows_{};
  QButtonGroup* group_ = nullptr;
};

}  // namespace rb482
