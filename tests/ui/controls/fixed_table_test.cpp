// SPDX-License-Identifier: GPL-3.0-or-later
// The self-drawn table looks as a stock table widget set up the same way looks, pixel for
// pixel, in each style and state the editor shows it in; it is chosen with the mouse, the
// keys and assistive technology alike, and is one tab stop.
#include "ui/controls/fixed_table.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "support/same_pixels.h"

namespace rb482 {
namespace {

constexpr int kRows = 9;
const std::vector<int> kWidths = {50, 130, 80};
constexpr int kRowH = 20;

struct Content {
  QStringList headers;
  QStringList names;
};

const Content kEnglish{
    {"", "Parameter name", "Value"},
    {"Reverb Level", "Reverb Predelay", "Reverb Time", "Echo Level", "Echo Predelay", "Echo Time",
     "Echo Start Vol", "Echo Vol Decay", "Shift Frequency"}};
const Content kChinese{
    {"", QString::fromUtf8("参数名"), QString::fromUtf8("参数值")},
    {QString::fromUtf8("混响电平"), QString::fromUtf8("混响预延时"), QString::fromUtf8("混响时间"),
     QString::fromUtf8("回声电平"), QString::fromUtf8("回声预延时"), QString::fromUtf8("回声时间"),
     QString::fromUtf8("回声起始音量"), QString::fromUtf8("回声衰减比例"),
     QString::fromUtf8("移频频率")}};

QPalette DarkPalette(QPalette pal) {
  pal.setColor(QPalette::Base, QColor(20, 20, 20));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    pal.setColor(g, QPalette::Highlight, QColor(70, 70, 90));
  return pal;
}

QString Value(int r) { return QStringLiteral("%1ms").arg(r * 37 % 300); }
QColor Colour(int c) { return c == 0 ? QColor(160, 160, 160) : QColor(0, 200, 255); }

// The stock widget, set up as the effect list was before it drew itself.
QTableWidget* MakeStock(const Content& text, QWidget* parent) {
  auto* t = new QTableWidget(kRows, 3, parent);
  t->verticalHeader()->hide();
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The rows the page asks for in every style (the plain style's smallest header section is
  // taller, and the stock table cut its last row off there).
  t->verticalHeader()->setMinimumSectionSize(kRowH);
  t->verticalHeader()->setDefaultSectionSize(kRowH);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < 3; ++c) t->setColumnWidth(c, kWidths[size_t(c)]);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setPalette(DarkPalette(t->palette()));
  for (int c = 0; c < 3; ++c) t->setHorizontalHeaderItem(c, new QTableWidgetItem(text.headers[c]));
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setTextAlignment(c == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      item->setText(c == 0 ? QString::number(r + 1) : c == 1 ? text.names[r] : Value(r));
      item->setForeground(Colour(c));
      t->setItem(r, c, item);
    }
  }
  t->setFixedSize(kWidths[0] + kWidths[1] + kWidths[2] + 2 * t->frameWidth(),
                  t->horizontalHeader()->sizeHint().height() + kRows * kRowH + 2 * t->frameWidth());
  return t;
}

FixedTable* MakeOurs(const Content& text, QWidget* parent) {
  auto* t = new FixedTable(kRows, kWidths, kRowH, parent);
  t->SetKeyColumn(1);  // the stock table's current cell is in the names' column
  t->setPalette(DarkPalette(t->palette()));
  t->SetColumnAlignment(0, Qt::AlignCenter);
  t->SetColumnAlignment(2, Qt::AlignCenter);
  for (int c = 0; c < 3; ++c) t->SetHeaderText(c, text.headers[c]);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 3; ++c) {
      t->SetText(r, c, c == 0 ? QString::number(r + 1) : c == 1 ? text.names[r] : Value(r));
      t->SetForeground(r, c, Colour(c));
    }
  }
  t->setFixedSize(t->sizeHint());
  return t;
}

