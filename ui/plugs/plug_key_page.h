// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 516, the remote learning page of the smart plug dialog: a plug, the 32 keys of its
// key file (index, name, learned state), a name edit box and the buttons that learn, emit,
// rename and clear a key.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "ui/app/app_context.h"
#include "ui/plugs/plug_ops.h"

namespace rb482 {

class PlugKeyPage : public QWidget {
  Q_OBJECT

 public:
  PlugKeyPage(AppContext& ctx, PlugOps& ops, QWidget* parent);

  // The plug combo from the node table, keeping the selected plug when it is still there.
  void Refresh();
  void Retranslate();
  // The selected plug's keys from its key file (created when missing).
  void ShowKeys();

  void Learn();
  void Test();
  void Rename();
  void Clear();

  int Node() const;  // 0 without a plug
  QComboBox* PlugBox() const { return plug_; }
  QTableWidget* List() const { return list_; }
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* Button(int id) const;

 private:
  // The checks every button makes, in order; false after the refusal popup.
  bool Check(bool need_connection, const char* no_row_en);

  AppContext& ctx_;
  PlugOps& ops_;
  QComboBox* plug_;
  QTableWidget* list_;
  QLineEdit* name_;
};

// The status column: "已学习" / "Ready" or "未学习" / "Not Ready".
QString KeyStatusText(int lang, int status);

}  // namespace rb482
