// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/fixed_table.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>
#include <algorithm>
#include <map>

#include "ui/controls/control_accessibility.h"

namespace rb482 {

std::optional<QPointF> PlainCellTextAt(const QStyleOptionViewItem& o, QSizeF size,
                                       const QStyle& style, const QWidget* widget) {
  // The style's text margin at each side; the line aligned in what is left, and centred
  // upright on whole pixels as the style centres its text layout.
  const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect text_rect = o.rect.adjusted(margin, 0, -margin, 0);
  if (size.width() > text_rect.width()) return std::nullopt;  // the style elides it
  qreal x = text_rect.left();
  if (o.displayAlignment & Qt::AlignHCenter) {
    x += (text_rect.width() - size.width()) / 2.0;
  } else if (o.displayAlignment & Qt::AlignRight) {
    x += text_rect.width() - size.width();
  }
  const int y = o.rect.top() + (o.rect.height() - int(size.height())) / 2;
  return QPointF(x, y);
}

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
  c.prepared = false;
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
  for (int r = 0; r < rows_; ++r) At(r, col).prepared = false;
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
  if (header_h_ < 0) {
    // As the stock header measures its sections: each one's text in the bold font a chosen
    // row gives the header, the tallest section for all.
    QStyleOptionHeaderV2 opt;
    opt.initFrom(this);
    opt.state = QStyle::State_None | QStyle::State_Raised | QStyle::State_Horizontal;
    if (isEnabled()) opt.state |= QStyle::State_Enabled;
    opt.orientation = Qt::Horizontal;
    QFont bold = font();
    bold.setBold(true);
    opt.fontMetrics = QFontMetrics(bold);
    int h = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
      opt.section = c;
      opt.text = headers_[size_t(c)];
      h = std::max(
          h, style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height());
    }
    header_h_ = h;
  }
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
  // Every column holds a cell of the chosen row: each section's text is highlighted (bold).
  if (current_ >= 0) {
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
  }
  for (int c = 0; c < n; ++c) {
    QStyleOptionHeaderV2 opt;
    opt.initFrom(this);
    opt.state = QStyle::State_None | QStyle::State_Raised | QStyle::State_Horizontal;
    if (isEnabled()) opt.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow()) opt.state |= QStyle::State_Active;
    if (current_ >= 0) opt.state |= QStyle::State_On;
    opt.orientation = Qt::Horizontal;
    opt.section = c;
    opt.textAlignment = Qt::AlignCenter;
    opt.iconAlignment = Qt::AlignVCenter;
    opt.text = headers_[size_t(c)];
    opt.textElideMode = Qt::ElideNone;
    opt.isSectionDragTarget = false;
    if (n == 1) {
      opt.position = QStyleOptionHeader::OnlyOneSection;
    } else if (c == 0) {
      opt.position = QStyleOptionHeader::Beginning;
    } else if (c == n - 1) {
      opt.position = QStyleOptionHeader::End;
    } else {
      opt.position = QStyleOptionHeader::Middle;
    }
    opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
    const QRect r = CellRect(-1, c);
    // The header's own painter starts at its corner.
    p.save();
    p.translate(frameWidth(), frameWidth());
    p.setBrushOrigin(
        frameWidth(),
        frameWidth());  // a patterned section starts its pattern at the header's corner
    opt.rect = r.translated(-frameWidth(), -frameWidth());
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    p.restore();
  }
}

void FixedTable::InitCellOption(QStyleOptionViewItem& o, int row, int col) const {
  // As an item view sets up a cell: the view's state, less "active" when it lacks the focus,
  // with the cell's text, alignment and colour.
  o.initFrom(this);
  o.state &= ~QStyle::State_MouseOver;
  o.font = font();
  if (!hasFocus()) o.state &= ~QStyle::State_Active;
  o.state &= ~QStyle::State_HasFocus;
  const int pm = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  o.decorationSize = QSize(pm, pm);
  o.decorationPosition = QStyleOptionViewItem::Left;
  o.decorationAlignment = Qt::AlignCenter;
  o.textElideMode = Qt::ElideRight;
  o.showDecorationSelected = true;  // a table highlights the whole cell
  o.locale = locale();
  o.locale.setNumberOptions(QLocale::OmitGroupSeparator);
  o.widget = this;
  if (row == current_) o.state |= QStyle::State_Selected;
  if (o.state & QStyle::State_Enabled) o.palette.setCurrentColorGroup(QPalette::Normal);
  if (row == current_ && col == key_col_ && hasFocus()) {
    o.state |= QStyle::State_HasFocus;
  }
  const Cell& c = At(row, col);
  o.displayAlignment = align_[size_t(col)];
  if (c.colour.isValid()) o.palette.setBrush(QPalette::Text, c.colour);
  o.text = c.text;
  if (!c.text.isNull()) o.features |= QStyleOptionViewItem::HasDisplay;
  o.rect = ViewCellRect(row, col);
}

void FixedTable::PaintCells(QPainter& p, const QRect& dirty) {
  const int n = ColumnCount();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < n; ++c) {
      if (!ViewCellRect(r, c).adjusted(0, 0, 1, 1).intersects(dirty)) continue;
      QStyleOptionViewItem o;
      InitCellOption(o, r, c);
      const auto special = QStyle::State_Selected | QStyle::State_HasFocus;
      if ((o.state & QStyle::State_Enabled) && !(o.state & special)) {
        DrawPlainCell(p, o, At(r, c));
      } else {
        DrawStyledCell(p, o);
      }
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

// Any cell as the style draws it in a table: the row's panel, then the item.
void FixedTable::DrawStyledCell(QPainter& p, const QStyleOptionViewItem& o) const {
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &p, this);
  style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, this);
}

