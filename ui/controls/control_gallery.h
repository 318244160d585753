// SPDX-License-Identifier: GPL-3.0-or-later
// One sheet with every shared control in a few states, for `rb482-editor --screenshot FILE
// --gallery [--lang 0|1]`: a reviewer looks at all of them at once.
#pragma once

#include <QWidget>

namespace rb482 {

QWidget* CreateControlGallery(int lang, QWidget* parent = nullptr);

}  // namespace rb482
