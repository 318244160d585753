// SPDX-License-Identifier: GPL-3.0-or-later
// CRemoteStudyDlg (dialog 372): the learning window of one remote function. It shows the
// function, waits for the code the processor reports (message 1001), shows it and closes
// itself a second later; abandoning stops the processor's learning.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/app/app_context.h"

namespace rb482 {

inline constexpr int kTplRemoteStudy = 372;
inline constexpr int kIdStudyFunction = 1167;
inline constexpr int kIdStudyPrompt = 1007;
inline constexpr int kIdStudyCode = 1038;
inline constexpr int kIdStudyNotice = 1006;
inline constexpr int kIdStudyAbandon = 3;
inline constexpr int kIdStudyClose = 1;

class RemoteStudyDlg : public QDialog {
  Q_OBJECT

 public:
  RemoteStudyDlg(AppContext& ctx, QWidget* parent);

  // Shows the window for function 1..25 (the caller has sent 0x60 n).
  void Begin(int function);
  // Message 1001: the learned code. Ignored unless a learn is waiting for it.
  void OnLearned(uint8_t code);
  // Abandon (button 3, Escape, close box) while no code has come: 0x61, then close.
  void Abandon();

  bool Learning() const { return learning_; }
  int Function() const { return function_; }
  QString FunctionText() const { return function_text_->text(); }
  QString CodeText() const { return code_->text(); }
  QString NoticeText() const { return notice_->text(); }
  // The pause between the code and closing (1000 ms).
  void SetCloseDelayMs(int ms) { close_timer_.setInterval(ms); }

 public Q_SLOTS:
  void reject() override;

 protected:
  void changeEvent(QEvent* ev) override;

 private:
  void RetranslateCode();

  AppContext& ctx_;
  QLabel* function_text_;
  QLabel* prompt_;
  QLineEdit* code_;
  QLabel* notice_;
  QPushButton* abandon_;
  QPushButton* close_;
  QTimer close_timer_;
  int function_ = 0;
  bool learning_ = false;
};

}  // namespace rb482
