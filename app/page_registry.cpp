// The editor pages the program has. Each page's factory is registered here by template
// number; a template without one shows the placeholder page.
#include "app/editor_page.h"

namespace rb482 {

void RegisterEditorPages(PageRegistry& registry) { (void)registry; }

}  // namespace rb482
