// SPDX-License-Identifier: GPL-3.0-or-later
// The band table's view: a header row and rows of plain text cells that scroll a row at a
// time, drawn by itself but looking and behaving as a stock table widget does in the same
// style (frame, header, grid, selection, focus frame and scroll bars drawn by the style the
// same way; the same sizes for stretched and fixed columns and rows; one current cell chosen
// with the mouse or the keys; in-place editors opened by a double click, a click on the
// current cell, F2 or typing). A stock table builds an item model, two header views, a
// selection model and a delegate, which was most of the cost of showing a page with one.
// It is one tab stop; assistive technology sees a table of cells with column headers.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <functional>
#include <vector>

#include "ui/controls/drawn_table.h"

class QStyleOptionViewItem;

namespace rb482 {

class BandTable : public QAbstractScrollArea, public DrawnTable {
  Q_OBJECT

 public:
  // How a column or the rows take their size: their own, or a share of the room the view
  // leaves (never less than the header's smallest section).
  enum class Fit { kFixed, kStretch };
  // The in-place editor of a cell (its parent the view), filled with what the cell shows;
  // nullptr: the cell is not edited in place.
  using MakeEditorFn = std::function<QWidget*(int row, int col, QWidget* parent)>;
  // What an editor holds when it closes; false: nothing was chosen, nothing is entered.
  using ReadEditorFn = std::function<bool(QWidget* editor, QString* text)>;
  // A text entered in a cell (by an editor or by assistive technology).
  using EnterFn = std::function<void(int row, int col, const QString& text)>;

  // The column widths include the grid line at each column's right; so does the row height.
  BandTable(std::vector<int> column_widths, int row_height, QWidget* parent = nullptr);
  ~BandTable() override;

  int RowCount() const { return rows_; }
  void SetRowCount(int rows);
  int ColumnCount() const { return int(base_widths_.size()); }

  void SetHeaderText(int col, const QString& text);
  QString HeaderText(int col) const;
  void SetText(int row, int col, const QString& text);
  QString Text(int row, int col) const;

  // Sizes, as a stock table's headers work them out.
  void SetColumnWidth(int col, int width);
  int ColumnWidth(int col) const;  // as laid out
  void SetColumnFit(int col, Fit fit);
  // The last column takes what the others leave (on unless turned off).
  void SetStretchLastColumn(bool on);
  void SetRowFit(Fit fit);
  Fit RowFit() const { return row_fit_; }
  int DefaultRowHeight() const { return row_h_; }
  int RowHeight(int row) const;
  // The row's top in the viewport (scrolled rows above it count negative).
  int RowViewportPosition(int row) const;
  int HeaderHeight() const;

  // -1, -1: no cell is current. Setting it emits currentCellChanged unless signals are blocked,
  // closes an open editor with what it holds and scrolls the cell into sight.
  int CurrentRow() const { return cur_row_; }
  int CurrentColumn() const { return cur_col_; }
  void SetCurrentCell(int row, int col);

  // The cell's rectangle in the viewport (the grid line excluded).
  QRect VisualCellRect(int row, int col) const;
  // The cell under a point of the viewport: false for none.
  bool CellAt(QPoint p, int* row, int* col) const;

  void SetEditing(MakeEditorFn make, ReadEditorFn read, EnterFn enter);
  // Every column's cells are edited in place unless turned off.
  void SetColumnEditable(int col, bool on);
  // Opens the cell's editor (and makes the cell current); false when it takes no editor.
  bool EditCell(int row, int col);
  QWidget* OpenEditor() const { return editor_; }

  // DrawnTable: what assistive technology sees. Cells are chosen one at a time.
  int DrawnRowCount() const override { return rows_; }
  int DrawnColumnCount() const override { return ColumnCount(); }
  QString DrawnHeaderText(int col) const override { return HeaderText(col); }
  QString DrawnText(int row, int col) const override { return Text(row, col); }
  QRect DrawnCellRect(int row, int col) const override;
  bool DrawnCellChosen(int row, int col) const override {
    return cur_selected_ && row >= 0 && row == cur_row_ && col == cur_col_;
  }
  bool DrawnCellFocused(int row, int col) const override;
  void ChooseDrawnCell(int row, int col) override { SetCurrentCell(row, col); }
  bool CellTakesText(int row, int col) const override;
  bool EnterDrawnText(int row, int col, const QString& text) override;

 Q_SIGNALS:
  void currentCellChanged(int row, int col);

 protected:
  bool event(QEvent* ev) override;
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void mouseDoubleClickEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  void timerEvent(QTimerEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;
  bool focusNextPrevChild(bool next) override;

 private:
  class Header;
  struct Cell {
    QString text;
  };
  Cell& At(int row, int col) { return cells_[size_t(row * ColumnCount() + col)]; }
  const Cell& At(int row, int col) const { return cells_[size_t(row * ColumnCount() + col)]; }
  bool Valid(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < ColumnCount();
  }
  int ColumnViewportPosition(int col) const;
  int FirstRow() const;     // the row at the top of the view
  int FirstColumn() const;  // and the column at its left
  int MinimumSectionSize(Qt::Orientation o) const;
  // Section sizes and scroll bars from the view's size, as the stock headers and view set
  // them; the viewport's margin above the cells is the header's height.
  void Relayout();
  void RequestLayout();
  void EnsureLayout() const;
  void UpdateScrollBars();
  void ScrollTo(int row);
  void InitCellOption(QStyleOptionViewItem& o, int row, int col) const;
  void SetCellOption(QStyleOptionViewItem& o, QStyle::State view_state, int row, int col) const;
  // The cells and the grid in one rectangle of the viewport; `drawn` marks the cells drawn.
  void PaintCells(QPainter& p, QRect dirty, std::vector<bool>& drawn);
  void UpdateCell(int row, int col);
  void NotifyCell(int row, int col, int event) const;
  void Search(const QString& typed);
  // Closes the open editor; with `commit`, what it holds is entered first.
  void CloseEditor(bool commit);
  void PlaceEditor();

  int rows_ = 0;
  int row_h_;
  std::vector<int> base_widths_;  // as set
  std::vector<Fit> col_fit_;
  std::vector<int> widths_;   // as laid out
  std::vector<int> heights_;  // as laid out
  bool stretch_last_ = true;
  int last_size_ = 0;  // the least the last column stretches to
  Fit row_fit_ = Fit::kFixed;
  std::vector<QString> headers_;
  std::vector<Cell> cells_;
  int cur_row_ = -1;
  int cur_col_ = -1;
  bool cur_selected_ = false;  // the current cell is chosen (focus alone makes one current)
  mutable int header_h_ = -1;  // worked out from the font on first use
  TableCellPainter cell_painter_;
  Header* header_ = nullptr;
  bool laying_out_ = false;
  bool layout_dirty_ = false;
  bool scroll_on_show_ = false;

  MakeEditorFn make_editor_;
  ReadEditorFn read_editor_;
  EnterFn enter_;
  QPointer<QWidget> editor_;
  int edit_row_ = -1;
  int edit_col_ = -1;
  std::vector<bool> editable_;
  int pressed_row_ = -1;
  int pressed_col_ = -1;
  bool pressed_current_ = false;  // the press was on the cell that was current already
  bool press_closed_editor_ = false;
  int closed_row_ = -1;  // the cell whose editor lost the focus last, and when
  int closed_col_ = -1;
  QElapsedTimer closed_clock_;
  QBasicTimer delayed_edit_;  // a click on the current cell edits it unless a double click follows

  QString search_;  // what was typed to find a row, and when
  QElapsedTimer search_clock_;
};

}  // namespace rb482
