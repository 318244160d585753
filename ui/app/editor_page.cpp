// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/editor_page.h"

#include <QEvent>
#include <QPainter>

#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/app/page_table.h"

namespace rb482 {

// Each page keeps its template number, which keys its page-table lookup, and paints its own
// background; the navigator reads template and sub-page from the current page, or gives 0 without
// one.
EditorPage::EditorPage(AppContext& ctx, int template_id, QWidget* parent)
    : QWidget(parent), ctx_(ctx), template_(template_id) {
  SetTemplateId(this, template_id);
}

void EditorPage::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) RetranslateCode();
  // The base class still gets every change event, language changes included, after the page has
  // reacted.
  QWidget::changeEvent(ev);
}

void SetupDialogWindow(QWidget* w) {
  w->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  w->setAutoFillBackground(true);
  // Starting from the widget's own palette keeps its other colour roles; auto-fill then paints
  // with the new Window colour.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window,
               QColor(kPageBackground[0], kPageBackground[1], kPageBackground[2]));
  w->setPalette(pal);
}

bool EditorPage::HasEq() const { return ctx_.pages.HasEq(template_); }

void EditorPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(kPageBackground[0], kPageBackground[1], kPageBackground[2]));
}

int Navigator::CurrentTemplate() const {
  const EditorPage* p = CurrentPage();
  return p ? p->Template() : 0;
}

int Navigator::CurrentSub() const {
  const EditorPage* p = CurrentPage();
  return p ? p->SubPage() : 0;
}

}  // namespace rb482
