// SPDX-License-Identifier: GPL-3.0-or-later
// CCompDlg (template 346): the compressor of one output at a time. The sliders show the
// selected output's stored threshold, ratio, attack and release, "Comp ON" shows and
// switches that output's compressor, and every move is sent at once.
//
// Usage: registered for template 346; `new CompPage(ctx, parent)`.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <array>

#include "ui/app/editor_page.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"
#include "ui/output/compress_panel.h"

namespace rb482 {

class CompPage : public EditorPage {
  Q_OBJECT

 public:
  enum Id : int {
    kIdList = 1134,
    kIdListLabel = 1220,
    kIdOn = 1045,
    kIdThreshold = 1014,
    kIdRatio = 1015,
    kIdAttack = 1016,
    kIdRelease = 1017,
    kIdCurve = 1125,
  };

  CompPage(AppContext& ctx, QWidget* parent);

  void RefreshFromDevice() override;

  int SelectedOutput() const { return selected_; }
  CompressPanel* Curve() const { return curve_; }
  CXBmpSlider* Slider(int i) const { return sliders_[size_t(i)]; }  // 0 threshold .. 3 release
  QLabel* ValueLabel(int i) const { return values_[size_t(i)]; }
  QComboBox* List() const { return list_; }
  QCheckBox* OnBox() const { return on_; }
  PageButtonBar* Buttons() const { return buttons_; }

 protected:
  void RetranslateCode() override;

 private:
  PageButtonBar* buttons_ = nullptr;
  void FillList();
  void OnSlider(int i, int pos);
  void ShowValues(float threshold, float ratio, float attack, float release);

  int selected_ = 0;
  QComboBox* list_ = nullptr;
  QCheckBox* on_ = nullptr;
  std::array<CXBmpSlider*, 4> sliders_{};
  std::array<QLabel*, 4> values_{};
  CompressPanel* curve_ = nullptr;
};

}  // namespace rb482
