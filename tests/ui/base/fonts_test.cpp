// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by the pages' names: the same font as the name alone would give, found without
// the font configuration's search for stand-ins.
#include "ui/base/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace rb482 {
namespace {

TEST(NamedFont, GivesTheFontTheNameAloneWouldAndAFamilyThisMachineHas) {
  const QStringList installed = QFontDatabase::families();
  for (const char* name : {"宋体", "黑体", "Arial", "Tahoma", "DejaVu Sans"}) {
    SCOPED_TRACE(name);
    const QString family = QString::fromUtf8(name);
    const QFont named = NamedFont(family);
    EXPECT_EQ(QFontInfo(named).family(), QFontInfo(QFont(family)).family());
    // A family the machine lacks is named by a substitute it has, when it has one.
    if (installed.contains(QFontInfo(named).family(), Qt::CaseInsensitive)) {
      EXPECT_TRUE(installed.contains(named.family(), Qt::CaseInsensitive))
          << named.family().toStdString();
    }
  }
}

TEST(NamedFont, TheDefaultFontIsNamedByTheFamilyItDrawsWith) {
  // The test program installs the substitutions as the editor does at start.
  const QFont app = QApplication::font();
  EXPECT_EQ(QFontInfo(app).family(), app.family());
}

}  // namespace
}  // namespace rb482
