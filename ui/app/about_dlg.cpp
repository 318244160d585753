// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/about_dlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/model_rules.h"
#include "ui/app/ids.h"
#include "ui/app/main_view.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Builds the widgets once and leaves their texts to Refresh() at the end. ctx_.view may be null:
// the peak box then starts checked and toggling it changes nothing.
AboutDlg::AboutDlg(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTplAbout);
  setObjectName(QStringLiteral("aboutDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* lay = new QVBoxLayout(this);
  program_ = new TextLabel(this);
  QFont f = program_->font();
  f.setBold(true);
  program_->setFont(f);
  module_ = new TextLabel(this);
  mcu_ = new TextLabel(this);
  dsp_ = new TextLabel(this);
  chips_ = new TextLabel(this);
  SetCtrlId(module_, kIdAboutModule);
  SetCtrlId(mcu_, kIdAboutMcu);
  SetCtrlId(dsp_, kIdAboutDsp);
  SetCtrlId(chips_, kIdAboutChips);
  // The processor's own texts: shown as they are, never read as markup.
  for (QLabel* l : {program_, module_, mcu_, dsp_, chips_}) l->setTextFormat(Qt::PlainText);
  peak_ = new QCheckBox(this);
  SetCtrlId(peak_, kIdAboutPeak);
  peak_->setChecked(ctx_.view ? ctx_.view->PeakEnabled() : true);
  // Connected after setChecked() so that setting the initial state is not written back to the
  // view.
  connect(peak_, &QCheckBox::toggled, this, [this](bool on) {
    if (ctx_.view) ctx_.view->SetPeakEnabled(on);
  });
  // The casts give the list one element type, which the loop needs because labels and a check box
  // are mixed. The order here is the order on screen.
  for (QWidget* w : {static_cast<QWidget*>(program_), static_cast<QWidget*>(module_),
                     static_cast<QWidget*>(mcu_), static_cast<QWidget*>(dsp_),
                     static_cast<QWidget*>(chips_), static_cast<QWidget*>(peak_)}) {
    lay->addWidget(w);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  lay->addWidget(buttons);
  Refresh();
}

void AboutDlg::Refresh() {
  setWindowTitle(ctx_.T("关于", "About"));
  peak_->setText(ctx_.T("峰值", "Peak"));
  program_->setText(QStringLiteral("Controler_V23.01_20190402"));
  // Both records are copied under one lock so that they belong to the same moment. The lock is
  // released before any formatting or widget work.
  Identity identity;
  StatusRecord status;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    identity = ctx_.dev.identity;
    status = ctx_.dev.status;
  }
  // Gives a value that may be empty. When it is, the four processor labels are hidden and info
  // must not be dereferenced; the program line and the peak box stay visible.
  const auto info = FormatDeviceInfo(ctx_.dev.link.connected.load(), identity,
                                     FittedChipsFromStatus(status), ctx_.Lang());
  module_->setVisible(bool(info));
  mcu_->setVisible(bool(info));
  dsp_->setVisible(bool(info));
  chips_->setVisible(bool(info));
  if (info) {
    module_->setText(QString::fromStdString(info->module));
    mcu_->setText(QString::fromStdString(info->mcu));
    dsp_->setText(QString::fromStdString(info->dsp));
    chips_->setText(QString::fromStdString(info->chips));
  }
}

}  // namespace rb482
