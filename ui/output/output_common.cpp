#include "ui/output/output_common.h"

#include "ui/app/ids.h"
#include "ui/app/navigator.h"

namespace rb482 {

namespace {
constexpr int kFirstPageButton = 1069;
constexpr int kLastPageButton = 1079;
constexpr int kDelayButton = 1074;
}  // namespace

void HighlightPageButton(PageButtonBar* bar, int id) {
  if (bar == nullptr) return;
  bar->setProperty("highlighted", id);
  for (int b = kFirstPageButton; b <= kLastPageButton; ++b) {
    QPushButton* btn = bar->Button(b);
    if (btn == nullptr) continue;
    if (!btn->isCheckable()) {
      btn->setCheckable(true);
      // Re-check the current page's button after a click toggled it.
      QObject::connect(btn, &QPushButton::clicked, bar,
                       [bar] { HighlightPageButton(bar, bar->property("highlighted").toInt()); });
    }
    btn->setChecked(b == id);
  }
}

PageButtonBar* MakeDelayFamilyBar(AppContext& ctx, QWidget* parent) {
  auto* bar = new PageButtonBar(ctx, PageButtonBar::kOutputFamily, parent);
  if (QPushButton* delay = bar->Button(kDelayButton)) {
    QObject::disconnect(delay, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(delay, &QPushButton::clicked, bar, [&ctx] {
      if (ctx.nav) ctx.nav->ShowPage(kTplDelay, 0);
    });
  }
  return bar;
}

void RetranslateDelayButton(AppContext& ctx, PageButtonBar* bar) {
  if (QPushButton* delay = bar ? bar->Button(kDelayButton) : nullptr) {
    delay->setText(ctx.T("延时调节", "Delay"));
  }
}

}  // namespace rb482
