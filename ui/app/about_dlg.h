// SPDX-License-Identifier: GPL-3.0-or-later
// The information box of the about button: program version, the connected processor's
// model, versions and fitted converter chips, and the "Peak" box that lets the main view
// poll the status record.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

#include "ui/app/app_context.h"

namespace rb482 {

inline constexpr int kIdAboutModule = 1001;
inline constexpr int kIdAboutMcu = 1002;
inline constexpr int kIdAboutDsp = 1003;
inline constexpr int kIdAboutChips = 1004;
inline constexpr int kIdAboutPeak = 1005;

class AboutDlg : public QDialog {
  Q_OBJECT

 public:
  AboutDlg(AppContext& ctx, QWidget* parent);
  // Texts from the identity and status records as they are now.
  void Refresh();

 private:
  AppContext& ctx_;
  QLabel* program_;
  QLabel* module_;
  QLabel* mcu_;
  QLabel* dsp_;
  QLabel* chips_;
  QCheckBox* peak_;
};

}  // namespace rb482
