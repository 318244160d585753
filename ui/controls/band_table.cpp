// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/band_table.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>
#include <algorithm>
#include <numeric>

#include "ui/controls/control_accessibility.h"

namespace rb482 {

namespace {

// Section sizes along one header, as a stock header stretches them: fixed sections keep their
// size (bounded below by the smallest section when anything stretches), stretched ones share
// what is left, the first ones a pixel more each until the remainder is used up. With no
// room left the stretched sections keep the size they were given.
std::vector<int> LayOutSections(const std::vector<int>& sizes,
                                const std::vector<BandTable::Fit>& fits, bool stretch_last,
                                int last_size, int length, int minimum) {
  const size_t n = sizes.size();
  std::vector<int> out(sizes);
  if (n == 0) return out;
  auto stretched = [&](size_t i) {
    return fits[i] == BandTable::Fit::kStretch || (stretch_last && i == n - 1);
  };
  bool any = stretch_last;
  for (size_t i = 0; i < n; ++i) any = any || fits[i] == BandTable::Fit::kStretch;
  if (!any) return out;
  int room = length;
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (stretched(i)) {
      ++count;
    } else {
      out[i] = std::max(sizes[i], minimum);
      room -= out[i];
    }
  }
  if (count == 0 || room <= 0) return out;
  const int share = std::max(room / count, minimum);
  int remainder = room % count;
  for (size_t i = 0; i < n; ++i) {
    if (!stretched(i)) continue;
    out[i] = i == n - 1 && stretch_last ? std::max(share, last_size) : share;
    if (remainder > 0) {
      ++out[i];
      --remainder;
    }
  }
  return out;
}

// Where section `index` starts in a view scrolled to section `first` (before it: negative).
int SectionPosition(const std::vector<int>& sizes, int first, int index) {
  int at = 0;
  for (int i = first; i < index; ++i) at += sizes[size_t(i)];
  for (int i = index; i < first; ++i) at -= sizes[size_t(i)];
  return at;
}

// The section under a point `at` of a view scrolled to section `first`, or -1.
int SectionAt(const std::vector<int>& sizes, int first, int at) {
  if (at < 0) return -1;
  for (int i = first, end = 0; i < int(sizes.size()); ++i) {
    end += sizes[size_t(i)];
    if (at < end) return i;
  }
  return -1;
}

}  // namespace

// The header row: the sections drawn by the style as a stock header draws them, the one of the
// chosen cell's column highlighted.
class BandTable::Header : public QWidget {
 public:
  explicit Header(BandTable* t) : QWidget(t), t_(t) {
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* ev) override {
    t_->EnsureLayout();
    QPainter p(this);
    const int n = t_->ColumnCount();
    // A section is selected when its whole column is (a table of one row).
    auto selected = [&](int c) { return t_->rows_ == 1 && t_->cur_selected_ && t_->cur_col_ == c; };
    QRect last;
    for (int c = t_->FirstColumn(); c < n; ++c) {
      const QRect r(t_->ColumnViewportPosition(c), 0, t_->widths_[size_t(c)], height());
      if (r.left() > ev->rect().right()) break;
      last = r;
      if (!r.intersects(ev->rect())) continue;
      QStyleOptionHeaderV2 opt;
      InitTableHeaderOption(opt, this, c, n, t_->headers_[size_t(c)]);
      if (window()->isActiveWindow()) opt.state |= QStyle::State_Active;
      if (t_->cur_selected_ && t_->cur_col_ == c) opt.state |= QStyle::State_On;
      if (selected(c)) opt.state |= QStyle::State_Sunken;
      const bool before = c > 0 && selected(c - 1);
      const bool after = c + 1 < n && selected(c + 1);
      opt.selectedPosition = before && after ? QStyleOptionHeader::NextAndPreviousAreSelected
                             : before        ? QStyleOptionHeader::PreviousIsSelected
                             : after         ? QStyleOptionHeader::NextIsSelected
                                             : QStyleOptionHeader::NotAdjacent;
      opt.rect = r;
      p.save();
      style()->drawControl(QStyle::CE_Header, &opt, &p, this);
      p.restore();
    }
    // The header beyond the last section.
    if (last.isValid() && last.right() < ev->rect().right()) {
      QStyleOption opt;
      opt.initFrom(this);
      opt.state |= QStyle::State_Horizontal;
      opt.rect = QRect(last.right() + 1, 0, ev->rect().right() - last.right(), height());
      style()->drawControl(QStyle::CE_HeaderEmptyArea, &opt, &p, this);
    }
  }
  void mousePressEvent(QMouseEvent* ev) override {
    // A click on a section chooses its column's first cell in sight.
    if (ev->button() != Qt::LeftButton || t_->rows_ == 0) return;
    const int c = SectionAt(t_->widths_, t_->FirstColumn(), int(ev->position().x()));
    if (c < 0) return;
    t_->setFocus(Qt::MouseFocusReason);
    t_->SetCurrentCell(t_->FirstRow(), c);
  }

