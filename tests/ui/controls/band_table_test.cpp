// SPDX-License-Identifier: GPL-3.0-or-later
// The self-drawn band table: drawn to the pixel as a stock table widget with the same
// settings, and moved, edited and read as one.
#include "ui/controls/band_table.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "support/same_pixels.h"

namespace rb482 {
namespace {

// Checks BandTable against a QTableWidget and then by its own input. For the drawing, a Look
// describes one setup, ShootStock and ShootOwn each build a table from it, and Shoot shows and
// grabs both the same way for a comparison of pixels. The input tests share the BandTableInput
// fixture, a shown and focused table of 32 rows whose stub callbacks open line edits and record
// each entered text in entered_, so a test can tell when an edit was entered and for which cell.
// The widths here stand in the column order of kHeaders.
const std::vector<int> kWidths = {30, 55, 60, 60, 50};
const char* const kHeaders[5] = {"", "Type", "Gain", "Freq", "Q"};

// Gives texts of varying length, so that centring is put to the test. Row 4 reads "5", "PEQ",
// "+4.0dB", "500Hz" (20 * 5 * 5) and "1.41"; row 3 is a "LS" row, since 3 divides by 3.
QString CellText(int row, int col) {
  switch (col) {
    case 0:
      return QString::number(row + 1);
    case 1:
      return row % 3 ? QStringLiteral("PEQ") : QStringLiteral("LS");
    case 2:
      return QStringLiteral("%1%2.0dB").arg(row % 2 ? "-" : "+").arg(row % 13);
    case 3:
      return QStringLiteral("%1Hz").arg(20 * (row + 1) * (row + 1));
    default:
      return QStringLiteral("1.41");
  }
}

// Changes only two colours of the palette handed in, so everything else still comes from the
// table's own.
QPalette TablePalette(const QPalette& base) {
  QPalette pal = base;
  pal.setColor(QPalette::Base, QColor(20, 20, 20));
  pal.setColor(QPalette::Text, QColor(0, 200, 255));
  return pal;
}

// Filled by position in the list of looks, so a field added or moved here must be matched there.
// With both column stretches off, the two builders also switch the scroll bars off.
struct Look {
  const char* name;
  int rows;
  QSize size;
  bool stretch_columns;  // every column but the first shares the width
  bool stretch_last;
  bool stretch_rows;
  std::vector<int> widths;
  int cur_row, cur_col;  // -1: none
  int first_row;         // scrolled to
  bool focus;
};

// Shows `table` in a window of its own, as `look` has it, and grabs it.
QImage Shoot(QAbstractScrollArea* table, const Look& look) {
  table->resize(look.size);
  table->show();
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns an
  // image.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
  // The bar counts rows, so 9 puts row 9 at the top. Zero leaves the view alone, which keeps the
  // position that choosing the current cell led to.
  if (look.first_row > 0) table->verticalScrollBar()->setValue(look.first_row);
  if (look.focus) {
    table->activateWindow();
    table->setFocus();
  }
  // Activation, focus and layout arrive as events; grabbing before they are handled could catch a
  // table without its focus or final sizes.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QTest::qWait(10);
  return table->grab().toImage();
}

// Builds the reference. Each setting has its counterpart in ShootOwn, and a change to one builder
// needs the same change in the other, or the pictures differ for no fault of the table.
QImage ShootStock(const Look& look) {
  QTableWidget t(look.rows, 5);
  t.verticalHeader()->hide();
  t.setSelectionMode(QAbstractItemView::SingleSelection);
  t.setSelectionBehavior(QAbstractItemView::SelectItems);
  for (int c = 0; c < 5; ++c) t.setColumnWidth(c, look.widths[size_t(c)]);
  t.horizontalHeader()->setStretchLastSection(look.stretch_last);
  t.verticalHeader()->setDefaultSectionSize(20);
  if (look.stretch_columns) {
    // This sets the mode of all the columns, so the first must be put back to fixed afterwards; in
    // the other order it would stretch too.
    t.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  }
  if (look.stretch_rows) t.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  if (!look.stretch_last && !look.stretch_columns) {
    t.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  QStringList headers;
  for (const char* h : kHeaders) headers << QString::fromLatin1(h);
  t.setHorizontalHeaderLabels(headers);
  for (int r = 0; r < look.rows; ++r) {
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(CellText(r, c));
      item->setTextAlignment(Qt::AlignCenter);
      // The table widget takes ownership of the item.
      t.setItem(r, c, item);
    }
  }
  t.setPalette(TablePalette(t.palette()));
  if (look.cur_row >= 0) t.setCurrentCell(look.cur_row, look.cur_col);
  return Shoot(&t, look);
}

QImage ShootOwn(const Look& look) {
  // The row height of 20 matches the default section size of the stock table.
  BandTable t(look.widths, 20);
  t.SetRowCount(look.rows);
  t.SetStretchLastColumn(look.stretch_last);
  if (look.stretch_columns) {
    // Starts at 1 because the first column keeps its width, as in ShootStock.
    for (int c = 1; c < 5; ++c) t.SetColumnFit(c, BandTable::Fit::kStretch);
  }
  if (look.stretch_rows) t.SetRowFit(BandTable::Fit::kStretch);
  if (!look.stretch_last && !look.stretch_columns) {
    t.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  for (int c = 0; c < 5; ++c) t.SetHeaderText(c, QString::fromLatin1(kHeaders[c]));
  for (int r = 0; r < look.rows; ++r) {
    for (int c = 0; c < 5; ++c) t.SetText(r, c, CellText(r, c));
  }
  t.setPalette(TablePalette(t.palette()));
  if (look.cur_row >= 0) t.SetCurrentCell(look.cur_row, look.cur_col);
  return Shoot(&t, look);
}

TEST(BandTableTest, DrawsAsAStockTableWithTheSameSettingsDoes) {
  // These add up to 306 pixels, more than the 300 of the view that uses them, so the columns
  // overrun it with the scroll bars off. kWidths adds up to 255 and leaves room for the last
  // column to stretch.
  const std::vector<int> wide = {30, 62, 70, 84, 60};
  const Look looks[] = {
      {"beside a graph", 7, {320, 200}, false, true, false, kWidths, -1, -1, 0, false},
      {"under a graph, scrolled to the current cell",
       32,
       {640, 190},
       true,
       true,
       false,
       kWidths,
       12,
       2,
       0,
       false},
      {"under a graph, scrolled", 32, {640, 190}, true, true, false, kWidths, 12, 2, 9, false},
      {"rows stretched, focused", 10, {300, 320}, false, false, true, wide, 3, 1, 0, true},
      {"focused without a current cell",
       12,
       {320, 150},
       false,
       true,
       false,
       kWidths,
       -1,
       -1,
       0,
       true},
      {"one row", 1, {330, 80}, false, true, false, kWidths, 0, 3, 0, false},
      {"rows stretched in a short view",
       5,
       {320, 90},
       false,
       true,
       true,
       kWidths,
       -1,
       -1,
       0,
       false},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    const QImage stock = ShootStock(look);
    const QImage own = ShootOwn(look);
    // Fatal, since pictures of different sizes have no pixels to pair up; a mere difference in
    // pixels lets the remaining looks run.
    ASSERT_EQ(own.size(), stock.size());
    EXPECT_TRUE(testing_support::SamePixels(own, stock));
  }
}

TEST(BandTableTest, AnEmptyTableTakesKeysAndClicksAndChoosesNothing) {
  // No SetRowCount and no SetEditing: the table has columns but neither rows nor a way to make
  // editors.
  BandTable t(kWidths, 20);
  t.resize(300, 160);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  t.setFocus();
  for (Qt::Key k :
       {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_F2, Qt::Key_A}) {
    QTest::keyClick(&t, k);
  }
  // With rows present this point would lie in row 0, column 1: x = 40 is past the 30 pixels of the
  // first column, and y = 10 is inside a row of 20.
  QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, QPoint(40, 10));
  EXPECT_EQ(t.CurrentRow(), -1);
  EXPECT_EQ(t.OpenEditor(), nullptr);
  EXPECT_FALSE(t.verticalScrollBar()->isVisible());
}

// Sets up the table for the tests of keys, mouse, scrolling and accessibility. They rely on it
// being shown and focused, and on column 0 being the only one that takes no editor.
class BandTableInput : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = std::make_unique<BandTable>(kWidths, 20);
    table_->SetRowCount(32);
    for (int c = 0; c < 5; ++c) table_->SetHeaderText(c, QString::fromLatin1(kHeaders[c]));
    for (int r = 0; r < 32; ++r) {
      for (int c = 0; c < 5; ++c) table_->SetText(r, c, CellText(r, c));
    }
    table_->SetColumnEditable(0, false);
    table_->SetEditing(
        [](int, int, QWidget* parent) {
          auto* e = new QLineEdit(parent);
          e->setText(QStringLiteral("old"));
          // With the old text selected, a key typed into the new editor replaces it: typing 5
          // leaves "5" and not "old5".
          e->selectAll();
          return e;
        },
        [](QWidget* editor, QString* text) {
          *text = static_cast<QLineEdit*>(editor)->text();
          return true;
        },
        [this](int row, int col, const QString& text) {
          // Only records the entry and does not write it to the table, so the cells keep the texts
          // from CellText.
          entered_.push_back({row, col, text});
        });
    table_->resize(320, 200);
    table_->show();
    // A fatal failure in SetUp keeps the test body from running on a table that is not on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table_.get()));
    table_->activateWindow();
    table_->setFocus();
    QCoreApplication::processEvents();
  }
  // Null when no editor is open, which the tests use to check that one has closed.
  QLineEdit* Editor() const { return qobject_cast<QLineEdit*>(table_->OpenEditor()); }
  // In viewport coordinates, where the clicks are sent, and right only for the current scroll
  // position, so it is asked for anew at each click.
  QPoint CellCentre(int row, int col) const { return table_->VisualCellRect(row, col).center(); }

