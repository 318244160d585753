// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/placeholder_page.h"

#include <QVBoxLayout>

#include "ui/app/ids.h"
#include "ui/app/page_button_bar.h"
#include "ui/app/page_table.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Stands in for an editor with a heading and a grey note, below the page buttons where the
// template has them. The layout must exist before AddPageButtons, which casts and fills it, and
// both labels before RetranslateCode, which writes them. A change of sub-page runs RetranslateCode
// again, so the heading follows.
PlaceholderPage::PlaceholderPage(AppContext& ctx, int template_id, int sub, QWidget* parent)
    : EditorPage(ctx, template_id, parent) {
  sub_ = sub;
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(24, 16, 24, 16);
  AddPageButtons();
  heading_ = new TextLabel(this);
  heading_->setObjectName(QStringLiteral("placeholderHeading"));
  QFont f = heading_->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  heading_->setFont(f);
  note_ = new TextLabel(this);
  note_->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90)"));
  lay->addStretch(1);
  lay->addWidget(heading_, 0, Qt::AlignHCenter);
  lay->addWidget(note_, 0, Qt::AlignHCenter);
  lay->addStretch(2);
  ctx_.lang.Apply(this, template_id);
  RetranslateCode();
}

void PlaceholderPage::AddPageButtons() {
  const PageDescriptor* d = ctx_.pages.Find(Template());
  const bool output_family = d && d->category == PageCategory::kOutput;
  // The music template gets its own bar by number; other pages outside the output category get
  // none.
  if (!output_family && Template() != kTplMusic) return;
  auto* bar = new PageButtonBar(
      ctx_, output_family ? PageButtonBar::kOutputFamily : PageButtonBar::kMusicModes, this);
  static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void PlaceholderPage::SetSubPage(int sub) {
  // The base goes first, because the heading is built from sub_.
  EditorPage::SetSubPage(sub);
  RetranslateCode();
}

QString PlaceholderPage::Heading() const {
  const int lang = ctx_.Lang();
  QString s = QStringLiteral("%1 (%2)").arg(ctx_.pages.Name(lang, Template())).arg(Template());
  if (ctx_.pages.SubPages(Template()) > 1) {
    // sub_ counts from 0, so sub-page 0 reads "page 1"; a template with one page gets no suffix.
    s += Tq(lang, " — 第%1页", " — page %1").arg(sub_ + 1);
  }
  return s;
}

void PlaceholderPage::RetranslateCode() {
  heading_->setText(Heading());
  note_->setText(
      ctx_.T("此编辑页将在后续版本中提供。", "This editor page comes in a later version."));
}

}  // namespace rb482
