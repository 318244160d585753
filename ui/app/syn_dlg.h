// SPDX-License-Identifier: GPL-3.0-or-later
// CSynDlg: the synchronisation progress window, shown while a read-back or write-back
// runs and closed by the end message. After 30 s it gives up by itself.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <functional>

namespace rb482 {

inline constexpr int kSyncTimeoutMs = 30000;

class SynDlg : public QDialog {
  Q_OBJECT

 public:
  // `on_timeout` runs after the window closed itself (the view shows the error there).
  SynDlg(int lang, const QString& text, QWidget* parent, std::function<void()> on_timeout,
         int timeout_ms = kSyncTimeoutMs);

  QString Text() const { return text_->text(); }
  // Ends the wait without the time-out (message 1002 and the other closers).
  void Finish();

 private:
  QLabel* text_;
  QProgressBar* bar_;
  QTimer timeout_;
  std::function<void()> on_timeout_;
};

}  // namespace rb482
