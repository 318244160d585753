// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/info_dlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Shows a short text in a modeless popup that hides on its button or when a single-shot timer runs
// out. The window is only hidden, so each ShowText call reuses the same widgets with a new text,
// place and time.
InfoDlg::InfoDlg(int lang, QWidget* parent) : QDialog(parent) {
  SetTemplateId(this, kTplInfo);
  setObjectName(QStringLiteral("infoDlg"));
  setModal(false);
  SetupDialogWindow(this);
  text_ = new TextLabel(this);
  SetCtrlId(text_, kIdInfoText);
  text_->setAlignment(Qt::AlignCenter);
  text_->setTextFormat(Qt::PlainText);  // texts may carry file names and processor texts
  text_->setWordWrap(true);
  text_->setMinimumWidth(280);
  close_ = new QPushButton(this);
  SetCtrlId(close_, kIdCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(text_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close_);
  lay->addLayout(row);
  connect(close_, &QPushButton::clicked, this, &QDialog::hide);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QDialog::hide);
  SetLanguage(lang);
}

void InfoDlg::SetLanguage(int lang) {
  setWindowTitle(Tq(lang, "信息", "Information"));
  close_->setText(Tq(lang, "关闭", "Close"));
}

void InfoDlg::ShowText(const QString& text, int milliseconds) {
  text_->setText(text);
  // Resized before the move, since centring uses the new size: a popup 300 wide over a window 1000
  // wide at x 100 lands at x 450.
  adjustSize();
  if (parentWidget()) {
    const QRect pr = parentWidget()->window()->geometry();
    move(pr.center() - rect().center());
  }
  show();
  raise();
  // Starting a running timer restarts it, so a second text gets its full time. Zero or less hides
  // the popup as soon as the event loop handles timers.
  timer_.start(milliseconds > 0 ? milliseconds : 0);
}

}  // namespace rb482
