// SPDX-License-Identifier: GPL-3.0-or-later
// Modeless dialogs: created on first use, kept until exit, raised when asked for again.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

namespace rb482 {

class DialogHost {
 public:
  // Shows the dialog kept under `key`, creating it with `make` the first time (or after it
  // was destroyed). Returns it; nullptr when `make` gave none.
  QWidget* Show(int key, const std::function<QWidget*()>& make);
  // The dialog kept under `key`, or nullptr.
  QWidget* Find(int key) const;

 private:
  std::map<int, QPointer<QWidget>> dialogs_;
};

}  // namespace rb482