 private:
  BandTable* t_;
};

BandTable::BandTable(std::vector<int> column_widths, int row_height, QWidget* parent)
    : QAbstractScrollArea(parent),
      row_h_(row_height),
      base_widths_(std::move(column_widths)),
      col_fit_(base_widths_.size(), Fit::kFixed),
      widths_(base_widths_),
      headers_(base_widths_.size()),
      editable_(base_widths_.size(), true) {
  InstallControlAccessibility();
  last_size_ = base_widths_.empty() ? 0 : base_widths_.back();
  header_ = new Header(this);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  // A row or a column at a time, as a stock table scrolls.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
  RequestLayout();
}

BandTable::~BandTable() {
  if (editor_) editor_->removeEventFilter(this);
}

void BandTable::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  if (editor_ && edit_row_ >= rows) CloseEditor(false);
  rows_ = rows;
  cells_.resize(size_t(rows_) * base_widths_.size());
  heights_.assign(size_t(rows_), row_h_);
  if (cur_row_ >= rows_) {
    cur_row_ = cur_col_ = -1;
    cur_selected_ = false;
  }
  RequestLayout();
  viewport()->update();
  header_->update();
}

void BandTable::SetHeaderText(int col, const QString& text) {
  if (col < 0 || col >= ColumnCount() || headers_[size_t(col)] == text) return;
  headers_[size_t(col)] = text;
  header_h_ = -1;
  RequestLayout();
  header_->update();
  NotifyCell(-1, col, QAccessible::NameChanged);
}

QString BandTable::HeaderText(int col) const {
  return col >= 0 && col < ColumnCount() ? headers_[size_t(col)] : QString();
}

void BandTable::SetText(int row, int col, const QString& text) {
  if (!Valid(row, col)) return;
  Cell& c = At(row, col);
  if (c.text == text) return;
  c.text = text;
  UpdateCell(row, col);
  NotifyCell(row, col, QAccessible::NameChanged);
}

QString BandTable::Text(int row, int col) const {
  return Valid(row, col) ? At(row, col).text : QString();
}

void BandTable::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= ColumnCount() || width < 0) return;
  base_widths_[size_t(col)] = width;
  if (stretch_last_ && col == ColumnCount() - 1) last_size_ = width;
  RequestLayout();
  viewport()->update();
  header_->update();
}

int BandTable::ColumnWidth(int col) const {
  EnsureLayout();
  return col >= 0 && col < ColumnCount() ? widths_[size_t(col)] : 0;
}

void BandTable::SetColumnFit(int col, Fit fit) {
  if (col < 0 || col >= ColumnCount() || col_fit_[size_t(col)] == fit) return;
  col_fit_[size_t(col)] = fit;
  RequestLayout();
  viewport()->update();
  header_->update();
}

