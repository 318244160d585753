// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology sees of the owner-drawn controls: one factory for the folder,
// installed by the first control created.
#pragma once

#include <QAccessibleInterface>

namespace rb482 {

void InstallControlAccessibility();

// The interfaces of the controls (each defined beside its control).
QAccessibleInterface* MakeSliderAccessible(QObject* object);
QAccessibleInterface* MakeEqPanelAccessible(QObject* object);
QAccessibleInterface* MakeSmallEqAccessible(QObject* object);
QAccessibleInterface* MakeMeterAccessible(QObject* object);
QAccessibleInterface* MakeFixedTableAccessible(QObject* object);
QAccessibleInterface* MakeBandTableAccessible(QObject* object);

}  // namespace rb482
