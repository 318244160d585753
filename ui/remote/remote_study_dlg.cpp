// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/remote/remote_study_dlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/remote/remote_core.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Runs the window that waits for one learned code, with learning_ telling whether that code is
// still awaited. Begin sets it and opens the window; OnLearned takes the first code, swaps the
// abandon button for the close button and starts the single-shot timer, whose timeout accepts the
// dialog. Abandon is the other way out and cancels the learn on the device only while no code has
// come. function_ and the code field keep their values after a run, and RetranslateCode rebuilds
// the texts from them.
RemoteStudyDlg::RemoteStudyDlg(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTplRemoteStudy);
  setObjectName(QStringLiteral("remoteStudyDlg"));
  setModal(true);
  SetupDialogWindow(this);

  function_text_ = new TextLabel(this);
  SetCtrlId(function_text_, kIdStudyFunction);
  QFont f = function_text_->font();
  f.setBold(true);
  function_text_->setFont(f);
  prompt_ = new TextLabel(QString::fromUtf8("请您按下遥控器上的对应的按键"), this);
  SetCtrlId(prompt_, kIdStudyPrompt);
  code_ = new QLineEdit(this);
  SetCtrlId(code_, kIdStudyCode);
  code_->setReadOnly(true);
  code_->setMaximumWidth(80);
  prompt_->setBuddy(code_);
  notice_ = new TextLabel(this);
  SetCtrlId(notice_, kIdStudyNotice);
  abandon_ = new QPushButton(QString::fromUtf8("放弃学习"), this);
  SetCtrlId(abandon_, kIdStudyAbandon);
  close_ = new QPushButton(QString::fromUtf8("关闭"), this);
  SetCtrlId(close_, kIdStudyClose);
  close_->hide();

  auto* code_row = new QHBoxLayout;
  code_row->addWidget(prompt_);
  code_row->addWidget(code_);
  code_row->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(notice_, 1);
  buttons->addWidget(abandon_);
  buttons->addWidget(close_);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(function_text_);
  lay->addLayout(code_row);
  lay->addLayout(buttons);
  setMinimumWidth(380);

  close_timer_.setSingleShot(true);
  close_timer_.setInterval(kLearnCloseDelayMs);
  connect(&close_timer_, &QTimer::timeout, this, &QDialog::accept);
  connect(abandon_, &QPushButton::clicked, this, &RemoteStudyDlg::Abandon);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  ctx_.lang.Apply(this, kTplRemoteStudy);
  RetranslateCode();
}

void RemoteStudyDlg::RetranslateCode() {
  const int lang = ctx_.Lang();
  // function_ is 0 until the first Begin, so the call from the constructor leaves this line alone.
  if (function_ != 0)
    function_text_->setText(QString::fromStdString(LearnKeyText(lang, function_)));
  // A code in the field while not learning means the closing pause. Begin clears the code first,
  // so its own call writes no notice.
  if (!learning_ && !code_->text().isEmpty())
    notice_->setText(QString::fromUtf8(LearnClosingText(lang)));
  code_->setAccessibleName(prompt_->text());
}

void RemoteStudyDlg::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) RetranslateCode();
  QDialog::changeEvent(ev);
}

void RemoteStudyDlg::Begin(int function) {
  // The close button accepts without stopping the timer. If a new learn begins within that pause,
  // the old timeout would close its window.
  close_timer_.stop();
  function_ = function;
  learning_ = true;
  code_->clear();
  notice_->clear();
  close_->hide();
  abandon_->show();
  abandon_->setDefault(true);
  RetranslateCode();
  // Modal to the program, without a nested event loop: message 1001 arrives as usual.
  open();
}

void RemoteStudyDlg::OnLearned(uint8_t code) {
  // A second code during the closing pause is dropped too, so the shown code stays and the timer
  // is not restarted.
  if (!learning_ || !isVisible()) return;
  learning_ = false;
  code_->setText(QString::fromStdString(LearnedCodeText(code)));
  abandon_->hide();
  close_->show();
  close_->setDefault(true);
  close_->setFocus();
  notice_->setText(QString::fromUtf8(LearnClosingText(ctx_.Lang())));
  close_timer_.start();
}

void RemoteStudyDlg::Abandon() {
  close_timer_.stop();
  if (learning_) {
    learning_ = false;
    AbandonLearn(ctx_.dev);
  }
  // The qualified call is needed: plain reject() is overridden to call Abandon and would recurse
  // without end.
  QDialog::reject();
}

void RemoteStudyDlg::reject() { Abandon(); }

}  // namespace rb482