struct Rig {
  // The style is the application's, as in the editor: a stock table's header takes it from
  // there, not from the table.
  explicit Rig(const Content& text, const char* style_name)
      : old_style(QApplication::style()->name()) {
    QApplication::setStyle(QString::fromLatin1(style_name));
    auto* row = new QHBoxLayout(&window);
    before = new QLineEdit(&window);
    stock = MakeStock(text, &window);
    ours = MakeOurs(text, &window);
    after = new QLineEdit(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{before, stock, ours, after})
      row->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // A picture of each with the same row chosen and the focus in it or elsewhere.
  void Choose(int row, bool focused) {
    if (row < 0) {
      stock->clearSelection();
      stock->setCurrentCell(-1, -1);
    } else {
      stock->setCurrentCell(row, 1);
    }
    ours->SetCurrentRow(row);
    focused_ = focused;
  }
  QImage Picture(QWidget* w) {
    if (focused_) {
      w->setFocus(Qt::OtherFocusReason);
    } else {
      before->setFocus(Qt::OtherFocusReason);
    }
    QApplication::processEvents();
    return w->grab().toImage();
  }

  ~Rig() { QApplication::setStyle(old_style); }

  QString old_style;
  QWidget window;
  QLineEdit* before;
  QTableWidget* stock;
  FixedTable* ours;
  QLineEdit* after;
  bool focused_ = false;
};

TEST(FixedTable, LooksAsTheStockTableInEveryStateAndStyle) {
  for (const char* style : {"Fusion", "Windows"}) {
    for (const Content* text : {&kEnglish, &kChinese}) {
      Rig rig(*text, style);
      EXPECT_EQ(rig.ours->size(), rig.stock->size()) << style;
      const struct {
        const char* name;
        int row;
        bool focused;
        bool enabled;
      } states[] = {
          {"nothing chosen", -1, false, true}, {"first row", 0, false, true},
          {"a row, focused", 4, true, true},   {"last row, focused", 8, true, true},
          {"disabled", 2, false, false},
      };
      for (const auto& s : states) {
        SCOPED_TRACE(std::string(style) + ", " + s.name + ", " + text->headers[1].toStdString());
        rig.stock->setEnabled(s.enabled);
        rig.ours->setEnabled(s.enabled);
        rig.Choose(s.row, s.focused);
        const QImage want = rig.Picture(rig.stock);
        const QImage got = rig.Picture(rig.ours);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(testing_support::SamePixels(got, want));
      }
    }
  }
}

TEST(FixedTable, EveryRowStaysInSightWhenTheStyleOrTheHeaderChanges) {
  Rig rig(kEnglish, "Fusion");
  FixedTable* t = rig.ours;
  t->setMinimumSize(0, 0);  // as a page lays it out: by its fixed size policy alone
  t->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  for (const char* style : {"Windows", "Fusion"}) {
    QApplication::setStyle(QString::fromLatin1(style));
    QApplication::processEvents();
    rig.window.adjustSize();
    QApplication::processEvents();
    SCOPED_TRACE(style);
    EXPECT_EQ(t->size(), t->sizeHint());
    EXPECT_EQ(t->CellRect(kRows - 1, 2).bottom() + 1 + 1 + t->frameWidth(), t->height());
  }
  // Chinese headers are drawn with a taller font than the Latin ones: the table grows, and
  // its last row keeps its grid line.
  const int latin = t->height();
  for (int c = 0; c < 3; ++c) t->SetHeaderText(c, kChinese.headers[c]);
  QApplication::processEvents();
  rig.window.adjustSize();
  QApplication::processEvents();
  EXPECT_GT(t->height(), latin);
  EXPECT_EQ(t->CellRect(kRows - 1, 2).bottom() + 1 + 1 + t->frameWidth(), t->height());
}

TEST(FixedTable, MouseKeysAndTabMoveAsInAList) {
  Rig rig(kEnglish, "Fusion");
  FixedTable* t = rig.ours;
  QSignalSpy rows(t, &FixedTable::currentRowChanged);
  QTest::mouseClick(t, Qt::LeftButton, {}, t->CellRect(3, 2).center());
  EXPECT_EQ(t->CurrentRow(), 3);
  // A click on the header or the frame chooses nothing.
  QTest::mouseClick(t, Qt::LeftButton, {}, t->CellRect(-1, 1).center());
  QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(t->CurrentRow(), 3);
  t->setFocus();
  const struct {
    Qt::Key key;
    int want;
  } keys[] = {
      {Qt::Key_Down, 4}, {Qt::Key_Up, 3}, {Qt::Key_End, kRows - 1},     {Qt::Key_Down, kRows - 1},
      {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_PageDown, kRows - 1}};
  for (const auto& k : keys) {
    QTest::keyClick(t, k.key);
    EXPECT_EQ(t->CurrentRow(), k.want) << k.key;
  }
  // Each change once, and none for a key that changes nothing.
  EXPECT_EQ(rows.count(), 6);
  EXPECT_EQ(rows.last().at(0).toInt(), kRows - 1);
  // Tab leaves the table for the next control, not the next cell.
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_TRUE(rig.after->hasFocus());
  // Set from the program with signals blocked, nothing is told.
  {
    const QSignalBlocker block(t);
    t->SetCurrentRow(2);
  }
  EXPECT_EQ(rows.count(), 6);
  EXPECT_EQ(t->CurrentRow(), 2);
}

TEST(FixedTable, TypingTheStartOfANameChoosesItsRow) {
  Rig rig(kEnglish, "Fusion");
  FixedTable* t = rig.ours;
  t->SetCurrentRow(0);
  t->setFocus();
  const int interval = QApplication::keyboardInputInterval();
  const struct {
    int interval;  // 1: the key starts a new search (typed after a pause)
    char key;
    int want;
  } keys[] = {
      {1, 'e', 3},      // the next row from the current one: "Echo Level"
      {10000, 'c', 3},  // "ec": still "Echo Level"
      {1, 's', 8},      // a new word: "Shift Frequency"
      {1, 'e', 3},      // from the last row round to the first "E"
      {10000, 'e', 4},  // the same letter again: the next row with it
      {10000, 'x', 4},  // "eex": nothing, the row stays
      {1, 'R', 0},      // either case: "Reverb Level"
  };
  for (const auto& k : keys) {
    QApplication::setKeyboardInputInterval(k.interval);
    if (k.interval == 1) QTest::qWait(3);
    QTest::keyClick(t, k.key);
    EXPECT_EQ(t->CurrentRow(), k.want) << k.key;
  }
  QTest::keyClick(t, Qt::Key_Space);  // not a search
  EXPECT_EQ(t->CurrentRow(), 0);
  QApplication::setKeyboardInputInterval(interval);
}

TEST(FixedTable, IsATableOfNamedCellsToAssistiveTechnology) {
  Rig rig(kEnglish, "Fusion");
  FixedTable* t = rig.ours;
  t->setAccessibleName(QStringLiteral("Effect parameters"));
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(t);
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Table);
  EXPECT_EQ(acc->text(QAccessible::Name), QStringLiteral("Effect parameters"));
  QAccessibleTableInterface* table = acc->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), kRows);
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->columnDescription(1), QStringLiteral("Parameter name"));
  EXPECT_EQ(acc->childCount(), (kRows + 1) * 3);

  QAccessibleInterface* cell = table->cellAt(5, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Echo Time"));
  EXPECT_EQ(cell->parent(), acc);
  EXPECT_EQ(acc->child(acc->indexOfChild(cell)), cell);
  EXPECT_EQ(acc->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
  QAccessibleTableCellInterface* ci = cell->tableCellInterface();
  ASSERT_NE(ci, nullptr);
  EXPECT_EQ(ci->rowIndex(), 5);
  EXPECT_EQ(ci->columnIndex(), 1);
  ASSERT_EQ(ci->columnHeaderCells().size(), 1);
  EXPECT_EQ(ci->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Parameter name"));
  EXPECT_EQ(ci->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);

  // Its action chooses the row, as a click does; so does selecting the row.
  QSignalSpy rows(t, &FixedTable::currentRowChanged);
  ASSERT_NE(cell->actionInterface(), nullptr);
  cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(t->CurrentRow(), 5);
  EXPECT_TRUE(cell->state().selected);
  EXPECT_TRUE(ci->isSelected());
  EXPECT_TRUE(table->selectRow(7));
  EXPECT_EQ(t->CurrentRow(), 7);
  EXPECT_EQ(table->selectedRows(), QList<int>{7});
  EXPECT_EQ(rows.count(), 2);
  // What a cell says follows what it shows.
  t->SetText(7, 2, QStringLiteral("99%"));
  EXPECT_EQ(table->cellAt(7, 2)->text(QAccessible::Name), QStringLiteral("99%"));
  // Disabled, it cannot be chosen.
  t->setEnabled(false);
  EXPECT_FALSE(table->selectRow(1));
  EXPECT_TRUE(table->cellAt(1, 1)->state().disabled);
  EXPECT_EQ(t->CurrentRow(), 7);
}

}  // namespace
}  // namespace rb482
