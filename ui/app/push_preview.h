// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a push or a compare: the differences by meaning in the user's language,
// then "Send" and "Cancel" (a compare only closes).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "core/sync/block_diff.h"

namespace rb482 {

// A parameter's name in the language, from the parameter catalogue ("" for none).
std::string CatalogueParamName(uint8_t module, uint8_t param, int lang);
// The editor's words for each difference, raw ones last.
QStringList DifferenceTexts(const std::vector<Difference>& d, int lang);

class PushPreview : public QDialog {
  Q_OBJECT

 public:
  // `sending`: a push (Send / Cancel); otherwise a compare (Close).
  PushPreview(int lang, const QString& title, const std::vector<Difference>& d, bool sending,
              QWidget* parent);
  QListWidget* List() const { return list_; }
  QPushButton* SendButton() const { return send_; }
  QLabel* Summary() const { return summary_; }

 private:
  QLabel* summary_;
  QListWidget* list_;
  QPushButton* send_;
  QPushButton* cancel_;
};

}  // namespace rb482
