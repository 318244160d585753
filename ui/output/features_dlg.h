// SPDX-License-Identifier: GPL-3.0-or-later
// CloudnessDlg (template 515, "Features"): the microphone exciter, the music bass extension,
// the microphone bass enhancement, the automatic subwoofer reduction and the automatic music
// input level. Modeless, one instance (the dialog host keeps it); every opening centres it
// on the main window and loads every control from the processor's values, and so does every
// read-back while it is open. Every control writes its parameter at once.
//
// CAutoSubDlg (template 410, "Auto SUB vol decay"): the automatic subwoofer reduction on its
// own, opened from the button beside that group. It drives the same two parameters as the
// features dialog, (1, 12) and (1, 13), and shows them.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <map>

#include "ui/app/app_context.h"
#include "ui/controls/bmp_slider.h"

namespace rb482 {

class AutoSubDlg;

class FeaturesDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplate = 515;
  FeaturesDlg(AppContext& ctx, QWidget* parent);

  // Every control from the decoded values.
  void Reload();
  CXBmpSlider* Slider(int id) const;
  QLabel* ValueLabel(int slider_id) const;
  QCheckBox* Box(int id) const;
  AutoSubDlg* AutoSub() const { return auto_sub_; }
  QPushButton* AutoSubButton() const { return auto_sub_button_; }

 protected:
  void showEvent(QShowEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  struct SliderRow;
  void OnSlider(int id, int pos);
  void OnBox(int id, bool on);
  void ShowValue(int id, int pos);
  void Retranslate();

  AppContext& ctx_;
  std::map<int, CXBmpSlider*> sliders_;
  std::map<int, QLabel*> values_;
  std::map<int, QCheckBox*> boxes_;
  float last_mic_bass_ = 0.0f;  // the last level sent, for the write order
  AutoSubDlg* auto_sub_ = nullptr;
  QPushButton* auto_sub_button_ = nullptr;
};

class AutoSubDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplate = 410;
  static constexpr int kIdOn = 1045, kIdSlider = 1000, kIdCaption = 1123, kIdValue = 1127;
  AutoSubDlg(AppContext& ctx, QWidget* parent);

  void Reload();
  QCheckBox* OnBox() const { return on_; }
  CXBmpSlider* Slider() const { return slider_; }
  QLabel* Value() const { return value_; }

 Q_SIGNALS:
  // The user changed (1, 12) or (1, 13) here.
  void changed();

 protected:
  void showEvent(QShowEvent* ev) override;

 private:
  void Enable(bool on);

  AppContext& ctx_;
  QCheckBox* on_;
  CXBmpSlider* slider_;
  QLabel* caption_;
  QLabel* value_;
};

}  // namespace rb482
