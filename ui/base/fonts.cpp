// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace rb482 {

QFont NamedFont(const QString& family) {
  // Worked out once a family: the fonts a machine has do not change while the editor runs.
  static QHash<QString, QString> chosen;
  auto it = chosen.constFind(family);
  if (it == chosen.constEnd()) {
    QString use = family;
    if (!QFontDatabase::hasFamily(family)) {
      for (const QString& s : QFont::substitutes(family)) {
        if (QFontDatabase::hasFamily(s)) {
          use = s;
          break;
        }
      }
    }
    it = chosen.insert(family, use);
  }
  return QFont(*it);
}

}  // namespace rb482
