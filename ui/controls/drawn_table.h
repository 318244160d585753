// SPDX-License-Identifier: GPL-3.0-or-later
// What a table that draws itself tells assistive technology: its cells, their headers, which
// are chosen and which has the focus, and how to choose one. The effect list and the band
// table each answer these questions for themselves; one accessible interface serves both.
#pragma once

#include <QAccessibleInterface>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <optional>
#include <vector>

class QPainter;
class QStyle;
class QStyleOptionHeaderV2;
class QStyleOptionViewItem;
class QWidget;

namespace rb482 {

class DrawnTable {
 public:
  virtual ~DrawnTable() = default;

  virtual int DrawnRowCount() const = 0;
  virtual int DrawnColumnCount() const = 0;
  virtual QString DrawnHeaderText(int col) const = 0;
  virtual QString DrawnText(int row, int col) const = 0;
  // The cell's rectangle in the widget, or its column header's for row -1; empty when the
  // cell is out of sight.
  virtual QRect DrawnCellRect(int row, int col) const = 0;
  virtual bool DrawnCellChosen(int row, int col) const = 0;
  virtual bool DrawnCellFocused(int row, int col) const = 0;
  // Choosing a cell as a click on it does.
  virtual void ChooseDrawnCell(int row, int col) = 0;
  // Choosing a whole row, where the table chooses rows; false where it chooses cells.
  virtual bool ChooseDrawnRow(int) { return false; }
  // A text entered in a cell as an in-place editor would enter it; false where the cell takes
  // no text.
  virtual bool CellTakesText(int, int) const { return false; }
  virtual bool EnterDrawnText(int, int, const QString&) { return false; }
};

// Where the style draws a cell's one line of plain text of `size` (its top left), or nothing
// when the line does not fit and the style would elide it. A cell drawn from a laid-out text
// at that point looks as the style draws it.
std::optional<QPointF> PlainCellTextAt(const QStyleOptionViewItem& o, QSizeF size,
                                       const QStyle& style, const QWidget* widget);

// Draws a cell of a self-drawn table: a plain one (enabled, neither chosen nor focused) as its
// text on the base, from a text laid out once per text and font, so that a repaint lays out
// nothing and the cells showing the same text share it; any other as the style draws a cell
// of a table (the row's panel, then the item).
class TableCellPainter {
 public:
  void Draw(QPainter& p, const QStyleOptionViewItem& o, const QWidget* view);

 private:
  static constexpr int kMaxTexts = 512;
  QFont font_;
  QHash<QString, QStaticText> texts_;
};

// A header section's option as a stock horizontal header sets it up: `section` of `count`,
// its text centred. The caller adds what the chosen cells make of it (on, sunken, the
// neighbours' selection) and the rectangle.
void InitTableHeaderOption(QStyleOptionHeaderV2& opt, const QWidget* header, int section, int count,
                           const QString& text);
// The height a stock header takes for these texts: each measured in the bold font a chosen
// cell gives its section, the tallest for all.
int TableHeaderHeight(const QWidget* header, const std::vector<QString>& texts);

// The option a table view starts each cell's from: the view's state, less "active" when it
// lacks the focus, its font, locale and decoration sizes, a selection over the whole cell.
void InitTableCellOption(QStyleOptionViewItem& o, const QWidget* view);

// The interface of `widget`, which is also `table`.
QAccessibleInterface* MakeDrawnTableAccessible(QWidget* widget, DrawnTable* table);

// Tells assistive technology of `event` (a QAccessible::Event) at a cell, or at a column
// header for row -1.
void NotifyDrawnCell(QWidget* widget, const DrawnTable& table, int row, int col, int event);

}  // namespace rb482