  struct Entry {
    int row, col;
    QString text;
  };
  std::unique_ptr<BandTable> table_;
  // In the order of entry; the tests use the size to count how many edits were entered.
  std::vector<Entry> entered_;
};

TEST_F(BandTableInput, KeysMoveTheCurrentCellAndOpenEditors) {
  QWidget* w = table_.get();
  // Focused from the keyboard, the first cell is current but not chosen.
  EXPECT_EQ(table_->CurrentRow(), 0);
  EXPECT_EQ(table_->CurrentColumn(), 0);
  EXPECT_FALSE(table_->DrawnCellChosen(0, 0));
  // From row 0, column 0, one step right and two down lead to row 2, column 1. Moving by key also
  // chooses the cell, which focus alone did not.
  QTest::keyClick(w, Qt::Key_Right);
  QTest::keyClick(w, Qt::Key_Down);
  QTest::keyClick(w, Qt::Key_Down);
  EXPECT_EQ(table_->CurrentRow(), 2);
  EXPECT_EQ(table_->CurrentColumn(), 1);
  EXPECT_TRUE(table_->DrawnCellChosen(2, 1));
  QTest::keyClick(w, Qt::Key_End);
  EXPECT_EQ(table_->CurrentColumn(), 4);
  QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(table_->CurrentRow(), 31);
  QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(table_->CurrentRow(), 0);
  EXPECT_EQ(table_->CurrentColumn(), 0);

  // Copy takes the current cell's text.
  QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), CellText(0, 0));
  // The C of the copy shortcut must not count as typing, which would open an editor or start a
  // search.
  EXPECT_EQ(Editor(), nullptr);

  // The number column takes no editor: typing there finds the row.
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(Editor(), nullptr);
  QTest::keyClicks(w, "12");
  // Rows are numbered from 1, so "12" stands in row 11. Both keys must count as one search, since
  // no text starting with "2" is in that row.
  EXPECT_EQ(table_->CurrentRow(), 11);

  // F2 edits; Escape leaves the cell as it was.
  table_->SetCurrentCell(3, 2);
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->hasFocus());
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(entered_.empty());
  EXPECT_TRUE(table_->hasFocus());

  // Typing edits, the key the editor's first; Return enters it on the next turn.
  QTest::keyClick(w, Qt::Key_5);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->text(), QStringLiteral("5"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !entered_.empty(); }, 1000));
  EXPECT_EQ(entered_.back().row, 3);
  EXPECT_EQ(entered_.back().col, 2);
  EXPECT_EQ(entered_.back().text, QStringLiteral("5"));
  EXPECT_EQ(Editor(), nullptr);

  // Tab in an editor enters it and edits the next cell.
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  QTest::keyClick(Editor(), Qt::Key_Tab);
  // The editor opened by F2 was not touched, yet its "old" counts as an entry: leaving by Tab
  // enters the text whether or not it changed.
  EXPECT_EQ(entered_.size(), 2u);
  EXPECT_EQ(table_->CurrentColumn(), 3);
  EXPECT_NE(Editor(), nullptr);
  // Moving on elsewhere enters what it holds too.
  table_->SetCurrentCell(5, 1);
  EXPECT_EQ(Editor(), nullptr);
  // Entered within the call, with no turn of the event loop as after Return. The entry belongs to
  // column 3, the cell being left, and not to column 1, where the table goes.
  ASSERT_EQ(entered_.size(), 3u);
  EXPECT_EQ(entered_.back().col, 3);
}

