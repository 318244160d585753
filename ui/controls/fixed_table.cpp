// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/fixed_table.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/controls/control_accessibility.h"

namespace rb482 {

FixedTable::FixedTable(int rows, std::vector<int> column_widths, int row_height, QWidget* parent)
    : QFrame(parent),
      rows_(std::max(rows, 0)),
      widths_(std::move(column_widths)),
      row_h_(row_height),
      headers_(widths_.size()),
      align_(widths_.size(), Qt::AlignLeft | Qt::AlignVCenter),
      cells_(size_t(rows_) * widths_.size()) {
  InstallControlAccessibility();
  // The frame a scrolling table has, and its keyboard and background.
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FixedTable::SetHeaderText(int col, const QString& text) {
  if (col < 0 || col >= ColumnCount() || headers_[size_t(col)] == text) return;
  headers_[size_t(col)] = text;
  header_h_ = -1;
  updateGeometry();
  update();
  NotifyCell(-1, col, QAccessible::NameChanged);
}

QString FixedTable::HeaderText(int col) const {
  return col >= 0 && col < ColumnCount() ? headers_[size_t(col)] : QString();
}

void FixedTable::SetText(int row, int col, const QString& text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= ColumnCount()) return;
  Cell& c = At(row, col);
  if (c.text == text) return;
  c.text = text;
  update(CellRect(row, col));
  NotifyCell(row, col, QAccessible::NameChanged);
}

QString FixedTable::Text(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= ColumnCount()) return QString();
  return At(row, col).text;
}

void FixedTable::SetForeground(int row, int col, const QColor& colour) {
  if (row < 0 || row >= rows_ || col < 0 || col >= ColumnCount()) return;
  Cell& c = At(row, col);
  if (c.colour == colour) return;
  c.colour = colour;
  update(CellRect(row, col));
}

QColor FixedTable::Foreground(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= ColumnCount()) return QColor();
  const QColor& c = At(row, col).colour;
  return c.isValid() ? c : palette().color(QPalette::Text);
}

void FixedTable::SetColumnAlignment(int col, Qt::Alignment a) {
  if (col < 0 || col >= ColumnCount()) return;
  align_[size_t(col)] = a;
  update();
}

void FixedTable::SetKeyColumn(int col) {
  if (col < 0 || col >= ColumnCount() || col == key_col_) return;
  key_col_ = col;
  update();
}

void FixedTable::SetCurrentRow(int row) {
  if (row < -1 || row >= rows_) row = -1;
  if (row == current_) return;
  current_ = row;
  // The chosen row and the header, whose sections are drawn bold while a row is chosen.
  update();
  if (row >= 0 && QAccessible::isActive()) {
    NotifyCell(row, key_col_, QAccessible::SelectionAdd);
    if (hasFocus()) NotifyCell(row, key_col_, QAccessible::Focus);
  }
  Q_EMIT currentRowChanged(row);
}

int FixedTable::HeaderHeight() const {
  if (header_h_ < 0) header_h_ = TableHeaderHeight(this, headers_);
  return header_h_;
}

int FixedTable::ColumnLeft(int col) const {
  int x = frameWidth();
  for (int c = 0; c < col; ++c) x += widths_[size_t(c)];
  return x;
}

QRect FixedTable::CellRect(int row, int col) const {
  if (col < 0 || col >= ColumnCount() || row < -1 || row >= rows_) return QRect();
  const int x = ColumnLeft(col);
  const int w = widths_[size_t(col)];
  if (row < 0) return QRect(x, frameWidth(), w, HeaderHeight());
  const int y = frameWidth() + HeaderHeight() + row * row_h_;
  return QRect(x, y, w - 1, row_h_ - 1);
}

QRect FixedTable::ViewCellRect(int row, int col) const {
  return CellRect(row, col).translated(-frameWidth(), -frameWidth() - HeaderHeight());
}

