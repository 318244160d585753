// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/output_common.h"

#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

#include "ui/app/ids.h"
#include "ui/app/navigator.h"

namespace rb482 {

namespace {
// Keeps the page buttons showing the current page and sends wheel turns to the focused control.
// HighlightPageButton stores the current id on the bar, and a click handler hooked once to each
// button reads it back to restore the check mark. WheelRouter is an event filter on the page and
// its children that passes on a copy of the event and swallows the first.
constexpr int kFirstPageButton = 1069;
constexpr int kLastPageButton = kDelayPageButton;
}  // namespace

void HighlightPageButton(PageButtonBar* bar, int id) {
  if (bar == nullptr) return;
  bar->setProperty("highlighted", id);
  for (int b = kFirstPageButton; b <= kLastPageButton; ++b) {
    QPushButton* btn = bar->Button(b);
    if (btn == nullptr) continue;
    // Marks a button as connected, since this function runs again on page refreshes and would
    // otherwise stack up handlers.
    if (!btn->property("rehighlights").toBool()) {
      btn->setProperty("rehighlights", true);
      // Re-check the current page's button after a click checked another one.
      QObject::connect(btn, &QPushButton::clicked, bar,
                       [bar] { HighlightPageButton(bar, bar->property("highlighted").toInt()); });
    }
    // In the exclusive group checking one unchecks the others.
    if (b == id) btn->setChecked(true);
  }
}

void RetranslateDelayButton(AppContext& ctx, PageButtonBar* bar) {
  if (QPushButton* delay = bar ? bar->Button(kDelayPageButton) : nullptr) {
    delay->setText(ctx.T("延时调节", "Delay"));
  }
}

namespace {
class WheelRouter : public QObject {
 public:
  WheelRouter(QWidget* page, std::function<bool(const QWidget*)> takes)
      : QObject(page), page_(page), takes_(std::move(takes)) {}

 protected:
  bool eventFilter(QObject* target, QEvent* ev) override {
    // busy_ lets the copy sent below through, because the focused control carries this same
    // filter.
    if (ev->type() != QEvent::Wheel || busy_) return false;
    QWidget* focused = QApplication::focusWidget();
    // A drop-down list turns only while it has the focus: scrolling over a role box must not
    // give an output another role by accident.
    if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo != focused) {
      // Swallowed here, or the unfocused list would turn its entry.
      if (!TakesWheel(focused)) return true;
    }
    if (focused == target || !TakesWheel(focused)) return false;
    auto* wheel = static_cast<QWheelEvent*>(ev);
    const QPointF local = focused->mapFromGlobal(wheel->globalPosition());
    QWheelEvent copy(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                     wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
    busy_ = true;
    QApplication::sendEvent(focused, &copy);
    busy_ = false;
    return true;
  }

 private:
  bool TakesWheel(QWidget* focused) const {
    return focused != nullptr && page_->isAncestorOf(focused) && takes_(focused);
  }

  QWidget* page_;
  std::function<bool(const QWidget*)> takes_;
  bool busy_ = false;
};
}  // namespace

// The page owns the router. Controls added after this call are not covered, as findChildren lists
// those that exist now.
void RouteWheelToFocus(QWidget* page, std::function<bool(const QWidget*)> takes_wheel) {
  auto* router = new WheelRouter(page, std::move(takes_wheel));
  page->installEventFilter(router);
  for (QWidget* w : page->findChildren<QWidget*>()) w->installEventFilter(router);
}

}  // namespace rb482