TEST_F(BandTableInput, ClicksChooseCellsAndEditTheChosenOne) {
  QWidget* vp = table_->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(2, 3));
  EXPECT_EQ(table_->CurrentRow(), 2);
  EXPECT_EQ(table_->CurrentColumn(), 3);
  EXPECT_EQ(Editor(), nullptr);
  // A click on the chosen cell (not so soon as to make a double click) edits it once no
  // double click can follow.
  QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(2, 3),
                    QApplication::doubleClickInterval() + 50);
  EXPECT_EQ(Editor(), nullptr);
  // The editor may open only after the double click interval has run out, so the wait allows for
  // that and a second more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() != nullptr; },
                              QApplication::doubleClickInterval() + 1000));
  // A click elsewhere takes the focus from the editor: what it holds is entered.
  Editor()->setText(QStringLiteral("7"));
  QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(4, 1));
  EXPECT_EQ(Editor(), nullptr);
  ASSERT_EQ(entered_.size(), 1u);
  EXPECT_EQ(entered_[0].text, QStringLiteral("7"));
  // The entry names row 2, where the editor was open, although the same click has already moved
  // the current cell to row 4.
  EXPECT_EQ(entered_[0].row, 2);
  EXPECT_EQ(table_->CurrentRow(), 4);
  // A double click edits at once (its first press and release chose the cell).
  QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(6, 2));
  QTest::mouseDClick(vp, Qt::LeftButton, {}, CellCentre(6, 2));
  // Checked without waiting, unlike after the single click on a chosen cell.
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(table_->CurrentRow(), 6);
}

