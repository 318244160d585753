// SPDX-License-Identifier: GPL-3.0-or-later
// The page descriptor table: every editor page the main view can show, with its names, its
// sub-pages, whether it has an equaliser, its ribbon category and its factory, and every
// modeless dialog a command opens. The rows are written once, in ui/pages/page_table.cpp;
// the main view, the status bar, the page buttons and the frame ask this table and keep no
// list of their own.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace rb482 {

struct AppContext;
class EditorPage;

enum class PageCategory { kInput, kOutput };

// Creates the page of a template with a sub-index, as a child of `parent`. An empty factory
// gives the placeholder page that names the editor.
using PageFactory = std::function<EditorPage*(AppContext& ctx, int sub, QWidget* parent)>;

struct PageDescriptor {
  int template_id;
  const char* name_zh;
  const char* name_en;
  int sub_pages;  // 1 for a page without sub-pages
  bool has_eq;    // offers the status bar's bypass box and reset button
  PageCategory category;
  PageFactory factory;
};

// A modeless dialog that a ribbon command (or a key) opens: created on first use, raised
// afterwards (DialogHost).
using DialogFactory = std::function<QWidget*(AppContext& ctx, QWidget* parent)>;
struct DialogDescriptor {
  int command_id;
  DialogFactory factory;
};

class PageTable {
 public:
  PageTable(std::vector<PageDescriptor> pages, std::vector<DialogDescriptor> dialogs);

  const std::vector<PageDescriptor>& Pages() const { return pages_; }
  const std::vector<DialogDescriptor>& Dialogs() const { return dialogs_; }
  // nullptr for a template that is not in the table.
  const PageDescriptor* Find(int template_id) const;

  // The page of the template (the placeholder when its row has no factory, or for a
  // template that is not in the table).
  EditorPage* Create(AppContext& ctx, int template_id, int sub, QWidget* parent) const;
  // The editor's name in the language (0 Chinese, 1 English).
  QString Name(int lang, int template_id) const;
  bool HasEq(int template_id) const;
  int SubPages(int template_id) const;

 private:
  std::vector<PageDescriptor> pages_;
  std::vector<DialogDescriptor> dialogs_;
};

}  // namespace rb482
