// SPDX-License-Identifier: GPL-3.0-or-later
// The history panel: the steps by meaning in the user's language, the current one marked;
// activating a step (click, Enter, accessible press) goes back or forth to it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace rb482 {

class EditHistory;

class HistoryPanel : public QDialog {
  Q_OBJECT

 public:
  HistoryPanel(EditHistory& edits, int lang, QWidget* parent);
  QListWidget* List() const { return list_; }
  void SetLanguage(int lang);
  // Lists the steps again.
  void Rebuild();

 private:
  EditHistory& edits_;
  int lang_;
  QLabel* caption_;
  QListWidget* list_;
  QPushButton* undo_;
  QPushButton* redo_;
  bool rebuilding_ = false;
};

}  // namespace rb482