TEST_F(BandTableInput, ScrollsARowAtATimeToKeepTheCurrentCellInSight) {
  QScrollBar* bar = table_->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const int rows_in_sight = bar->pageStep();
  ASSERT_GT(rows_in_sight, 2);
  EXPECT_EQ(bar->maximum(), 32 - rows_in_sight);
  table_->SetCurrentCell(20, 1);  // below: it becomes the last row fully in sight
  // With 7 rows in sight, for example, the value is 20 - 7 + 1 = 14: rows 14 to 20 show, and row
  // 20 is the last.
  EXPECT_EQ(bar->value(), 20 - rows_in_sight + 1);
  const QRect cell = table_->VisualCellRect(20, 1);
  EXPECT_LE(cell.bottom(), table_->viewport()->height());
  table_->SetCurrentCell(3, 1);  // above: at the top
  EXPECT_EQ(bar->value(), 3);
  // Positions count from the top of the viewport, below the header, so the first row in sight is
  // at 0.
  EXPECT_EQ(table_->RowViewportPosition(3), 0);
}

TEST_F(BandTableInput, AssistiveTechnologyReadsCellsChoosesThemAndEntersText) {
  // Qt keeps and owns the interface, so the test does not delete it.
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(table_.get());
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Table);
  QAccessibleTableInterface* t = acc->tableInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rowCount(), 32);
  EXPECT_EQ(t->columnCount(), 5);
  QAccessibleInterface* cell = t->cellAt(4, 3);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), CellText(4, 3));
  const auto headers = cell->tableCellInterface()->columnHeaderCells();
  ASSERT_EQ(headers.size(), 1);
  EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Freq"));
  EXPECT_TRUE(cell->state().editable);
  // Follows from SetColumnEditable(0, false) in SetUp; the column stays closed to assistive
  // technology as it does to F2.
  EXPECT_FALSE(t->cellAt(4, 0)->state().editable);
  // Pressing a cell chooses it; the table chooses cells, not rows.
  cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(table_->CurrentRow(), 4);
  EXPECT_EQ(table_->CurrentColumn(), 3);
  EXPECT_TRUE(cell->state().selected);
  EXPECT_EQ(t->selectedCellCount(), 1);
  EXPECT_FALSE(t->selectRow(2));
  // Text set on a cell is entered as its editor enters it; the number column takes none.
  cell->setText(QAccessible::Value, QStringLiteral("250"));
  t->cellAt(4, 0)->setText(QAccessible::Value, QStringLiteral("9"));
  // One entry after two calls: the text for column 3 went through the same callback as a typed
  // one, and the "9" for column 0 was dropped.
  ASSERT_EQ(entered_.size(), 1u);
  EXPECT_EQ(entered_[0].text, QStringLiteral("250"));
  EXPECT_EQ(entered_[0].col, 3);
}

}  // namespace
}  // namespace rb482
