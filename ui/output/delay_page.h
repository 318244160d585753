// SPDX-License-Identifier: GPL-3.0-or-later
// CDelayDlg (template 333): the delays of the eight outputs side by side, one row per
// output (row r is output index r): delay switch, delay mode, delay time (edit and spin
// buttons), divider slider, and the marker panel. Every value is read from the processor's
// mirror on each refresh and every change is written at once, to the same parameters the
// output page writes.
//
// Usage: registered for template 333; `new DelayPage(ctx, parent)`.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <array>

#include "ui/app/editor_page.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"
#include "ui/output/delay_panel.h"

namespace rb482 {

// The up/down buttons beside a delay edit: a position in tenths of a millisecond.
class DelaySpin : public QWidget {
  Q_OBJECT

 public:
  explicit DelaySpin(QWidget* parent = nullptr);
  int Position() const { return pos_; }
  void SetPosition(int pos);  // no signal
  void SetRange(int lo, int hi);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  // One step up (+1) or down (-1), clamped, then stepped(position).
  void Step(int delta);

 Q_SIGNALS:
  void stepped(int pos);

 private:
  int pos_ = 1;
  int lo_ = 1;
  int hi_ = 1000;
  QToolButton* up_;
  QToolButton* down_;
};

class DelayPage : public EditorPage {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  static constexpr int kIdPanel = 1250;
  struct RowIds {
    int name, on, high, channel, edit, spin, divider, divider_label;
  };
  static const RowIds& Ids(int row);

  DelayPage(AppContext& ctx, QWidget* parent);

  void RefreshFromDevice() override;

  struct Row {
    QLabel* name = nullptr;
    QCheckBox* on = nullptr;
    QRadioButton* high = nullptr;
    QRadioButton* channel = nullptr;
    QLineEdit* edit = nullptr;
    DelaySpin* spin = nullptr;
    CXBmpSlider* divider = nullptr;
    QLabel* divider_label = nullptr;
  };
  const Row& RowAt(int r) const { return rows_[size_t(r)]; }
  DelayPanel* Panel() const { return panel_; }
  PageButtonBar* Buttons() const { return buttons_; }

 protected:
  void RetranslateCode() override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  PageButtonBar* buttons_ = nullptr;
  void ShowRow(int r);
  void EnableRow(int r);
  // Edit, marker and spin of row r show `ms`; the processor gets it when it differs.
  void SetRowDelay(int r, float ms, bool focus_edit);
  void WriteDelay(int r, float ms);

  std::array<Row, kRows> rows_{};
  DelayPanel* panel_ = nullptr;
};

}  // namespace rb482