void BandTable::SetStretchLastColumn(bool on) {
  if (on == stretch_last_ || base_widths_.empty()) return;
  stretch_last_ = on;
  // Stretching takes the last column's size as its least; no longer stretched, it has it again.
  if (on) {
    EnsureLayout();
    last_size_ = widths_.back();
  } else {
    base_widths_.back() = last_size_;
  }
  RequestLayout();
  viewport()->update();
  header_->update();
}

void BandTable::SetRowFit(Fit fit) {
  if (fit == row_fit_) return;
  row_fit_ = fit;
  if (fit == Fit::kFixed) heights_.assign(size_t(rows_), row_h_);
  RequestLayout();
  viewport()->update();
}

int BandTable::RowHeight(int row) const {
  EnsureLayout();
  return row >= 0 && row < rows_ ? heights_[size_t(row)] : 0;
}

int BandTable::FirstRow() const {
  return std::clamp(verticalScrollBar()->value(), 0, std::max(rows_ - 1, 0));
}

int BandTable::RowViewportPosition(int row) const {
  EnsureLayout();
  if (row < 0 || row >= rows_) return -1;
  return SectionPosition(heights_, FirstRow(), row);
}

int BandTable::FirstColumn() const {
  return std::clamp(horizontalScrollBar()->value(), 0, std::max(ColumnCount() - 1, 0));
}

int BandTable::ColumnViewportPosition(int col) const {
  return SectionPosition(widths_, FirstColumn(), col);
}

int BandTable::HeaderHeight() const {
  if (header_h_ < 0) header_h_ = TableHeaderHeight(header_, headers_);
  return header_h_;
}

int BandTable::MinimumSectionSize(Qt::Orientation o) const {
  const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header_);
  const QFontMetrics fm(font());
  return (o == Qt::Horizontal ? fm.maxWidth() : fm.height()) + margin;
}

void BandTable::RequestLayout() {
  // Laid out once for any number of changes: before the next paint or when asked for a size.
  if (layout_dirty_) return;
  layout_dirty_ = true;
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void BandTable::EnsureLayout() const {
  if (layout_dirty_) const_cast<BandTable*>(this)->Relayout();
}

bool BandTable::event(QEvent* ev) {
  if (ev->type() == QEvent::LayoutRequest) EnsureLayout();
  if (ev->type() == QEvent::Show) {
    EnsureLayout();
    if (scroll_on_show_ && cur_row_ >= 0) ScrollTo(cur_row_);
    scroll_on_show_ = false;
  }
  return QAbstractScrollArea::event(ev);
}

void BandTable::Relayout() {
  if (laying_out_) return;
  laying_out_ = true;
  layout_dirty_ = false;
  const int top = HeaderHeight();
  if (viewportMargins().top() != top) setViewportMargins(0, top, 0, 0);
  // Showing or hiding a scroll bar changes the room the sections share: again until it holds.
  for (int pass = 0; pass < 3; ++pass) {
    const QSize room = viewport()->size();
    widths_ = LayOutSections(base_widths_, col_fit_, stretch_last_, last_size_, room.width(),
                             MinimumSectionSize(Qt::Horizontal));
    if (row_fit_ == Fit::kStretch) {
      heights_ = LayOutSections(std::vector<int>(size_t(rows_), row_h_),
                                std::vector<Fit>(size_t(rows_), Fit::kStretch), false, 0,
                                room.height(), MinimumSectionSize(Qt::Vertical));
    } else {
      heights_.assign(size_t(rows_), row_h_);
    }
    UpdateScrollBars();
    if (viewport()->size() == room) break;
  }
  const QRect vg = viewport()->geometry();
  header_->setGeometry(vg.left(), vg.top() - top, vg.width(), top);
  PlaceEditor();
  laying_out_ = false;
}

void BandTable::UpdateScrollBars() {
  // As a stock table sets them, scrolling by items: the range is the number of rows (columns)
  // that do not fit with the last one in sight, the page what fits. Without scroll bars the
  // view would have the room they take.
  const int total_w = std::accumulate(widths_.begin(), widths_.end(), 0);
  const int total_h = std::accumulate(heights_.begin(), heights_.end(), 0);
  QSize room = viewport()->size();
  const QSize most = maximumViewportSize();
  if (most.width() >= total_w && most.height() >= total_h) room = most;
  auto fitting = [](const std::vector<int>& sizes, int length) {
    int n = 0;
    int used = 0;
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
      used += *it;
      if (used > length) break;
      ++n;
    }
    return std::max(n, 1);
  };
  const int cols_in = fitting(widths_, room.width());
  horizontalScrollBar()->setRange(0, ColumnCount() - cols_in);
  horizontalScrollBar()->setPageStep(cols_in);
  const int rows_in = fitting(heights_, room.height());
  verticalScrollBar()->setRange(0, rows_ - rows_in);
  verticalScrollBar()->setPageStep(rows_in);
}

