// SPDX-License-Identifier: GPL-3.0-or-later
// The three pages fit the smallest page rectangle of the main view in both languages, so
// the layouts never squeeze controls over each other, and every control has a name.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>

#include "page_fixture.h"
#include "ui/app/ids.h"
#include "ui/output/comp_page.h"
#include "ui/output/delay_page.h"
#include "ui/output/output_page.h"

namespace rb482::test {
namespace {

using LayoutTest = PageFixture;

TEST_F(LayoutTest, PagesFitTheSmallestPageRectangle) {
  for (int lang : {0, 1}) {
    dev_.language = lang;
    ASSERT_TRUE(lang_.Load(lang));
    for (int tpl : {int(kTplOutput), int(kTplDelay), int(kTplComp)}) {
      EditorPage* page = tpl == kTplOutput  ? static_cast<EditorPage*>(Make<OutputPage>(4))
                         : tpl == kTplDelay ? static_cast<EditorPage*>(Make<DelayPage>())
                                            : static_cast<EditorPage*>(Make<CompPage>());
      const QSize need = page->minimumSizeHint();
      EXPECT_LE(need.width(), kPageMinWidth) << tpl << " lang " << lang;
      EXPECT_LE(need.height(), kPageMinHeight) << tpl << " lang " << lang;
      page->resize(kPageMinWidth, kPageMinHeight);
      // Every control the keyboard reaches has a name for assistive technology.
      for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || w->focusPolicy() == Qt::NoFocus) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;            // a combo's own parts
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget())) continue;  // its viewport
        QString name = w->accessibleName();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && name.isEmpty()) name = b->text();
        EXPECT_FALSE(name.trimmed().isEmpty())
            << tpl << " " << w->metaObject()->className() << " " << CtrlId(w);
      }
      if (qEnvironmentVariableIsSet("RB482_SHOT_DIR")) {
        QTest::qWait(30);
        page->grab().save(QString("%1/min_%2_%3.png")
                              .arg(qEnvironmentVariable("RB482_SHOT_DIR"))
                              .arg(tpl)
                              .arg(lang));
      }
    }
  }
}

}  // namespace
}  // namespace rb482::test