int FixedTable::RowAt(QPoint p) const {
  const int fw = frameWidth();
  const int top = fw + HeaderHeight();
  if (p.y() < top || p.x() < fw || p.x() >= ColumnLeft(ColumnCount())) return -1;
  const int row = (p.y() - top) / row_h_;
  return row < rows_ ? row : -1;
}

QSize FixedTable::sizeHint() const {
  const int fw = frameWidth();
  return QSize(ColumnLeft(ColumnCount()) + fw, 2 * fw + HeaderHeight() + rows_ * row_h_);
}

void FixedTable::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  const QRect inside = contentsRect();
  // The header on the button colour, the cells on the base, as a table's two views fill.
  const QRect header(inside.left(), inside.top(), inside.width(), HeaderHeight());
  p.fillRect(ev->rect() & header, palette().brush(QPalette::Button));
  p.fillRect(ev->rect() & inside.adjusted(0, HeaderHeight(), 0, 0),
             palette().brush(QPalette::Base));
  {
    p.save();
    p.setClipRect(inside);
    PaintHeader(p);
    p.restore();
  }
  {
    p.save();
    const int top = frameWidth() + HeaderHeight();
    const QRect view(inside.left(), top, inside.width(), inside.bottom() + 1 - top);
    p.setClipRect(view);
    p.translate(view.topLeft());
    PaintCells(p, ev->rect().translated(-view.topLeft()) & QRect(QPoint(0, 0), view.size()));
    p.restore();
  }
  drawFrame(&p);
}

void FixedTable::PaintHeader(QPainter& p) const {
  const int n = ColumnCount();
  for (int c = 0; c < n; ++c) {
    QStyleOptionHeaderV2 opt;
    InitTableHeaderOption(opt, this, c, n, headers_[size_t(c)]);
    if (window()->isActiveWindow()) opt.state |= QStyle::State_Active;
    // Every column holds a cell of the chosen row: each section is highlighted (bold).
    if (current_ >= 0) opt.state |= QStyle::State_On;
    // The header's own painter starts at its corner, and so does a patterned section's pattern.
    p.save();
    p.translate(frameWidth(), frameWidth());
    p.setBrushOrigin(frameWidth(), frameWidth());
    opt.rect = CellRect(-1, c).translated(-frameWidth(), -frameWidth());
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    p.restore();
  }
}

// A cell's part of its option: its state (its row chosen, focused), text, alignment, colour
// and place.
void FixedTable::SetCellOption(QStyleOptionViewItem& o, QStyle::State view_state,
                               const QPalette& view_palette, int row, int col) const {
  o.state = view_state;
  if (row == current_) o.state |= QStyle::State_Selected;
  if (row == current_ && col == key_col_ && hasFocus()) o.state |= QStyle::State_HasFocus;
  const Cell& c = At(row, col);
  o.displayAlignment = align_[size_t(col)];
  o.palette = view_palette;  // shared, not copied, unless the cell has a colour of its own
  if (c.colour.isValid()) o.palette.setBrush(QPalette::Text, c.colour);
  o.text = c.text;
  o.features = c.text.isNull() ? QStyleOptionViewItem::None : QStyleOptionViewItem::HasDisplay;
  o.rect = ViewCellRect(row, col);
}