void BandTable::resizeEvent(QResizeEvent* ev) {
  QAbstractScrollArea::resizeEvent(ev);
  Relayout();
}

void BandTable::scrollContentsBy(int, int) {
  PlaceEditor();
  viewport()->update();
  header_->update();
}

QRect BandTable::VisualCellRect(int row, int col) const {
  EnsureLayout();
  if (!Valid(row, col)) return QRect();
  return QRect(ColumnViewportPosition(col), RowViewportPosition(row), widths_[size_t(col)] - 1,
               heights_[size_t(row)] - 1);
}

bool BandTable::CellAt(QPoint p, int* row, int* col) const {
  EnsureLayout();
  if (rows_ == 0) return false;
  const int r = SectionAt(heights_, FirstRow(), p.y());
  const int c = SectionAt(widths_, FirstColumn(), p.x());
  if (r < 0 || c < 0) return false;
  *row = r;
  *col = c;
  return true;
}

QRect BandTable::DrawnCellRect(int row, int col) const {
  EnsureLayout();
  if (row < 0) {
    if (col < 0 || col >= ColumnCount()) return QRect();
    const QRect r(ColumnViewportPosition(col), 0, widths_[size_t(col)], header_->height());
    return r.translated(header_->pos()) & header_->geometry();
  }
  const QRect r = VisualCellRect(row, col);
  if (r.isNull()) return QRect();
  const QRect in = r & viewport()->rect();
  return in.isEmpty() ? QRect() : r.translated(viewport()->pos());
}

bool BandTable::DrawnCellFocused(int row, int col) const {
  return row >= 0 && row == cur_row_ && col == cur_col_ && hasFocus();
}

void BandTable::SetCurrentCell(int row, int col) {
  if (!Valid(row, col)) row = col = -1;
  if (row == cur_row_ && col == cur_col_ && cur_selected_ == (row >= 0)) return;
  // Moving on enters what the open editor holds, as a stock view does.
  if (editor_ && (row != edit_row_ || col != edit_col_)) CloseEditor(true);
  const int old_row = cur_row_;
  const int old_col = cur_col_;
  const bool was_selected = cur_selected_;
  UpdateCell(old_row, old_col);
  cur_row_ = row;
  cur_col_ = col;
  cur_selected_ = row >= 0;
  UpdateCell(row, col);
  header_->update();
  // Hidden, it scrolls to the cell when shown.
  if (row >= 0 && isVisible()) ScrollTo(row);
  scroll_on_show_ = row >= 0 && !isVisible();
  if (QAccessible::isActive()) {
    if (was_selected && old_row >= 0) NotifyCell(old_row, old_col, QAccessible::SelectionRemove);
    if (row >= 0) {
      NotifyCell(row, col, QAccessible::SelectionAdd);
      if (hasFocus()) NotifyCell(row, col, QAccessible::Focus);
    }
  }
  Q_EMIT currentCellChanged(row, col);
}

