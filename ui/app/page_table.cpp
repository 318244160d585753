// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/page_table.h"

#include "ui/app/app_context.h"
#include "ui/app/placeholder_page.h"

namespace rb482 {

// Answers what the program asks about a page from rows fixed at construction. The lookups go
// through Find, a linear scan in which the first row with the number wins, and its pointer refers
// into the table itself. For an unknown number Create gives the placeholder, Name a general word,
// HasEq false and SubPages 1.
PageTable::PageTable(std::vector<PageDescriptor> pages, std::vector<DialogDescriptor> dialogs)
    : pages_(std::move(pages)), dialogs_(std::move(dialogs)) {}

const PageDescriptor* PageTable::Find(int template_id) const {
  for (const PageDescriptor& d : pages_) {
    if (d.template_id == template_id) return &d;
  }
  return nullptr;
}

EditorPage* PageTable::Create(AppContext& ctx, int template_id, int sub, QWidget* parent) const {
  EditorPage* page = nullptr;
  if (const PageDescriptor* d = Find(template_id); d && d->factory) {
    page = d->factory(ctx, sub, parent);
  }
  // Also reached when a factory returns nullptr.
  if (!page) page = new PlaceholderPage(ctx, template_id, sub, parent);
  return page;
}

QString PageTable::Name(int lang, int template_id) const {
  const PageDescriptor* d = Find(template_id);
  if (!d) return Tq(lang, "编辑页", "Editor");
  return QString::fromUtf8(lang == kEnglish ? d->name_en : d->name_zh);
}

bool PageTable::HasEq(int template_id) const {
  const PageDescriptor* d = Find(template_id);
  return d && d->has_eq;
}

int PageTable::SubPages(int template_id) const {
  const PageDescriptor* d = Find(template_id);
  return d ? d->sub_pages : 1;
}

}  // namespace rb482
