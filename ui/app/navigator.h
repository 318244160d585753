// SPDX-License-Identifier: GPL-3.0-or-later
// What a page may ask of the main view: show another page, and which page is shown. Pages
// reach it through AppContext::nav and never include the main view.
#pragma once

namespace rb482 {

class EditorPage;

class Navigator {
 public:
  virtual ~Navigator() = default;
  // Shows the page of a template (a page of the same template switches its sub-page).
  virtual void ShowPage(int template_id, int sub) = 0;
  // nullptr before the first page.
  virtual EditorPage* CurrentPage() const = 0;
  int CurrentTemplate() const;
  int CurrentSub() const;
};

}  // namespace rb482
