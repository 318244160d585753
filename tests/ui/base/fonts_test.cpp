// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by the pages' names: the same font as the name alone would give, found without
// the font configuration's search for stand-ins. Fonts drawn hinted or not as the font
// configuration says.
#include "ui/base/fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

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

// What the font configuration's switch says for `family` at `px` pixels.
bool ConfiguredHinted(const QString& family, int px) {
  FcPattern* p = FcPatternCreate();
  const QByteArray name = family.toUtf8();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddDouble(p, FC_PIXEL_SIZE, px);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcBool hinting = FcTrue;
  if (m) FcPatternGetBool(m, FC_HINTING, 0, &hinting);
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return hinting == FcTrue;
}

QImage Drawn(const QString& family, QFont::HintingPreference pref, const QString& text) {
  QFont f(family);
  f.setPixelSize(12);
  f.setHintingPreference(pref);
  QImage img(160, 24, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QPointF(2, 17), text);
  return img;
}

TEST(HintingSwitch, FontsTheConfigurationLeavesUnhintedAreDrawnUnhintedTheOthersAsBefore) {
  // The test program installs the rule as the editor does at start.
  ASSERT_TRUE(HonourFontHintingSwitch());
  struct Case {
    const char* family;
    const char* text;
  };
  // The CJK font's package turns hinting off for it; the default Latin font keeps it.
  for (const Case& c :
       {Case{"WenQuanYi Micro Hei", "话筒音量 Mic 1"}, Case{"DejaVu Sans", "Mic Volume 100"}}) {
    SCOPED_TRACE(c.family);
    const QString family = QString::fromUtf8(c.family);
    const QString text = QString::fromUtf8(c.text);
    if (!QFontDatabase::families().contains(family)) GTEST_SKIP() << "not installed";
    const QImage as_configured = Drawn(family, QFont::PreferDefaultHinting, text);
    const QImage unhinted = Drawn(family, QFont::PreferNoHinting, text);
    const QImage slight = Drawn(family, QFont::PreferVerticalHinting, text);
    ASSERT_NE(unhinted, slight) << "hinting changes nothing in this font";
    if (ConfiguredHinted(family, 12)) {
      EXPECT_NE(as_configured, unhinted);
    } else {
      EXPECT_EQ(as_configured, unhinted);
    }
  }
}

}  // namespace
}  // namespace rb482
