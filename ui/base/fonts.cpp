// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QHash>

namespace rb482 {

QString NamedFamily(const QString& family) {
  // Worked out once a family: the fonts a machine has do not change while the editor runs.
  static QHash<QString, QString> chosen;
  auto it = chosen.constFind(family);
  if (it == chosen.constEnd()) {
    // Looked up in the list of installed families: QFontDatabase::hasFamily would also have
    // the font configuration resolve the name as an alias, which costs as much as a font.
    const QStringList installed = QFontDatabase::families();
    auto has = [&](const QString& f) { return installed.contains(f, Qt::CaseInsensitive); };
    QString use = family;
    if (!has(family)) {
      for (const QString& s : QFont::substitutes(family)) {
        if (has(s)) {
          use = s;
          break;
        }
      }
    }
    it = chosen.insert(family, use);
  }
  return *it;
}

QFont NamedFont(const QString& family) { return QFont(NamedFamily(family)); }

bool HonourFontHintingSwitch() {
  // A rule of the font stage, as the configuration's own rendering rules are: it applies to
  // a matched font after those, so it sees the switch as they left it.
  static constexpr char kRule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="hinting"><bool>false</bool></test>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
</fontconfig>
)";
  static const bool added = [] {
    // The configuration Qt will use is the current one: loading it here only does early
    // what Qt's first font would do.
    if (!FcInit()) return false;
    return FcConfigParseAndLoadFromMemory(
               FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kRule), FcTrue) == FcTrue;
  }();
  return added;
}

}  // namespace rb482
