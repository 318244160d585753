// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 480 "插座编辑" / "Plug property": type and name of a plug. In add mode it proposes
// "无名%d" and its OK starts the add handshake; for an existing node OK writes the node
// record to plug memory at once.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ui/app/app_context.h"
#include "ui/plugs/plug_ops.h"

namespace rb482 {

class PlugEditDlg : public QDialog {
  Q_OBJECT

 public:
  // node 0: add mode.
  PlugEditDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent);

  int Node() const { return node_; }
  QComboBox* TypeBox() const { return type_; }
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // OK: false (the dialog stays) when the name was refused.
  bool Commit();

 private:
  AppContext& ctx_;
  PlugOps& ops_;
  const int node_;
  QComboBox* type_;
  QLineEdit* name_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace rb482