// A plain cell (enabled, neither chosen nor focused) is its text on the base, placed as the
// style places it; laid out once per text and font, so a repaint lays out nothing.
void FixedTable::DrawPlainCell(QPainter& p, const QStyleOptionViewItem& o, Cell& c) {
  if (c.text.isEmpty()) return;
  if (o.font != laid_out_font_) {
    laid_out_font_ = o.font;
    for (Cell& each : cells_) each.prepared = false;
  }
  if (!c.prepared) {
    c.laid_out = QStaticText(c.text);
    c.laid_out.setTextFormat(Qt::PlainText);
    c.laid_out.setPerformanceHint(QStaticText::AggressiveCaching);
    c.laid_out.prepare(QTransform(), laid_out_font_);
    c.prepared = true;
  }
  const std::optional<QPointF> at = PlainCellTextAt(o, c.laid_out.size(), *style(), this);
  if (!at) {
    DrawStyledCell(p, o);
    return;
  }
  p.save();
  p.setFont(laid_out_font_);
  p.setPen(o.palette.color(QPalette::Text));
  p.setClipRect(o.rect);
  p.drawStaticText(*at, c.laid_out);
  p.restore();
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

// ---------------------------------------------------------------------------------------
// What assistive technology sees: a table whose children are the column headers, then the
// cells row by row.

namespace {

class TableAccessible;

class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
 public:
  CellAccessible(FixedTable* t, int row, int col) : table_(t), row_(row), col_(col) {}

  bool isValid() const override { return !table_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return table_ && table_->window() ? table_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(table_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!table_ || t != QAccessible::Name) return QString();
    return row_ < 0 ? table_->HeaderText(col_) : table_->Text(row_, col_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!table_) return QRect();
    const QRect r = table_->CellRect(row_, col_);
    return QRect(table_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!table_) return s;
    if (!table_->isEnabled()) s.disabled = true;
    if (!table_->isVisible()) s.invisible = true;
    if (row_ >= 0) {
      s.selectable = true;
      s.focusable = true;
      s.selected = table_->CurrentRow() == row_;
      s.focused = s.selected && table_->hasFocus() && col_ == table_->KeyColumn();
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface && row_ >= 0) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // Table cell.
  bool isSelected() const override { return table_ && row_ >= 0 && table_->CurrentRow() == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Actions: choosing the cell chooses its row.
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (!table_ || !table_->isEnabled()) return;
    if (name == setFocusAction()) table_->setFocus(Qt::OtherFocusReason);
    if (name == pressAction() || name == setFocusAction()) table_->SetCurrentRow(row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<FixedTable> table_;
  int row_, col_;
};

class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TableAccessible(FixedTable* t) : QAccessibleWidget(t, QAccessible::Table) {}
  ~TableAccessible() override {
    for (const auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  FixedTable* Table() const { return static_cast<FixedTable*>(object()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  int childCount() const override { return (Table()->RowCount() + 1) * Table()->ColumnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cols = Table()->ColumnCount();
    if (index < 0 || index >= childCount() || cols == 0) return nullptr;
    return Cell(index / cols - 1, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [key, id] : cells_) {
      if (QAccessible::accessibleInterface(id) == child) {
        return (key.first + 1) * Table()->ColumnCount() + key.second;
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = Table()->mapFromGlobal(QPoint(x, y));
    for (int r = -1; r < Table()->RowCount(); ++r) {
      for (int c = 0; c < Table()->ColumnCount(); ++c) {
        if (Table()->CellRect(r, c).adjusted(0, 0, 1, 1).contains(p)) return Cell(r, c);
      }
    }
    return nullptr;
  }

  // The table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= Table()->RowCount() || column < 0 || column >= Table()->ColumnCount()) {
      return nullptr;
    }
    return Cell(row, column);
  }
  int columnCount() const override { return Table()->ColumnCount(); }
  int rowCount() const override { return Table()->RowCount(); }
  QString columnDescription(int column) const override { return Table()->HeaderText(column); }
  QString rowDescription(int) const override { return QString(); }
  int selectedCellCount() const override { return Table()->CurrentRow() >= 0 ? columnCount() : 0; }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> out;
    const int r = Table()->CurrentRow();
    if (r >= 0) {
      for (int c = 0; c < columnCount(); ++c) out << Cell(r, c);
    }
    return out;
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return Table()->CurrentRow() >= 0 ? 1 : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    return Table()->CurrentRow() >= 0 ? QList<int>{Table()->CurrentRow()} : QList<int>{};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return row >= 0 && Table()->CurrentRow() == row; }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount() || !Table()->isEnabled()) return false;
    Table()->SetCurrentRow(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  QAccessibleInterface* Cell(int row, int col) const {
    const auto key = std::make_pair(row, col);
    auto it = cells_.find(key);
    if (it == cells_.end()) {
      auto* cell = new CellAccessible(Table(), row, col);
      it = cells_.emplace(key, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(it->second);
  }

 private:
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
  if (!table_ || row_ < 0) return {};
  auto* t = static_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(table_.data()));
  return t ? QList<QAccessibleInterface*>{t->Cell(-1, col_)} : QList<QAccessibleInterface*>{};
}

}  // namespace

QAccessibleInterface* MakeFixedTableAccessible(QObject* object) {
  auto* t = qobject_cast<FixedTable*>(object);
  return t ? new TableAccessible(t) : nullptr;
}

void FixedTable::NotifyCell(int row, int col, int event) const {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent ev(const_cast<FixedTable*>(this), QAccessible::Event(event));
  ev.setChild((row + 1) * ColumnCount() + col);
  QAccessible::updateAccessibility(&ev);
}

}  // namespace rb482
