// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at its minimum size and below it: every page of the page table and the
// ribbon are whole at the minimum, and a smaller window scrolls the page area instead of
// squeezing or cutting off the page's controls.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

using WindowSizeTest = FrameFixture;

// The widgets of `root` that are shown and lie outside their parent's rectangle (which cuts
// them off) or were given less room than their layout needs.
std::string CutControls(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow()) continue;
    QWidget* parent = w->parentWidget();
    // The inner parts of combo boxes and scroll areas are laid out by their owners.
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractScrollArea*>(parent) ||
        (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))) {
      continue;
    }
    const QString name = QStringLiteral("%1 #%2 '%3'")
                             .arg(w->metaObject()->className())
                             .arg(CtrlId(w))
                             .arg(w->objectName());
    if (!parent->rect().contains(w->geometry())) out << name + " outside its parent";
    // A control is whole when it has the room it asks for; a frame may lose a pixel of its
    // margin (its layout rounds), which cuts nothing off.
    const int slack = w->layout() ? 1 : 0;
    // What the layout gives at least: a minimum set in code wins over the widget's hint.
    QSize need = w->minimumSizeHint() - QSize(slack, slack);
    if (w->minimumWidth() > 0) need.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0) need.setHeight(w->minimumHeight());
    // Only where a layout sizes the widget: a control placing its own parts sizes them.
    const bool laid_out = parent->layout() && parent->layout()->indexOf(w) >= 0;
    if (laid_out && need.isValid() && (w->width() < need.width() || w->height() < need.height())) {
      out << name + QStringLiteral(" squeezed %1x%2<%3x%4")
                        .arg(w->width())
                        .arg(w->height())
                        .arg(need.width())
                        .arg(need.height());
    }
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

TEST_F(WindowSizeTest, EveryPageAndTheRibbonAreWholeAtTheMinimumSize) {
  MakeFrame(false);
  MainView* v = frame_->View();
  QScrollArea* area = v->PageArea();
  for (int lang : {kEnglish, kChinese}) {
    if (dev_.language.load() != lang) frame_->OnCommand(kCmdLanguage);
    // The offscreen screen is smaller than the window: take the unbounded minimum.
    frame_->SetMinimumLimit(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QTest::qWait(10);
    frame_->resize(100, 100);  // held at the minimum
    QTest::qWait(10);
    EXPECT_GE(frame_->GetRibbon()->width(), frame_->GetRibbon()->minimumSizeHint().width());
    EXPECT_EQ(CutControls(frame_->GetRibbon()), "") << "ribbon, lang " << lang;
    for (const PageDescriptor& d : ctx_->pages.Pages()) {
      for (int sub = 0; sub < d.sub_pages; ++sub) {
        v->ShowEditorPage(d.template_id, sub);
        QTest::qWait(10);
        EditorPage* page = v->CurrentPage();
        const QString where = QStringLiteral("page %1/%2 lang %3 (needs %4x%5, has %6x%7)")
                                  .arg(d.template_id)
                                  .arg(sub)
                                  .arg(lang)
                                  .arg(page->minimumSizeHint().width())
                                  .arg(page->minimumSizeHint().height())
                                  .arg(area->viewport()->width())
                                  .arg(area->viewport()->height()) +
                              QStringLiteral(" view %1x%2").arg(v->width()).arg(v->height());
        // Whole: nothing to scroll, nothing cut.
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << where.toStdString();
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << where.toStdString();
        EXPECT_GE(page->width(), page->minimumSizeHint().width()) << where.toStdString();
        EXPECT_GE(page->height(), page->minimumSizeHint().height()) << where.toStdString();
        EXPECT_EQ(CutControls(page), "") << where.toStdString();
      }
    }
  }
}

TEST_F(WindowSizeTest, BelowTheMinimumThePageAreaScrolls) {
  MakeFrame(false);
  MainView* v = frame_->View();
  QScrollArea* area = v->PageArea();
  frame_->SetMinimumLimit(QSize(800, 520));  // a small screen
  frame_->resize(800, 520);
  QTest::qWait(10);
  ASSERT_EQ(frame_->size(), QSize(800, 520));
  // The ribbon keeps its room too and scrolls sideways.
  EXPECT_GE(frame_->GetRibbon()->width(), frame_->GetRibbon()->minimumSizeHint().width());
  EXPECT_GE(frame_->GetRibbon()->height(), frame_->GetRibbon()->minimumSizeHint().height());
  EXPECT_EQ(CutControls(frame_->GetRibbon()), "");
  for (const PageDescriptor& d : ctx_->pages.Pages()) {
    v->ShowEditorPage(d.template_id, 0);
    QTest::qWait(10);
    EditorPage* page = v->CurrentPage();
    const std::string where = std::to_string(d.template_id);
    // The page keeps the room it needs; what the window lacks is scrolled to.
    EXPECT_GE(page->width(), page->minimumSizeHint().width()) << where;
    EXPECT_GE(page->height(), page->minimumSizeHint().height()) << where;
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible()) << where;
    EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << where;
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), page->width() - area->viewport()->width())
        << where;
    EXPECT_EQ(CutControls(page), "") << where;
  }
  // The scrolled page shows its far corner.
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  EditorPage* page = v->CurrentPage();
  const QPoint corner = page->mapTo(area->viewport(), QPoint(page->width(), page->height()));
  EXPECT_EQ(corner, QPoint(area->viewport()->width(), area->viewport()->height()));
}

TEST_F(WindowSizeTest, TheWindowMinimumIsTheMinimumSizeBoundedByTheScreen) {
  MakeFrame(false);
  const QSize min = frame_->MinimumWindowSize();
  EXPECT_GE(min.width(), kPageMinWidth);
  EXPECT_GE(min.width(), frame_->GetRibbon()->minimumSizeHint().width());
  EXPECT_GE(min.height(), frame_->GetRibbon()->minimumSizeHint().height() + kPageMinHeight +
                              frame_->statusBar()->sizeHint().height());
  EXPECT_EQ(frame_->minimumSize(), min.boundedTo(frame_->screen()->availableGeometry().size()));
  frame_->SetMinimumLimit(QSize(900, 500));
  EXPECT_EQ(frame_->minimumSize(), min.boundedTo(QSize(900, 500)));
}

}  // namespace
}  // namespace rb482::test
