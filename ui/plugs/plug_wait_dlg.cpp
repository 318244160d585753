// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_wait_dlg.h"

#include <QVBoxLayout>

#include "core/plugs/zwave.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/palette_colour.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"

namespace rb482 {

// Keeps the user waiting while one plug operation runs, and reports how it ended. Begin marks it
// busy and starts the timeout, Rearm moves on to a later stage, and Finish, CloseAfter, Cancel or
// the timeout lead to End_, which emits ended. The window may appear later than the operation
// starts, so busy_ and not visibility tells whether one is running. Four timers drive the bar, the
// timeout, the delayed opening and the delayed closing.
PlugWaitDlg::PlugWaitDlg(AppContext& ctx, const PlugUiTiming& timing, QWidget* parent)
    : QDialog(parent), ctx_(ctx), timing_(timing) {
  SetTemplateId(this, kTplPlugWait);
  setObjectName(QStringLiteral("plugWaitDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 250, 255));
  setPalette(pal);
  text_ = new TextLabel(this);
  text_->setAlignment(Qt::AlignCenter);
  text_->setMinimumWidth(300);
  text_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, kPlugWaitSteps);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(this);
  SetCtrlId(cancel_, kIdCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(text_);
  lay->addWidget(bar_);
  lay->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, &PlugWaitDlg::Cancel);

  tick_.setInterval(timing_.wait_tick);
  connect(&tick_, &QTimer::timeout, this,
          [this] { bar_->setValue(bar_->value() >= kPlugWaitSteps ? 0 : bar_->value() + 1); });
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    // The abort goes out before End_, whose signal may let a listener start another operation and
    // replace abort_function_.
    Abort();
    End_(End::kTimedOut);
    if (ctx_.dev.view) ctx_.dev.view->ShowInfo("发生错误，操作超时……", timing_.popup);
  });
  open_timer_.setSingleShot(true);
  connect(&open_timer_, &QTimer::timeout, this, [this] {
    if (busy_) open();
  });
  close_timer_.setSingleShot(true);
  connect(&close_timer_, &QTimer::timeout, this, [this] { End_(End::kFinished); });
}

void PlugWaitDlg::Begin(const QString& text, uint8_t abort_function, int delay_ms) {
  const int lang = ctx_.Lang();
  setWindowTitle(Tq(lang, "请稍候", "Please wait"));
  cancel_->setText(Tq(lang, "取消", "Cancel"));
  cancel_->setAccessibleName(cancel_->text());
  // A close still pending from the previous operation would otherwise end this new one early.
  close_timer_.stop();
  abort_function_ = abort_function;
  busy_ = true;
  SetText(text);
  bar_->setValue(0);
  tick_.start();
  timeout_.start(timing_.wait_timeout);
  if (delay_ms > 0) {
    open_timer_.start(delay_ms);
  } else {
    open_timer_.stop();
    open();
  }
}

// Replaces the abort function together with the time limit, so a later cancel or timeout stops the
// stage now running. Ignored once the operation has ended.
void PlugWaitDlg::Rearm(uint8_t abort_function) {
  if (!busy_) return;
  abort_function_ = abort_function;
  timeout_.start(timing_.wait_rearm);
}

void PlugWaitDlg::SetText(const QString& text, uint32_t rgb) {
  text_->setText(text);
  text_->setAccessibleName(text);
  // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
  SetRoleColour(text_, QPalette::WindowText,
                QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF));
  Q_EMIT textShown(text, TextColour());
}

QColor PlugWaitDlg::TextColour() const { return text_->palette().color(QPalette::WindowText); }

// Leaves the last text readable for a moment with a full bar. The operation still counts as busy
// until the close timer fires, but can no longer time out.
void PlugWaitDlg::CloseAfter(int ms) {
  if (!busy_) return;
  tick_.stop();
  timeout_.stop();
  bar_->setValue(kPlugWaitSteps);
  close_timer_.start(std::max(0, ms));
}

void PlugWaitDlg::Finish() {
  if (busy_) End_(End::kFinished);
}

void PlugWaitDlg::CancelPendingOpen() { open_timer_.stop(); }

void PlugWaitDlg::Cancel() {
  if (!busy_) {
    hide();
    return;
  }
  Abort();
  End_(End::kCancelled);
}

void PlugWaitDlg::Abort() {
  // Function 0 means there is nothing to abort on the device.
  if (abort_function_ != 0) AbortOperation(ctx_.dev, abort_function_);
}

void PlugWaitDlg::End_(End how) {
  busy_ = false;
  tick_.stop();
  timeout_.stop();
  open_timer_.stop();
  close_timer_.stop();
  hide();
  setResult(how == End::kFinished ? QDialog::Accepted : QDialog::Rejected);
  // Emitted last, when the timers are stopped and busy_ is false, so a slot may call Begin again
  // without this method undoing it.
  Q_EMIT ended(how);
}

}  // namespace rb482
