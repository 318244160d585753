// rb482-editor: the shell of ui/app with the pages and dialogs of ui/pages.
#include "ui/app/editor_app.h"
#include "ui/pages/page_table.h"

int main(int argc, char** argv) { return rb482::RunEditor(argc, argv, rb482::EditorPageTable()); }
