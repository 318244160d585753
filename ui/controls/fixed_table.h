// SPDX-License-Identifier: GPL-3.0-or-later
// A table of a fixed number of rows and columns that draws itself: a header row, cells of
// plain text in columns of fixed widths, one current row chosen with the mouse or the keys.
// It looks as a stock table widget does in the same style (frame, header, grid, selection and
// focus drawn by the style the same way), without the item-view machinery such a widget
// builds and lays out: for a short list that never scrolls or edits, that machinery was most
// of the cost of showing a page. It is one tab stop; assistive technology sees a table of
// cells with column headers.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QStyle>
#include <vector>

#include "ui/controls/drawn_table.h"

class QStyle;
class QStyleOptionViewItem;

namespace rb482 {

class FixedTable : public QFrame, public DrawnTable {
  Q_OBJECT

 public:
  // The column widths include the grid line at each column's right.
  FixedTable(int rows, std::vector<int> column_widths, int row_height, QWidget* parent = nullptr);

  int RowCount() const { return rows_; }
  int ColumnCount() const { return int(widths_.size()); }

  void SetHeaderText(int col, const QString& text);
  QString HeaderText(int col) const;
  void SetText(int row, int col, const QString& text);
  QString Text(int row, int col) const;
  // A cell without a colour of its own is drawn in the palette's text colour.
  void SetForeground(int row, int col, const QColor& c);
  QColor Foreground(int row, int col) const;
  // Every cell of the column: Qt::AlignLeft | Qt::AlignVCenter unless set.
  void SetColumnAlignment(int col, Qt::Alignment a);

  // The column whose cell of the chosen row takes the focus frame and whose texts a typed
  // word is looked for in (0 unless set): the one that names the row.
  void SetKeyColumn(int col);
  int KeyColumn() const { return key_col_; }

  // -1 when no row is chosen. Setting it emits currentRowChanged unless signals are blocked.
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int row);

  // The cell's rectangle in the widget (the grid line excluded), or the header section's for
  // row -1.
  QRect CellRect(int row, int col) const;
  // The row under a point of the widget, -1 for the header, the frame or nothing.
  int RowAt(QPoint p) const;
  int HeaderHeight() const;

  // Exactly what the header and the rows take (the table's size policy is fixed): it follows
  // a change of font or style by itself.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // For assistive technology: a row is chosen as a whole, its key column's cell focused.
  int DrawnRowCount() const override { return RowCount(); }
  int DrawnColumnCount() const override { return ColumnCount(); }
  QString DrawnHeaderText(int col) const override { return HeaderText(col); }
  QString DrawnText(int row, int col) const override { return Text(row, col); }
  QRect DrawnCellRect(int row, int col) const override { return CellRect(row, col); }
  bool DrawnCellChosen(int row, int) const override { return row >= 0 && row == current_; }
  bool DrawnCellFocused(int row, int col) const override {
    return row >= 0 && row == current_ && col == key_col_ && hasFocus();
  }
  void ChooseDrawnCell(int row, int) override { SetCurrentRow(row); }
  bool ChooseDrawnRow(int row) override {
    SetCurrentRow(row);
    return true;
  }

 Q_SIGNALS:
  void currentRowChanged(int row);

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  struct Cell {
    QString text;
    QColor colour;  // invalid: the palette's
  };
  Cell& At(int row, int col) { return cells_[size_t(row * ColumnCount() + col)]; }
  const Cell& At(int row, int col) const { return cells_[size_t(row * ColumnCount() + col)]; }
  int ColumnLeft(int col) const;
  // CellRect where the cells are painted: from the corner under the header.
  QRect ViewCellRect(int row, int col) const;
  void SetCellOption(QStyleOptionViewItem& o, QStyle::State view_state,
                     const QPalette& view_palette, int row, int col) const;
  void PaintHeader(QPainter& p) const;
  void PaintCells(QPainter& p, const QRect& dirty);
  void NotifyCell(int row, int col, int event) const;
  void Search(const QString& typed);

  int rows_;
  std::vector<int> widths_;
  int row_h_;
  std::vector<QString> headers_;
  std::vector<Qt::Alignment> align_;
  std::vector<Cell> cells_;
  int current_ = -1;
  int key_col_ = 0;
  mutable int header_h_ = -1;  // worked out from the font on first use
  TableCellPainter cell_painter_;
  QString search_;  // what was typed to find a row, and when
  QElapsedTimer search_clock_;
};

}  // namespace rb482
