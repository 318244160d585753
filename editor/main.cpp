// SPDX-License-Identifier: GPL-3.0-or-later
// rb482-editor: the shell of ui/app with the pages and dialogs of ui/pages, and the sheet of
// shared controls for --gallery.
#include "ui/app/editor_app.h"
#include "ui/controls/control_gallery.h"
#include "ui/pages/page_table.h"

int main(int argc, char** argv) {
  return rb482::RunEditor(argc, argv, rb482::EditorPageTable(),
                          [](int lang) { return rb482::CreateControlGallery(lang); });
}
