// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 481, the device list page of the smart plug dialog: the present plugs as large
// icons (by type), "删除插座" and "添加插座". A click (or Enter) opens the switch dialog of a
// switch plug or the voltage dialog of a voltage plug; a right click (or the menu key)
// opens the device edit dialog.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "ui/app/app_context.h"
#include "ui/plugs/plug_ops.h"

namespace rb482 {

class PlugListPage : public QWidget {
  Q_OBJECT

 public:
  PlugListPage(AppContext& ctx, PlugOps& ops, QWidget* parent);

  void Refresh();
  void Retranslate();
  // Opens the control (switch / voltage) or the edit dialog of a node; returns it.
  QDialog* OpenControl(int node);
  QDialog* OpenEdit(int node);  // 0: add mode

  QListWidget* List() const { return list_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* RemoveButton() const { return remove_; }
  QDialog* OpenDialog() const { return open_; }

 private:
  bool RequireConnectionPopup();

  AppContext& ctx_;
  PlugOps& ops_;
  QListWidget* list_;
  QPushButton* remove_;
  QPushButton* add_;
  QPointer<QDialog> open_;
};

// The icon of a plug type in the device list.
QIcon PlugTypeIcon(uint32_t type);

}  // namespace rb482
