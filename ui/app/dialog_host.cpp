// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/dialog_host.h"

namespace rb482 {

QWidget* DialogHost::Show(int key, const std::function<QWidget*()>& make) {
  QPointer<QWidget>& slot = dialogs_[key];
  // The QPointer turns null when its dialog is destroyed, so the next Show calls `make` again.
  if (slot.isNull()) slot = make ? make() : nullptr;
  if (slot.isNull()) return nullptr;
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot.data();
}

QWidget* DialogHost::Find(int key) const {
  // Looks up with find, since operator[] would add an empty slot for an unknown key.
  const auto it = dialogs_.find(key);
  return it == dialogs_.end() ? nullptr : it->second.data();
}

}  // namespace rb482
