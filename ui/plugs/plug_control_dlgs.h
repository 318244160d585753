// SPDX-License-Identifier: GPL-3.0-or-later
// The plug controls of the device list: dialog 485 "开关控制" (on 255 / off 0) and dialog
// 484 "电压调节" (a 0..99 level, sent when the slider is released or a button is pressed).
// Both send through the plug dialog's set-value operation with its wait window.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "ui/app/app_context.h"
#include "ui/plugs/plug_ops.h"

namespace rb482 {

class PlugSwitchDlg : public QDialog {
  Q_OBJECT

 public:
  PlugSwitchDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent);
  int Node() const { return node_; }
  QPushButton* OnButton() const { return on_; }
  QPushButton* OffButton() const { return off_; }

 private:
  AppContext& ctx_;
  PlugOps& ops_;
  const int node_;
  QPushButton* on_;
  QPushButton* off_;
};

class PlugVoltageDlg : public QDialog {
  Q_OBJECT

 public:
  PlugVoltageDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent);
  int Node() const { return node_; }
  QSlider* Slider() const { return slider_; }
  QLabel* ValueText() const { return value_; }
  QPushButton* Button(int id) const;
  // Sends the slider's value (the release of the slider and every button end here).
  void Send();

 private:
  void ShowValue();

  AppContext& ctx_;
  PlugOps& ops_;
  const int node_;
  QSlider* slider_;
  QLabel* value_;
};

// The value text of the voltage dialog: "关" 0, "最大" 99, otherwise "%d%%".
QString VoltageText(int lang, int value);

}  // namespace rb482
