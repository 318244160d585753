// SPDX-License-Identifier: GPL-3.0-or-later
// The band table and the single-band editor that sit beside every equaliser graph and share
// one place on the page: the table (control 1139, a row per band, in-place type list and
// text editors) while no band is selected, the editor (1199..1214: type radios, three
// vertical sliders, three edits, the band number) while one is.
//
// Use on a page (after creating the graph):
//   auto* group = new CEqBandGroup(ctx.dev, *eq, this);
//   group->SetLanguage(lang);
//   group->SetRowCount(10);            // optional: output pages list bands 0..9 only
//   group->SetApplyHandler([&](int band) { ... });  // optional, see below
//   group->SetTextColor(QColor(0, 200, 255));
//   ...after eq->LoadBankFromImage(dev): group->RebuildTable();
// The group connects itself to the graph: 5153 (band changed) applies the band and refreshes
// its row and the editor, 5156 (band picked) shows the editor for that band, 5154 (empty
// click) shows the table again. Every edit in the table or the editor sets the band in the
// graph, applies it and refreshes both. "Apply" is ApplyPanelBand (the band, and for a
// crossover head its three members) unless the page sets its own handler (for example to
// send to several linked outputs). bandApplied(band) follows every apply.
#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedLayout>
#include <QWidget>
#include <array>
#include <functional>

#include "core/link/device.h"
#include "ui/controls/band_table.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_panel.h"

namespace rb482 {

// Control ids of the group.
inline constexpr int kIdBandTable = 1139;
inline constexpr int kIdBoxType = 1199;
inline constexpr int kIdBoxFreq = 1200;
inline constexpr int kIdBoxGain = 1201;
inline constexpr int kIdBoxQ = 1202;
inline constexpr int kIdBandNumber = 1203;
inline constexpr int kIdRadioFirst = 1204;  // 1204..1208: "PEQ" .. "HS", menu entry id - 1203
inline constexpr int kIdSliderGain = 1209;
inline constexpr int kIdSliderFreq = 1210;
inline constexpr int kIdSliderQ = 1211;
inline constexpr int kIdEditGain = 1212;
inline constexpr int kIdEditFreq = 1213;
inline constexpr int kIdEditQ = 1214;

// Table columns.
inline constexpr int kColNumber = 0;
inline constexpr int kColType = 1;
inline constexpr int kColGain = 2;
inline constexpr int kColFreq = 3;
inline constexpr int kColQ = 4;

class CEqBandGroup : public QWidget {
  Q_OBJECT

 public:
  using ApplyFn = std::function<void(int band)>;

  CEqBandGroup(Device& dev, CEqPanel& panel, QWidget* parent = nullptr);

  void SetApplyHandler(ApplyFn f) { apply_ = std::move(f); }
  void SetLanguage(int lang);
  void SetTextColor(QColor c);
  // Rows listed (default: the bank's band count); RebuildTable applies it.
  void SetRowCount(int rows);
  // Rows, headers and every row's texts from the graph's bands.
  void RebuildTable();

  void RefreshBandRow(int band);
  void RefreshBandEditor(int band);
  void ApplyBandFromEditor();
  void ApplyBandFromRow(int row);
  void SetBandTypeAndApply(int band, int entry);

  // The editor for `band` (5156), or the table (5154, band -1).
  void ShowBand(int band);
  void ShowTable() { ShowBand(-1); }
  int CurrentBand() const { return band_; }
  bool EditorShown() const { return band_ >= 0; }

  // The end of an in-place edit: the text entered in a cell (the table's editor calls this).
  void EditCell(int row, int column, const QString& text);

  BandTable* Table() const { return table_; }
  QWidget* Editor() const { return editor_; }
  CXBmpSlider* Slider(int id) const;
  QLineEdit* Edit(int id) const;
  QRadioButton* Radio(int entry) const { return radios_[size_t(entry - 1)]; }
  QLabel* NumberLabel() const { return number_; }

 Q_SIGNALS:
  void bandApplied(int band);

 private:
  void Apply(int band);
  void OnSliderMoved(int id, int pos);
  void Retranslate();

  Device& dev_;
  CEqPanel& panel_;
  ApplyFn apply_;
  int lang_ = 0;
  int rows_ = -1;  // -1: the band count
  int band_ = -1;
  QColor text_color_ = QColor(0, 200, 255);
  QStackedLayout* stack_ = nullptr;
  BandTable* table_ = nullptr;
  QWidget* editor_ = nullptr;
  QLabel* number_ = nullptr;
  std::array<QRadioButton*, 5> radios_{};
  QButtonGroup* radio_group_ = nullptr;
  std::array<CXBmpSlider*, 3> sliders_{};  // gain, frequency, Q
  std::array<QLineEdit*, 3> edits_{};
  std::array<QWidget*, 4> boxes_{};  // type, gain, F, Q
  bool refreshing_ = false;
  bool pressed_checked_ = false;  // the radio pressed last was checked already
};

// The number at the start of a text, as the C library reads it ("+3.0dB" is 3, "abc" 0).
double LeadingNumber(const QString& text);

}  // namespace rb482
