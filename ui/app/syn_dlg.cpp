// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/syn_dlg.h"

#include <QVBoxLayout>

#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Shows a text over a busy bar in a modal window and ends in one of two ways: the single-shot
// timer hides it and runs the callback, or Finish() stops the timer and hides it without the
// callback. The wait counts from construction, not from when the window is shown.
SynDlg::SynDlg(int lang, const QString& text, QWidget* parent, std::function<void()> on_timeout,
               int timeout_ms)
    : QDialog(parent), on_timeout_(std::move(on_timeout)) {
  SetTemplateId(this, kTplSyn);
  setObjectName(QStringLiteral("synDlg"));
  setWindowTitle(Tq(lang, "同步过程", "Synchronize"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setModal(true);
  text_ = new TextLabel(
      text.isEmpty() ? Tq(lang, "当前正在与机器同步数据,请稍候......", "Please wait a moment……")
                     : text,
      this);
  text_->setAlignment(Qt::AlignCenter);
  // A caller's text appears literally, so characters such as < are not read as markup.
  text_->setTextFormat(Qt::PlainText);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 0);  // marquee
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(320);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(text_);
  lay->addWidget(bar_);
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    hide();
    // An empty std::function would throw when called, so the callback may be left out.
    if (on_timeout_) on_timeout_();
  });
  timeout_.start(timeout_ms);
}

void SynDlg::Finish() {
  // Stopped before hiding, so the callback cannot run for a wait that has already ended.
  timeout_.stop();
  hide();
}

}  // namespace rb482
