// The page shown for an editor that the program does not have yet: it names the editor,
// its template number and sub-page, and carries the page buttons so the view can be
// driven as with the real pages.
#pragma once

#include <QLabel>

#include "ui/app/editor_page.h"

namespace rb482 {

class PlaceholderPage : public EditorPage {
  Q_OBJECT

 public:
  PlaceholderPage(AppContext& ctx, int template_id, int sub, QWidget* parent);

  void SetSubPage(int sub) override;
  // Only the pages that have an equaliser offer the bypass box and the reset button.
  bool HasEq() const override;

  QString Heading() const;

 protected:
  void RetranslateCode() override;

 private:
  void AddPageButtons();
  QLabel* heading_ = nullptr;
  QLabel* note_ = nullptr;
};

// Page button id -> (template, sub-index) on the output pages; false for other ids.
bool OutputPageButtonTarget(int button_id, int& template_id, int& sub);

}  // namespace rb482
