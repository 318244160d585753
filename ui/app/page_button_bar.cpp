// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/page_button_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>

#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/base/fonts.h"

namespace rb482 {

namespace {

// Builds the rows of page buttons and turns a click into a call of ctx.nav->ShowPage. The bar's
// constructor walks the id and text table of its kind, makes a button per row and hands it to
// MakePageButton, which marks it with a property and joins it to the group. PageButtonFactory
// looks for that mark and gives a marked button the radio button description. Clicks on the output
// family go through OutputPageButtonTarget; clicks on the music bar work out the sub-page from the
// id.
struct PageButton {
  int id;
  const char* text;  // the template's text; the language tables replace it
};

// Eight outputs (note CH 5 / CH 6 are not in index order), then the location, record,
// compressor and delay pages: the same twelve buttons on every page of the family.
constexpr PageButton kOutputButtons[] = {
    {1069, "CH 1"},     {1072, "CH 2"},   {1070, "CH 3"}, {1071, "CH 4"},
    {1077, "CH 5"},     {1076, "CH 6"},   {1078, "CH 7"}, {1079, "CH 8"},
    {1073, "Location"}, {1074, "Record"}, {1075, "Comp"}, {kDelayPageButton, "Delay"},
};

// Ids 1069 and 1070 also stand in the output table with other meanings, so an id names a page only
// together with the bar's kind. The ids have to stay consecutive from 1068, because the click
// handler subtracts that number.
constexpr PageButton kMusicButtons[] = {{1068, "Mic CH A"}, {1069, "Mic CH B"}, {1070, "Music"}};

constexpr const char* kPropPageButton = "pageButton";

class PageButtonAccessible : public QAccessibleWidget {
 public:
  explicit PageButtonAccessible(QAbstractButton* b)
      : QAccessibleWidget(b, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = Button()->accessibleName();
      // The fallback drops the "&" shortcut marks, so that they do not become part of the spoken
      // name.
      return name.isEmpty() ? Button()->text().remove(QLatin1Char('&')) : name;
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    st.checkable = true;
    st.checked = Button()->isChecked();
    return st;
  }
  QStringList actionNames() const override {
    if (!Button()->isEnabled()) return {};
    return {pressAction(), toggleAction()};
  }
  void doAction(const QString& name) override {
    if (!Button()->isEnabled()) return;
    // Both actions click: on the button already checked, a toggle leaves it checked, since the
    // group is exclusive, but still emits clicked and shows the page again.
    if (name == pressAction() || name == toggleAction()) Button()->click();
  }

 private:
  // The cast holds because the constructor takes nothing but a QAbstractButton.
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Asked with each class name of the object, most derived first: the mark decides.
QAccessibleInterface* PageButtonFactory(const QString&, QObject* object) {
  auto* b = qobject_cast<QAbstractButton*>(object);
  return b && b->property(kPropPageButton).toBool() ? new PageButtonAccessible(b) : nullptr;
}

}  // namespace

void MakePageButton(QAbstractButton* button, QButtonGroup* group) {
  // The static's initialiser runs on the first call only, so the factory is installed once however
  // many buttons are made.
  static const bool installed = [] {
    QAccessible::installFactory(&PageButtonFactory);
    return true;
  }();
  (void)installed;
  // Set before the query below: if the button has no description yet, the query creates one
  // through the factory, which must already see the mark.
  button->setProperty(kPropPageButton, true);
  // While assistive technology listens, the button was described when it was made: that
  // plain description gives way to the page button's.
  if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(button);
      old && !dynamic_cast<PageButtonAccessible*>(old)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
  }
  button->setCheckable(true);
  group->setExclusive(true);
  group->addButton(button);
}

bool OutputPageButtonTarget(int id, int& tpl, int& sub) {
  // Sub-index by id - 1069, as the ids do not follow the channels: 1070 ("CH 3") gives entry 1,
  // sub-index 2, and 1072 ("CH 2") gives entry 3, sub-index 1.
  static constexpr int kOutputOfButton[] = {0, 2, 3, 1};  // 1069 .. 1072
  sub = 0;
  switch (id) {
    case 1069:
    case 1070:
    case 1071:
    case 1072:
      tpl = kTplOutput;
      sub = kOutputOfButton[id - 1069];
      return true;
    case 1076:
      tpl = kTplOutput;
      sub = 4;
      return true;
    case 1077:
      tpl = kTplOutput;
      sub = 5;
      return true;
    case 1078:
    case 1079:
      tpl = kTplOutput;
      sub = id - 1078 + 6;
      return true;
    case 1073:
      tpl = kTplSurround;
      return true;
    case 1074:
      tpl = kTplRecord;
      return true;
    case 1075:
      tpl = kTplComp;
      return true;
    case kDelayPageButton:
      tpl = kTplDelay;
      return true;
    default:
      // Here tpl is left as the caller had it, while sub is already 0.
      return false;
  }
}

PageButtonBar::PageButtonBar(AppContext& ctx, Kind kind, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind), group_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("pageButtons"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  const PageButton* begin =
      kind == kOutputFamily ? std::begin(kOutputButtons) : std::begin(kMusicButtons);
  const PageButton* end =
      kind == kOutputFamily ? std::end(kOutputButtons) : std::end(kMusicButtons);
  for (const PageButton* b = begin; b != end; ++b) {
    auto* btn = new QPushButton(QString::fromUtf8(b->text), this);
    SetCtrlId(btn, b->id);
    btn->setMinimumWidth(78);
    QFont f = btn->font();
    f.setFamily(NamedFamily(QStringLiteral("宋体")));
    f.setPixelSize(12);
    btn->setFont(f);
    MakePageButton(btn, group_);
    const int id = b->id;
    connect(btn, &QPushButton::clicked, this, [this, id] {
      // Read at the click through the reference, so a navigator set after the bar was built is
      // found; until then a click shows no page.
      if (!ctx_.nav) return;
      if (kind_ == kMusicModes) {
        ctx_.nav->ShowPage(kTplMusic, id - 1068);
        return;
      }
      int tpl = 0, sub = 0;
      if (OutputPageButtonTarget(id, tpl, sub)) ctx_.nav->ShowPage(tpl, sub);
    });
    row->addWidget(btn);
  }
  row->addStretch(1);
}

QPushButton* PageButtonBar::Button(int id) const { return FindCtrl<QPushButton>(this, id); }

}  // namespace rb482
