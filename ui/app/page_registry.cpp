// The editor pages and dialogs the program has. Each page's factory is registered here by
// template number (a template without one shows the placeholder page), and each dialog
// opened from a ribbon button hooks its command here.
#include "ui/app/editor_page.h"
#include "ui/app/main_frame.h"

namespace rb482 {

void RegisterEditorPages(PageRegistry& registry) { (void)registry; }

void RegisterDialogCommands(MainFrame& frame, AppContext& ctx) {
  (void)frame;
  (void)ctx;
}

}  // namespace rb482
