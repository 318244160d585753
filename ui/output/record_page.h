// SPDX-License-Identifier: GPL-3.0-or-later
// CDialogRec (template 522, page button "Record"): the record output, module 13 and bank 15
// ("Record EQ"): its four sends, its record level, its five-band equaliser (graph, band table
// and band editor) and its compressor (index 8). Everything shown is read from the mirror on
// every refresh; every change is written at once.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <array>

#include "ui/app/editor_page.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_band_group.h"
#include "ui/controls/eq_panel.h"

namespace rb482 {

class RecordPage : public EditorPage {
  Q_OBJECT

 public:
  static constexpr int kIdGraph = 1040;
  static constexpr int kIdLevel = 1045;
  static constexpr int kIdCompSwitch = 1081;
  static constexpr int kIdCompFirst = 1015;  // 1015..1018: threshold, ratio, attack, release

  RecordPage(AppContext& ctx, QWidget* parent);

  void RefreshFromDevice() override;
  bool HasEq() const override { return true; }
  bool EqBypassed() const override;
  void ToggleEqBypass() override;
  void ResetEq() override;

  CXBmpSlider* Send(int i) const { return sends_[size_t(i)]; }
  QLabel* SendValue(int i) const { return send_values_[size_t(i)]; }
  CXBmpSlider* Level() const { return level_; }
  QLabel* LevelValue() const { return level_value_; }
  QCheckBox* CompSwitch() const { return comp_switch_; }
  CXBmpSlider* Comp(int i) const { return comp_[size_t(i)]; }
  QLabel* CompValue(int i) const { return comp_values_[size_t(i)]; }
  CEqPanel* Graph() const { return graph_; }
  CEqBandGroup* Bands() const { return bands_; }

 protected:
  void RetranslateCode() override;
  void wheelEvent(QWheelEvent* ev) override;

 private:
  void ReloadEq();
  void OnComp(int i, int pos);

  PageButtonBar* buttons_ = nullptr;
  std::array<CXBmpSlider*, 4> sends_{};
  std::array<QLabel*, 4> send_values_{};
  std::array<QLabel*, 4> send_captions_{};
  CXBmpSlider* level_ = nullptr;
  QLabel* level_value_ = nullptr;
  QLabel* level_caption_ = nullptr;
  QCheckBox* comp_switch_ = nullptr;
  std::array<CXBmpSlider*, 4> comp_{};
  std::array<QLabel*, 4> comp_values_{};
  std::array<QLabel*, 4> comp_captions_{};
  QGroupBox* send_box_ = nullptr;
  QGroupBox* comp_box_ = nullptr;
  CEqPanel* graph_ = nullptr;
  CEqBandGroup* bands_ = nullptr;
};

}  // namespace rb482
