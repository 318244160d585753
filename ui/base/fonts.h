// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by the names the pages give them.
#pragma once

#include <QFont>
#include <QString>

namespace rb482 {

// A font of `family` as the pages name theirs ("宋体", "Arial", "黑体", "Tahoma"). A family
// this machine lacks is replaced by the first of its substitutes (QFont::substitutes) it has:
// asked for a family it lacks, Qt first has the font configuration sort every font as a
// stand-in, once for each family and style, which costs more than the font itself.
QFont NamedFont(const QString& family);
// The family NamedFont gives, for a font that keeps its other settings.
QString NamedFamily(const QString& family);

// Has the toolkit draw unhinted the fonts the font configuration says to draw unhinted. Qt
// reads only the configuration's hint style, not its switch that turns hinting off for a
// font (the CJK font's own package turns it off), and so hinted such fonts all the same,
// against the configuration and unlike other toolkits. Where the switch is off, the hint
// style it reads is made "none". Before the first font is used; false if the font
// configuration took no rule, in which case nothing changed.
bool HonourFontHintingSwitch();

}  // namespace rb482
