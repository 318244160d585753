// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/control_accessibility.h"

#include <QAccessible>

namespace rb482 {

namespace {

// Supplies Qt with the accessible interfaces of the owner-drawn controls, matching the full class
// name with its namespace; null for other names lets Qt try its other factories and the base
// classes.
QAccessibleInterface* Factory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("rb482::CXBmpSlider")) return MakeSliderAccessible(object);
  if (class_name == QLatin1String("rb482::CEqPanel")) return MakeEqPanelAccessible(object);
  if (class_name == QLatin1String("rb482::CSmallEqPanel")) return MakeSmallEqAccessible(object);
  if (class_name == QLatin1String("rb482::CPeakMeterCtrl")) return MakeMeterAccessible(object);
  if (class_name == QLatin1String("rb482::FixedTable")) return MakeFixedTableAccessible(object);
  if (class_name == QLatin1String("rb482::BandTable")) return MakeBandTableAccessible(object);
  return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
  // The static initialiser runs once, so the factory is registered once however many controls call
  // this.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace rb482