void BandTable::ScrollTo(int row) {
  // Into sight with as little scrolling as can be: at the top when above, the last one fully
  // in sight when below.
  EnsureLayout();
  if (row < 0 || row >= rows_) return;
  QScrollBar* bar = verticalScrollBar();
  if (row < bar->value()) {
    bar->setValue(row);
    return;
  }
  const int height = viewport()->height();
  int used = 0;
  int first = row;
  for (int r = row; r >= 0; --r) {
    used += heights_[size_t(r)];
    if (used > height) break;
    first = r;
  }
  if (first > bar->value()) bar->setValue(first);
}

void BandTable::UpdateCell(int row, int col) {
  if (!Valid(row, col) || !isVisible()) return;  // a hidden table is painted whole when shown
  viewport()->update(VisualCellRect(row, col).adjusted(0, 0, 1, 1));
}

void BandTable::InitCellOption(QStyleOptionViewItem& o, int row, int col) const {
  InitTableCellOption(o, this);
  o.displayAlignment = Qt::AlignCenter;
  SetCellOption(o, o.state, row, col);
}

// A cell's part of its option: its state (chosen, focused), text and place.
void BandTable::SetCellOption(QStyleOptionViewItem& o, QStyle::State view_state, int row,
                              int col) const {
  o.state = view_state;
  if (row == cur_row_ && col == cur_col_) {
    if (cur_selected_) o.state |= QStyle::State_Selected;
    if (hasFocus()) o.state |= QStyle::State_HasFocus;
  }
  const Cell& c = At(row, col);
  o.text = c.text;
  o.features = c.text.isNull() ? QStyleOptionViewItem::None : QStyleOptionViewItem::HasDisplay;
  o.rect = VisualCellRect(row, col);
}

void BandTable::paintEvent(QPaintEvent* ev) {
  EnsureLayout();
  QPainter p(viewport());
  std::vector<bool> drawn(cells_.size(), false);
  for (const QRect& area : ev->region()) PaintCells(p, area, drawn);
}

void BandTable::PaintCells(QPainter& p, QRect dirty, std::vector<bool>& drawn) {
  if (rows_ == 0 || ColumnCount() == 0) return;
  // Cells and grid reach as far as the last row and column.
  const int last_row = rows_ - 1;
  const int last_col = ColumnCount() - 1;
  const int bottom = RowViewportPosition(last_row) + heights_[size_t(last_row)] - 1;
  const int right = ColumnViewportPosition(last_col) + widths_[size_t(last_col)] - 1;
  dirty.setBottom(std::min(dirty.bottom(), bottom));
  dirty.setRight(std::min(dirty.right(), right));
  if (!dirty.isValid()) return;
  const int n = ColumnCount();
  std::vector<int> rows_in;
  for (int r = FirstRow(); r < rows_; ++r) {
    const int y = RowViewportPosition(r);
    if (y > dirty.bottom()) break;
    if (y + heights_[size_t(r)] <= dirty.top()) continue;
    rows_in.push_back(r);
  }
  std::vector<int> cols_in;
  for (int c = FirstColumn(); c < n; ++c) {
    const int x = ColumnViewportPosition(c);
    if (x > dirty.right()) break;
    if (x + widths_[size_t(c)] <= dirty.left()) continue;
    cols_in.push_back(c);
  }
  // One option for the view, each cell setting its own part.
  QStyleOptionViewItem o;
  InitTableCellOption(o, this);
  o.displayAlignment = Qt::AlignCenter;
  const QStyle::State view_state = o.state;
  for (int r : rows_in) {
    for (int c : cols_in) {
      const size_t bit = size_t(r * n + c);
      if (drawn[bit]) continue;
      drawn[bit] = true;
      SetCellOption(o, view_state, r, c);
      cell_painter_.Draw(p, o, this);
    }
  }
  // The grid: a line under each row and at the right of each column, across what is repainted.
  QStyleOptionViewItem none;
  none.initFrom(this);
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &none, this)));
  p.setPen(QPen(grid, 1, Qt::SolidLine));
  for (int r : rows_in) {
    const int y = RowViewportPosition(r) + heights_[size_t(r)] - 1;
    p.drawLine(dirty.left(), y, dirty.right(), y);
  }
  for (int c : cols_in) {
    const int x = ColumnViewportPosition(c) + widths_[size_t(c)] - 1;
    p.drawLine(x, dirty.top(), x, dirty.bottom());
  }
}

