// SPDX-License-Identifier: GPL-3.0-or-later
// CInfoDlg (dialog 344): the timed information popup. One modeless window, created on
// first use and reused; it shows one line in control 1223 and hides itself when its timer
// (900) fires.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace rb482 {

class InfoDlg : public QDialog {
  Q_OBJECT

 public:
  InfoDlg(int lang, QWidget* parent);

  void ShowText(const QString& text, int milliseconds);
  QString Text() const { return text_->text(); }
  void SetLanguage(int lang);
  // Time left before the popup hides itself (tests); -1 when not running.
  int RemainingMs() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

 private:
  QLabel* text_;
  QPushButton* close_;
  QTimer timer_;  // 900
};

}  // namespace rb482
