// SPDX-License-Identifier: GPL-3.0-or-later
// The wait window of the plug operations (add, remove, set a value, learn or emit a key):
// the operation's text in a settable colour above a progress bar that advances one tenth
// every 150 ms. It gives up after 30 s (20 s when a second operation re-arms it), sending
// the operation's abort bytes, and its cancel button sends them too. Window-modal; every
// time is injectable.
#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

#include "ui/app/app_context.h"

namespace rb482 {

// Every wait of the plug dialogs, in milliseconds.
struct PlugUiTiming {
  int startup_read = 200;  // after the plug dialog opens: the plug read
  int wait_tick = 150;     // one tenth of the progress bar
  int wait_timeout = 30000;
  int wait_rearm = 20000;   // a second operation in the same window
  int delayed_open = 100;   // switch and emit: the window appears this much later
  int popup = 1100;         // the timed popups
  int result_close = 1000;  // a failure or result text stays this long, the bar full
};

inline constexpr int kPlugWaitSteps = 10;

class PlugWaitDlg : public QDialog {
  Q_OBJECT

 public:
  enum class End { kFinished, kCancelled, kTimedOut };

  PlugWaitDlg(AppContext& ctx, const PlugUiTiming& timing, QWidget* parent);

  // Starts an operation whose abort frame is `abort_function`, 0x05, 0x00; the window shows
  // after `delay_ms` (at once for 0).
  void Begin(const QString& text, uint8_t abort_function, int delay_ms = 0);
  // A second operation in the same window (inclusion after exclusion): a fresh 20 s.
  void Rearm(uint8_t abort_function);
  void SetText(const QString& text, uint32_t rgb = 0);
  // Ends after `ms` with the bar full (failure and result texts stay readable).
  void CloseAfter(int ms);
  // Ends at once, successfully.
  void Finish();
  // A window that has not appeared yet never will; the operation stays running.
  void CancelPendingOpen();
  // The cancel button.
  void Cancel();

  bool Busy() const { return busy_; }
  bool OpenPending() const { return open_timer_.isActive(); }
  QString Text() const { return text_->text(); }
  QColor TextColour() const;
  int Progress() const { return bar_->value(); }
  uint8_t AbortFunction() const { return abort_function_; }
  QPushButton* CancelButton() const { return cancel_; }
  int TimeoutLeftMs() const { return timeout_.isActive() ? timeout_.remainingTime() : -1; }

 Q_SIGNALS:
  void ended(rb482::PlugWaitDlg::End how);
  // Every text the window shows, with its colour (the handshake's prompts, in order).
  void textShown(const QString& text, const QColor& colour);

 protected:
  void reject() override { Cancel(); }

 private:
  void End_(End how);
  void Abort();

  AppContext& ctx_;
  const PlugUiTiming timing_;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer tick_;
  QTimer timeout_;
  QTimer open_timer_;
  QTimer close_timer_;
  uint8_t abort_function_ = 0;
  bool busy_ = false;
};

}  // namespace rb482
