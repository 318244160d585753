// SPDX-License-Identifier: GPL-3.0-or-later
// CDialogIP (dialog 521): the network connection dialog. It offers the address and port
// that last connected (or the processor's factory address), switches the program to the
// network link and connects; only a connect that succeeded is remembered.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/app/app_context.h"

namespace rb482 {

inline constexpr int kTplConnectIp = 521;
inline constexpr int kIdIpAddress = 1242;
inline constexpr int kIdIpAddressLabel = 1005;
inline constexpr int kIdIpPort = 1039;
inline constexpr int kIdIpPortLabel = 1007;
inline constexpr int kIdIpStatus = 1006;
inline constexpr int kIdIpConnect = 1;
inline constexpr int kIdIpCancel = 2;

// The processor's address on its default local network, offered while "IPAddr" is empty.
// It is a setting of the product ("FactoryIPAddr" in the profile, beside "IPAddr") with this
// default.
inline constexpr const char* kFactoryIpKey = "Settings/FactoryIPAddr";
inline constexpr const char* kFactoryIpDefault = "192.168.1.100";
QString FactoryIpAddress(AppSettings& settings);

class DialogIP : public QDialog {
  Q_OBJECT

 public:
  DialogIP(AppContext& ctx, QWidget* parent);

  // Opening: the stored address (or the factory one) and port.
  void Reload();
  // Button 1. True when the link came up (the dialog is then closed).
  bool Connect();
  // The command line's --connect: puts the target into the fields and connects.
  Q_INVOKABLE bool ConnectTo(const QString& address, int port);

  QString StatusText() const { return status_->text(); }

 protected:
  void showEvent(QShowEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  void RetranslateCode();

  AppContext& ctx_;
  QLabel* address_label_;
  QLineEdit* address_;
  QLabel* port_label_;
  QLineEdit* port_;
  QLabel* status_;
  QPushButton* connect_;
  QPushButton* cancel_;
};

}  // namespace rb482