// ---------------------------------------------------------------------------------------
// The mouse and the keys, as a stock table with one cell chosen at a time takes them.

void BandTable::mousePressEvent(QMouseEvent* ev) {
  int row = -1;
  int col = -1;
  pressed_current_ = false;
  if (!CellAt(ev->position().toPoint(), &row, &col)) {
    pressed_row_ = pressed_col_ = -1;
    return;
  }
  // A press that closed the cell's editor (by taking the focus from it) does not open it again.
  press_closed_editor_ = closed_clock_.isValid() &&
                         closed_clock_.elapsed() < QApplication::doubleClickInterval() &&
                         row == closed_row_ && col == closed_col_;
  pressed_current_ = cur_selected_ && row == cur_row_ && col == cur_col_;
  pressed_row_ = row;
  pressed_col_ = col;
  SetCurrentCell(row, col);
}

void BandTable::mouseReleaseEvent(QMouseEvent* ev) {
  int row = -1;
  int col = -1;
  if (editor_ || !CellAt(ev->position().toPoint(), &row, &col)) return;
  const bool click = row == pressed_row_ && col == pressed_col_ && !press_closed_editor_;
  // A click on the cell that was chosen already edits it, unless a double click follows.
  if (click && pressed_current_ && ev->button() == Qt::LeftButton &&
      ev->modifiers() == Qt::NoModifier && CellTakesText(row, col)) {
    delayed_edit_.start(QApplication::doubleClickInterval(), this);
  }
}

void BandTable::mouseDoubleClickEvent(QMouseEvent* ev) {
  int row = -1;
  int col = -1;
  if (!CellAt(ev->position().toPoint(), &row, &col) || row != pressed_row_ || col != pressed_col_) {
    QMouseEvent press(QEvent::MouseButtonPress, ev->position(), ev->scenePosition(),
                      ev->globalPosition(), ev->button(), ev->buttons(), ev->modifiers());
    mousePressEvent(&press);
    return;
  }
  delayed_edit_.stop();
  if (ev->button() == Qt::LeftButton) EditCell(row, col);
  pressed_row_ = pressed_col_ = -1;
}

void BandTable::timerEvent(QTimerEvent* ev) {
  if (ev->timerId() == delayed_edit_.timerId()) {
    delayed_edit_.stop();
    if (cur_row_ >= 0) EditCell(cur_row_, cur_col_);
    return;
  }
  QAbstractScrollArea::timerEvent(ev);
}

void BandTable::keyPressEvent(QKeyEvent* ev) {
  // Copy puts the current cell's text on the clipboard, as in a stock view.
  if (ev->matches(QKeySequence::Copy)) {
    if (cur_row_ >= 0) QGuiApplication::clipboard()->setText(Text(cur_row_, cur_col_));
    ev->accept();
    return;
  }
  const int n = ColumnCount();
  if (rows_ == 0 || n == 0) {
    QAbstractScrollArea::keyPressEvent(ev);
    return;
  }
  const bool none = cur_row_ < 0;
  int row = none ? 0 : cur_row_;
  int col = none ? 0 : cur_col_;
  const bool ctrl = ev->modifiers() & Qt::ControlModifier;
  switch (ev->key()) {
    case Qt::Key_Up:
      if (!none) row = std::max(row - 1, 0);
      break;
    case Qt::Key_Down:
      if (!none) row = std::min(row + 1, rows_ - 1);
      break;
    case Qt::Key_Left:
      if (!none) col = std::max(col - 1, 0);
      break;
    case Qt::Key_Right:
      if (!none) col = std::min(col + 1, n - 1);
      break;
    case Qt::Key_Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_End:
      col = n - 1;
      if (ctrl) row = rows_ - 1;
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int step = std::max(verticalScrollBar()->pageStep(), 1);
      row = std::clamp(ev->key() == Qt::Key_PageUp ? row - step : row + step, 0, rows_ - 1);
      break;
    }
    case Qt::Key_F2:
      if (!none && EditCell(cur_row_, cur_col_)) return;
      ev->ignore();
      return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      ev->ignore();
      return;
    default: {
      // Typing edits the current cell, the key going to its editor; in a cell without one it
      // looks for a row whose text in this column starts with what was typed.
      const QString typed = ev->text();
      const bool plain = !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
      if (!plain || typed.isEmpty()) {
        ev->ignore();
        return;
      }
      if (!none && CellTakesText(cur_row_, cur_col_) && EditCell(cur_row_, cur_col_)) {
        if (editor_) QCoreApplication::sendEvent(editor_, ev);
        return;
      }
      if (typed.at(0).isPrint()) {
        Search(typed);
        ev->accept();
        return;
      }
      ev->ignore();
      return;
    }
  }
  SetCurrentCell(row, col);
  ev->accept();
}

