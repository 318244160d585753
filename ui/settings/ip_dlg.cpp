// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ip_dlg.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/link/net_target.h"
#include "core/link/net_transport.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/view_control.h"
#include "ui/base/text_label.h"

namespace rb482 {

namespace {

// Lets the user try a network address and port and keeps the pair in the settings once the link is
// up. Reload fills the fields from the settings at construction and on each show, while ConnectTo
// fills them from its arguments. Connect then works from the field texts alone: it checks them,
// connects through ctx_.control under a wait cursor, and either explains the failure in the status
// line or stores the pair and hides the window.
const QString& Ipv4Pattern() {
  static const QString p = QStringLiteral(
      "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
      "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
  return p;
}

// Restores the cursor however the connect ends.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
  // gives it even when an exception leaves the scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QString FactoryIpAddress(AppSettings& settings) {
  // A missing key and an empty stored value both read as an empty string, so either gives the
  // default.
  const QString v = settings.Raw().value(QLatin1String(kFactoryIpKey)).toString();
  return v.isEmpty() ? QLatin1String(kFactoryIpDefault) : v;
}

DialogIP::DialogIP(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTplConnectIp);
  setObjectName(QStringLiteral("dialogIP"));
  setModal(false);
  SetupDialogWindow(this);

  address_label_ = new TextLabel(QString::fromUtf8("机器IP地址："), this);
  SetCtrlId(address_label_, kIdIpAddressLabel);
  address_ = new QLineEdit(this);
  SetCtrlId(address_, kIdIpAddress);
  // The validator limits typing only: an unfinished address such as "192.168." may stand in the
  // field, and setText bypasses the check. Connect therefore tests the text again.
  address_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(Ipv4Pattern()), address_));
  address_->setMinimumWidth(160);
  address_label_->setBuddy(address_);

  port_label_ = new TextLabel(this);
  SetCtrlId(port_label_, kIdIpPortLabel);
  port_ = new QLineEdit(this);
  SetCtrlId(port_, kIdIpPort);
  port_->setValidator(new QIntValidator(kNetPortMin, kNetPortMax, port_));
  port_label_->setBuddy(port_);

  status_ = new TextLabel(this);
  SetCtrlId(status_, kIdIpStatus);
  status_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
  status_->setWordWrap(true);
  // Two lines are reserved, so a message that wraps once does not push the buttons down.
  status_->setMinimumHeight(status_->fontMetrics().height() * 2);

  connect_ = new QPushButton(QString::fromUtf8("尝试连接"), this);
  SetCtrlId(connect_, kIdIpConnect);
  connect_->setDefault(true);
  cancel_ = new QPushButton(QString::fromUtf8("取消"), this);
  SetCtrlId(cancel_, kIdIpCancel);

  auto* grid = new QGridLayout;
  grid->addWidget(address_label_, 0, 0);
  grid->addWidget(address_, 0, 1);
  grid->addWidget(port_label_, 1, 0);
  grid->addWidget(port_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(connect_);
  buttons->addWidget(cancel_);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addWidget(status_);
  lay->addLayout(buttons);
  setMinimumWidth(380);

  connect(connect_, &QPushButton::clicked, this, [this] { Connect(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  ctx_.lang.Apply(this, kTplConnectIp);
  // Runs after the language tables, because it copies the finished address caption into the
  // accessible name.
  RetranslateCode();
  Reload();
}

void DialogIP::RetranslateCode() {
  const int lang = ctx_.Lang();
  // Not in the language tables: the port label's English text is the program's own.
  port_label_->setText(Tq(lang, "通信端口：", "Port:"));
  address_->setAccessibleName(address_label_->text());
  port_->setAccessibleName(port_label_->text());
}

void DialogIP::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) {
    RetranslateCode();
    // The message is not kept in a form that could be rebuilt in the new language, so it is
    // dropped.
    status_->clear();
  }
  QDialog::changeEvent(ev);
}

void DialogIP::showEvent(QShowEvent* ev) {
  // Text left over from an attempt that failed or was cancelled is replaced by the stored pair
  // here.
  Reload();
  QDialog::showEvent(ev);
}

void DialogIP::Reload() {
  const QString stored = ctx_.settings.IpAddr();
  address_->setText(stored.isEmpty() ? FactoryIpAddress(ctx_.settings) : stored);
  port_->setText(QString::number(ctx_.settings.IpPort()));
  status_->clear();
}

// Going through the fields gives these values the same checks as typed ones. The port is turned
// into text and parsed back, so 70000 is refused in Connect like any other bad entry.
bool DialogIP::ConnectTo(const QString& address, int port) {
  address_->setText(address);
  port_->setText(QString::number(port));
  return Connect();
}

bool DialogIP::Connect() {
  const int lang = ctx_.Lang();
  const QString address = address_->text().trimmed();
  bool port_ok = false;
  const int port = port_->text().trimmed().toInt(&port_ok, 10);
  // Empty or non-numeric port text leaves port_ok false. The range test must come before the cast
  // to uint16_t below, which would turn 65537 into 1.
  if (!IsDottedIpv4(address.toStdString()) || !port_ok || port < kNetPortMin ||
      port > kNetPortMax) {
    status_->setText(Tq(lang, "请输入正确的IP地址 (如 192.168.1.100) 和端口号 (1-65535)!",
                        "Enter an IP address such as 192.168.1.100 and a port 1-65535!"));
    return false;
  }
  NetConnectResult r;
  {
    WaitCursor wait;
    status_->clear();
    // Without a control nothing is tried, and the test below judges the default-constructed
    // result.
    if (ctx_.control) r = ctx_.control->ConnectNetwork(address.toStdString(), uint16_t(port));
  }
  if (!r.Connected()) {
    status_->setText(QString::fromStdString(Format(
        Tx(lang, "错误%d，请确认IP地址和端口号正确!", "Connect failed. Error %d"), r.error)));
    return false;
  }
  ctx_.settings.SetIpAddr(address);
  ctx_.settings.SetIpPort(port);
  ctx_.settings.Sync();
  // hide() sets no dialog result and emits neither accepted nor finished; callers learn of success
  // from the return value.
  hide();
  return true;
}

}  // namespace rb482
