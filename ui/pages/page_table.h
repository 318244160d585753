// SPDX-License-Identifier: GPL-3.0-or-later
// The program's editor pages and command dialogs, one row each (page_table.cpp). A new page
// is one row there plus its own folder (ui/input, ui/output, ui/remote, ui/settings,
// ui/plugs); nothing else lists pages.
#pragma once

#include "ui/app/page_table.h"

namespace rb482 {

const PageTable& EditorPageTable();

}  // namespace rb482