// Typing the start of a text chooses the next row whose cell in the current column starts
// with it: keys typed in quick succession make one word.
void BandTable::Search(const QString& typed) {
  if (rows_ == 0) return;
  const bool fresh = search_.isEmpty() || !search_clock_.isValid() ||
                     search_clock_.elapsed() > QApplication::keyboardInputInterval();
  search_ = fresh ? typed : search_ + typed;
  search_clock_.start();
  const int col = cur_col_ < 0 ? 0 : cur_col_;
  const int start = cur_row_ < 0 ? 0 : cur_row_ + (fresh ? 1 : 0);
  for (int i = 0; i < rows_; ++i) {
    const int r = (start + i) % rows_;
    if (Text(r, col).startsWith(search_, Qt::CaseInsensitive)) {
      SetCurrentCell(r, col);
      return;
    }
  }
}

bool BandTable::focusNextPrevChild(bool next) {
  // One tab stop: Tab goes on to the next control (from an open editor too, which it closes
  // with what it holds).
  if (editor_) CloseEditor(true);
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void BandTable::focusInEvent(QFocusEvent* ev) {
  // Focused, the current cell is drawn active with the focus frame; a screen reader is told
  // which cell has the focus. Focused from the keyboard with no current cell, the first one
  // becomes current (not chosen), as in a stock view.
  if (cur_row_ < 0 && rows_ > 0 && ColumnCount() > 0 && ev->reason() != Qt::MouseFocusReason) {
    cur_row_ = cur_col_ = 0;
    cur_selected_ = false;
    Q_EMIT currentCellChanged(0, 0);
  }
  viewport()->update();
  QAbstractScrollArea::focusInEvent(ev);
  if (cur_row_ >= 0) NotifyCell(cur_row_, cur_col_, QAccessible::Focus);
}

void BandTable::focusOutEvent(QFocusEvent* ev) {
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(ev);
}

void BandTable::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::FontChange || ev->type() == QEvent::StyleChange) {
    header_h_ = -1;
    RequestLayout();
  }
  QAbstractScrollArea::changeEvent(ev);
}

// ---------------------------------------------------------------------------------------
// In-place editing.

void BandTable::SetEditing(MakeEditorFn make, ReadEditorFn read, EnterFn enter) {
  make_editor_ = std::move(make);
  read_editor_ = std::move(read);
  enter_ = std::move(enter);
}

void BandTable::SetColumnEditable(int col, bool on) {
  if (col >= 0 && col < ColumnCount()) editable_[size_t(col)] = on;
}

bool BandTable::CellTakesText(int row, int col) const {
  return Valid(row, col) && editable_[size_t(col)];
}

