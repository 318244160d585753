// SPDX-License-Identifier: GPL-3.0-or-later
// The page shown for a row of the page table without a factory: it names the editor, its
// template number and sub-page, and carries the page buttons so the view can be driven as
// with the real pages.
#pragma once

#include <QLabel>

#include "ui/app/editor_page.h"

namespace rb482 {

class PlaceholderPage : public EditorPage {
  Q_OBJECT

 public:
  PlaceholderPage(AppContext& ctx, int template_id, int sub, QWidget* parent);

  void SetSubPage(int sub) override;

  QString Heading() const;

 protected:
  void RetranslateCode() override;

 private:
  void AddPageButtons();
  QLabel* heading_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace rb482
