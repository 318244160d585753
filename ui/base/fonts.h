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

}  // namespace rb482