bool BandTable::EditCell(int row, int col) {
  if (!CellTakesText(row, col) || !make_editor_ || !isEnabled()) return false;
  if (editor_ && edit_row_ == row && edit_col_ == col) {
    editor_->setFocus();
    return true;
  }
  if (editor_) CloseEditor(true);
  SetCurrentCell(row, col);
  ScrollTo(row);
  QWidget* ed = make_editor_(row, col, viewport());
  if (!ed) return false;
  editor_ = ed;
  edit_row_ = row;
  edit_col_ = col;
  ed->installEventFilter(this);
  PlaceEditor();
  ed->show();
  ed->setFocus();
  return true;
}

void BandTable::PlaceEditor() {
  if (!editor_) return;
  if (edit_row_ < FirstRow()) {
    editor_->hide();
    return;
  }
  // Where a stock delegate puts it: over the cell's text area.
  QStyleOptionViewItem o;
  InitCellOption(o, edit_row_, edit_col_);
  o.showDecorationSelected =
      editor_->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, editor_);
  editor_->setGeometry(style()->subElementRect(QStyle::SE_ItemViewItemText, &o, this));
  if (!editor_->isVisible() && isVisible()) editor_->show();
}

void BandTable::CloseEditor(bool commit) {
  QPointer<QWidget> ed = editor_;
  if (!ed) return;
  const int row = edit_row_;
  const int col = edit_col_;
  editor_ = nullptr;
  edit_row_ = edit_col_ = -1;
  ed->removeEventFilter(this);
  QString text;
  const bool entered = commit && read_editor_ && read_editor_(ed, &text);
  const QWidget* focus = QApplication::focusWidget();
  const bool had_focus = focus && (focus == ed || ed->isAncestorOf(focus));
  if (had_focus) setFocus();
  ed->hide();
  ed->deleteLater();
  if (entered && enter_) enter_(row, col, text);
}

bool BandTable::EnterDrawnText(int row, int col, const QString& text) {
  if (!CellTakesText(row, col) || !enter_ || !isEnabled()) return false;
  enter_(row, col, text);
  return true;
}

bool BandTable::eventFilter(QObject* obj, QEvent* ev) {
  if (obj != editor_ || !editor_) return QAbstractScrollArea::eventFilter(obj, ev);
  if (ev->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(ev);
    switch (key->key()) {
      case Qt::Key_Escape:
        // Leaves the cell as it was.
        CloseEditor(false);
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: {
        // Enters the text and goes on to the next (previous) cell, editing it if it edits.
        const bool back = key->key() == Qt::Key_Backtab;
        int row = edit_row_;
        int col = edit_col_ + (back ? -1 : 1);
        if (col >= ColumnCount()) {
          col = 0;
          row = std::min(row + 1, rows_ - 1);
        } else if (col < 0) {
          col = ColumnCount() - 1;
          row = std::max(row - 1, 0);
        }
        CloseEditor(true);
        if (Valid(row, col)) {
          SetCurrentCell(row, col);
          if (CellTakesText(row, col)) EditCell(row, col);
        }
        return true;
      }
      case Qt::Key_Enter:
      case Qt::Key_Return: {
        // The editor takes the key first; then its text is entered.
        QPointer<QWidget> ed = editor_;
        QMetaObject::invokeMethod(
            this,
            [this, ed] {
              if (ed && editor_ == ed) CloseEditor(true);
            },
            Qt::QueuedConnection);
        return false;
      }
      default:
        break;
    }
  } else if (ev->type() == QEvent::FocusOut) {
    // The focus moving within the editor (into a list it opens) keeps it open.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (w == editor_) return false;
    }
    closed_row_ = edit_row_;
    closed_col_ = edit_col_;
    closed_clock_.start();
    CloseEditor(true);
    return false;
  }
  return QAbstractScrollArea::eventFilter(obj, ev);
}

void BandTable::NotifyCell(int row, int col, int event) const {
  NotifyDrawnCell(const_cast<BandTable*>(this), *this, row, col, event);
}

QAccessibleInterface* MakeBandTableAccessible(QObject* object) {
  auto* t = qobject_cast<BandTable*>(object);
  return t ? MakeDrawnTableAccessible(t, t) : nullptr;
}

}  // namespace rb482