void FixedTable::PaintCells(QPainter& p, const QRect& dirty) {
  const int n = ColumnCount();
  // One option for the view, each cell setting its own part.
  QStyleOptionViewItem o;
  InitTableCellOption(o, this);
  const QStyle::State view_state = o.state;
  const QPalette view_palette = o.palette;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < n; ++c) {
      if (!ViewCellRect(r, c).adjusted(0, 0, 1, 1).intersects(dirty)) continue;
      SetCellOption(o, view_state, view_palette, r, c);
      cell_painter_.Draw(p, o, this);
    }
  }
  // The grid: a line under each row and at the right of each column, as far as they reach.
  const QStyleOptionViewItem none = [&] {
    QStyleOptionViewItem o;
    o.initFrom(this);
    return o;
  }();
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &none, this)));
  const int right = std::min(dirty.right(), ColumnLeft(n) - frameWidth() - 1);
  const int bottom = std::min(dirty.bottom(), rows_ * row_h_ - 1);
  if (right < dirty.left() || bottom < dirty.top()) return;
  p.setPen(QPen(grid, 1, Qt::SolidLine));
  for (int r = 0; r < rows_; ++r) {
    const int y = r * row_h_ + row_h_ - 1;
    p.drawLine(dirty.left(), y, right, y);
  }
  int x = 0;
  for (int c = 0; c < n; ++c) {
    x += widths_[size_t(c)];
    p.drawLine(x - 1, dirty.top(), x - 1, bottom);
  }
}

void FixedTable::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton) {
    const int row = RowAt(ev->position().toPoint());
    if (row >= 0) SetCurrentRow(row);
  }
  QFrame::mousePressEvent(ev);
}

void FixedTable::keyPressEvent(QKeyEvent* ev) {
  int row = current_;
  switch (ev->key()) {
    case Qt::Key_Up:
      row = current_ < 0 ? 0 : std::max(current_ - 1, 0);
      break;
    case Qt::Key_Down:
      row = current_ < 0 ? 0 : std::min(current_ + 1, rows_ - 1);
      break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
      row = 0;
      break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
      row = rows_ - 1;
      break;
    default: {
      const QString typed = ev->text();
      const bool plain = !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
      if (plain && !typed.isEmpty() && typed.at(0).isPrint() && typed.at(0) != u' ') {
        Search(typed);
        ev->accept();
        return;
      }
      QFrame::keyPressEvent(ev);
      return;
    }
  }
  if (rows_ > 0) SetCurrentRow(row);
  ev->accept();
}

// Typing the start of a row's name chooses it, as in a stock list: keys typed in quick
// succession make one word; the same letter twice goes on to the next row with it.
void FixedTable::Search(const QString& typed) {
  if (rows_ == 0) return;
  bool skip_current = false;
  if (search_.isEmpty() || !search_clock_.isValid() ||
      search_clock_.elapsed() > QApplication::keyboardInputInterval()) {
    search_ = typed;
    skip_current = current_ >= 0;
  } else {
    search_ += typed;
  }
  search_clock_.start();
  QString key = search_;
  if (search_.size() == 2 && search_.at(0) == search_.at(1)) {
    key = search_.left(1);
    skip_current = true;
  }
  const int col = key_col_;
  const int start = current_ < 0 ? 0 : current_ + (skip_current ? 1 : 0);
  for (int i = 0; i < rows_; ++i) {
    const int r = (start + i) % rows_;
    if (Text(r, col).startsWith(key, Qt::CaseInsensitive)) {
      SetCurrentRow(r);
      return;
    }
  }
}

void FixedTable::focusInEvent(QFocusEvent* ev) {
  // Focused, the chosen row is drawn active and its cell with the focus frame; a screen
  // reader is told which cell has the focus, as an item view tells it.
  update();
  QFrame::focusInEvent(ev);
  if (current_ >= 0) NotifyCell(current_, key_col_, QAccessible::Focus);
}

void FixedTable::focusOutEvent(QFocusEvent* ev) {
  update();
  QFrame::focusOutEvent(ev);
}

void FixedTable::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::FontChange || ev->type() == QEvent::StyleChange) {
    header_h_ = -1;
    updateGeometry();
  }
  QFrame::changeEvent(ev);
}

QAccessibleInterface* MakeFixedTableAccessible(QObject* object) {
  auto* t = qobject_cast<FixedTable*>(object);
  return t ? MakeDrawnTableAccessible(t, t) : nullptr;
}

void FixedTable::NotifyCell(int row, int col, int event) const {
  NotifyDrawnCell(const_cast<FixedTable*>(this), *this, row, col, event);
}

}  // namespace rb482
