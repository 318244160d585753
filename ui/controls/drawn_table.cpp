// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/drawn_table.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>
#include <map>

namespace rb482 {

namespace {

// A table's children are its column headers, then its cells row by row.
int ChildIndex(const DrawnTable& t, int row, int col) {
  // Headers count as row -1 and so take the first indices. With 4 columns, header 2 is child 2 and
  // the cell at row 1, column 2 is child (1 + 1) * 4 + 2 = 10. TableAccessible::child does the
  // reverse.
  return (row + 1) * t.DrawnColumnCount() + col;
}

// One body cell, or a column header when the row is -1, as assistive technology sees it. It stores
// only its place and asks the DrawnTable for text, rectangle and state on each call, so it does
// not go stale when the contents change. TableAccessible::Cell creates these objects and its
// destructor deletes them.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
 public:
  CellAccessible(QWidget* w, DrawnTable* t, int row, int col)
      : widget_(w), table_(t), row_(row), col_(col) {}

  bool isValid() const override { return !widget_.isNull(); }
  // A drawn cell has no QObject behind it, so validity is tied to the widget instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return widget_ && widget_->window() ? widget_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(widget_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!widget_ || t != QAccessible::Name) return QString();
    return row_ < 0 ? table_->DrawnHeaderText(col_) : table_->DrawnText(row_, col_);
  }
  // Text set by assistive technology is entered as the in-place editor enters it.
  void setText(QAccessible::Text t, const QString& text) override {
    // Headers and disabled tables refuse new text.
    if (!widget_ || row_ < 0 || !widget_->isEnabled()) return;
    if (t == QAccessible::Name || t == QAccessible::Value) table_->EnterDrawnText(row_, col_, text);
  }
  QRect rect() const override {
    if (!widget_) return QRect();
    const QRect r = table_->DrawnCellRect(row_, col_);
    if (r.isEmpty()) return QRect();
    // The table gives rectangles in widget coordinates, while accessibility clients expect screen
    // coordinates.
    return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!widget_) return s;
    if (!widget_->isEnabled()) s.disabled = true;
    // A cell with an empty rectangle counts as invisible even while the widget itself is shown.
    if (!widget_->isVisible() || table_->DrawnCellRect(row_, col_).isEmpty()) s.invisible = true;
    if (row_ >= 0) {
      s.selectable = true;
      s.focusable = true;
      s.selected = table_->DrawnCellChosen(row_, col_);
      s.focused = table_->DrawnCellFocused(row_, col_);
      s.editable = table_->CellTakesText(row_, col_);
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    // Headers offer no actions, so a client that asks for this interface reaches doAction for body
    // cells only.
    if (t == QAccessible::ActionInterface && row_ >= 0) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // Table cell.
  bool isSelected() const override {
    return widget_ && row_ >= 0 && table_->DrawnCellChosen(row_, col_);
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Actions: pressing a cell chooses it, as a click does.
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (!widget_ || !widget_->isEnabled()) return;
    if (name == setFocusAction()) widget_->setFocus(Qt::OtherFocusReason);
    // The focus action also chooses the cell, after the widget has taken the focus.
    if (name == pressAction() || name == setFocusAction()) table_->ChooseDrawnCell(row_, col_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Becomes null by itself when the widget is destroyed. table_ has no such protection, so each
  // method here checks widget_ before using it.
  QPointer<QWidget> widget_;
  DrawnTable* table_;
  int row_, col_;
};

// Answers for the whole table by asking the DrawnTable on each call, and makes cell interfaces
// only when they are wanted. Two numberings meet here: child indices include the header row, while
// the rows of the table interface start at the first body row, so cellAt(0, c) is child
// columnCount() + c.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  TableAccessible(QWidget* w, DrawnTable* t) : QAccessibleWidget(w, QAccessible::Table), t_(t) {}
  ~TableAccessible() override {
    // The cells are registered with QAccessible under an id and have no QObject whose end would
    // remove them, so they must be deleted here.
    for (const auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  int childCount() const override { return (rowCount() + 1) * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cols = columnCount();
    if (index < 0 || index >= childCount() || cols == 0) return nullptr;
    // Undoes ChildIndex: with 4 columns, index 10 gives row 10 / 4 - 1 = 1 and column 2, and
    // indices 0 to 3 give row -1, the headers.
    return Cell(index / cols - 1, index % cols);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Searching the cells made so far is enough, since a caller can only hold one that Cell has
    // handed out.
    for (const auto& [key, id] : cells_) {
      if (QAccessible::accessibleInterface(id) == child) {
        return ChildIndex(*t_, key.first, key.second);
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
    for (int r = -1; r < rowCount(); ++r) {
      for (int c = 0; c < columnCount(); ++c) {
        const QRect cell = t_->DrawnCellRect(r, c);
        // The extra pixel on the right and at the bottom closes a one-pixel gap between cells,
        // such as a grid line. Where grown cells overlap, the first one found wins, headers before
        // body rows.
        if (!cell.isEmpty() && cell.adjusted(0, 0, 1, 1).contains(p)) return Cell(r, c);
      }
    }
    return nullptr;
  }

  // The table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column);
  }
  int columnCount() const override { return t_->DrawnColumnCount(); }
  int rowCount() const override { return t_->DrawnRowCount(); }
  QString columnDescription(int column) const override { return t_->DrawnHeaderText(column); }
  QString rowDescription(int) const override { return QString(); }
  int selectedCellCount() const override { return int(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> out;
    for (int r = 0; r < rowCount(); ++r) {
      for (int c = 0; c < columnCount(); ++c) {
        if (t_->DrawnCellChosen(r, c)) out << Cell(r, c);
      }
    }
    return out;
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> out;
    for (int r = 0; r < rowCount(); ++r) {
      if (isRowSelected(r)) out << r;
    }
    return out;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    // Without the column test, a table with no columns would pass the loop below and report its
    // rows as selected.
    if (row < 0 || row >= rowCount() || columnCount() == 0) return false;
    for (int c = 0; c < columnCount(); ++c) {
      if (!t_->DrawnCellChosen(row, c)) return false;
    }
    return true;
  }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount() || !widget()->isEnabled()) return false;
    return t_->ChooseDrawnRow(row);
  }
  // False tells the client that the request was not carried out; choosing works by cell or by row.
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // There is nothing to update, as cells keep only their row and column.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // Returns the one interface for a place in the table, creating and registering it on first
  // request, so a client gets the same object each time. Row -1 gives a header. The range is not
  // checked here; callers do that. Entries stay until the table interface is destroyed, even if
  // the table shrinks.
  QAccessibleInterface* Cell(int row, int col) const {
    const auto key = std::make_pair(row, col);
    auto it = cells_.find(key);
    if (it == cells_.end()) {
      auto* cell = new CellAccessible(widget(), t_, row, col);
      it = cells_.emplace(key, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(it->second);
  }

 private:
  DrawnTable* t_;
  // Mutable because const lookups fill it. Holds ids and not pointers, as QAccessible keeps the
  // registered objects.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
  if (!widget_ || row_ < 0) return {};
  // The cast relies on the widget's accessible interface being a TableAccessible, so the
  // accessibility factory must answer for such a widget through MakeDrawnTableAccessible.
  auto* t = static_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(widget_.data()));
  return t ? QList<QAccessibleInterface*>{t->Cell(-1, col_)} : QList<QAccessibleInterface*>{};
}

}  // namespace

// Finds the top left corner for one line of text of the given size, or none when it does not fit.
// For a cell 80x20 at the origin, a margin of 3 and centred text of 30x14, 74 pixels remain, so x
// is 3 + 22 = 25 and y is 3.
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

// Takes one of two ways. An enabled cell that is neither selected nor focused gets its text from a
// cache of prepared layouts; the rest go through the style. The quick way paints text only, and
// nothing for an empty cell, so the caller must have filled the background first.
void TableCellPainter::Draw(QPainter& p, const QStyleOptionViewItem& o, const QWidget* view) {
  const QStyle& style = *view->style();
  const auto special = QStyle::State_Selected | QStyle::State_HasFocus;
  if ((o.state & QStyle::State_Enabled) && !(o.state & special)) {
    if (o.text.isEmpty()) return;
    // Prepared layouts are valid for one font only, so a new font empties the cache.
    if (o.font != font_) {
      font_ = o.font;
      texts_.clear();
    }
    auto it = texts_.find(o.text);
    if (it == texts_.end()) {
      // Clearing is harmless to the search result above, as the insert below sets the iterator
      // again.
      if (texts_.size() > kMaxTexts) texts_.clear();
      QStaticText st(o.text);
      // By default QStaticText guesses the format, and a cell text that looks like markup would be
      // interpreted and not shown as typed.
      st.setTextFormat(Qt::PlainText);
      st.setPerformanceHint(QStaticText::AggressiveCaching);
      // Lays the text out with this font now, so that size() below measures what will be drawn.
      st.prepare(QTransform(), font_);
      it = texts_.insert(o.text, st);
    }
    // Text too wide for the cell yields no place and falls through to the style, which shortens it
    // with an ellipsis.
    if (const std::optional<QPointF> at = PlainCellTextAt(o, it->size(), style, view)) {
      p.save();
      p.setFont(font_);
      p.setPen(o.palette.color(QPalette::Text));
      p.setClipRect(o.rect);
      p.drawStaticText(*at, *it);
      p.restore();
      return;
    }
  }
  style.drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &p, view);
  style.drawControl(QStyle::CE_ItemViewItem, &o, &p, view);
}

void InitTableHeaderOption(QStyleOptionHeaderV2& opt, const QWidget* header, int section, int count,
                           const QString& text) {
  opt.initFrom(header);
  // Assigned and not added to, which drops the hover and focus flags initFrom took from the whole
  // header widget; the enabled flag is then put back.
  opt.state = QStyle::State_None | QStyle::State_Raised | QStyle::State_Horizontal;
  if (header->isEnabled()) opt.state |= QStyle::State_Enabled;
  opt.orientation = Qt::Horizontal;
  opt.textElideMode = Qt::ElideRight;
  opt.isSectionDragTarget = false;
  opt.section = section;
  opt.textAlignment = Qt::AlignCenter;
  opt.iconAlignment = Qt::AlignVCenter;
  opt.text = text;
  // Must be tested first, as a lone section is also section 0 and would otherwise be drawn as the
  // beginning of a longer row.
  if (count == 1) {
    opt.position = QStyleOptionHeader::OnlyOneSection;
  } else if (section == 0) {
    opt.position = QStyleOptionHeader::Beginning;
  } else if (section == count - 1) {
    opt.position = QStyleOptionHeader::End;
  } else {
    opt.position = QStyleOptionHeader::Middle;
  }
  opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
}

// The height of the tallest section, measured in bold so that bold header text fits as well; 0
// when there are no texts.
int TableHeaderHeight(const QWidget* header, const std::vector<QString>& texts) {
  QStyleOptionHeaderV2 opt;
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  int h = 0;
  for (int c = 0; c < int(texts.size()); ++c) {
    InitTableHeaderOption(opt, header, c, int(texts.size()), texts[size_t(c)]);
    // Has to follow the init call, since initFrom sets the metrics back to the header's own font.
    opt.fontMetrics = fm;
    h = std::max(h, header->style()
                        ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header)
                        .height());
  }
  return h;
}

// Prepares what the cells have in common. The state comes from the whole view, so its hover and
// focus flags are removed, or each cell would look hovered or focused; the flags of a single cell
// are left to the caller.
void InitTableCellOption(QStyleOptionViewItem& o, const QWidget* view) {
  o.initFrom(view);
  o.state &= ~QStyle::State_MouseOver;
  o.font = view->font();
  // Without the focus, a selection is drawn in the style's inactive look.
  if (!view->hasFocus()) o.state &= ~QStyle::State_Active;
  o.state &= ~QStyle::State_HasFocus;
  const int pm = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
  o.decorationSize = QSize(pm, pm);
  o.decorationPosition = QStyleOptionViewItem::Left;
  o.decorationAlignment = Qt::AlignCenter;
  o.textElideMode = Qt::ElideRight;
  o.showDecorationSelected = true;  // a table highlights the whole cell
  o.locale = view->locale();
  o.locale.setNumberOptions(QLocale::OmitGroupSeparator);
  o.widget = view;
  // Keeps the text of an enabled table in the same colours when its window is not the active one.
  if (o.state & QStyle::State_Enabled) o.palette.setCurrentColorGroup(QPalette::Normal);
}

QAccessibleInterface* MakeDrawnTableAccessible(QWidget* widget, DrawnTable* table) {
  return widget && table ? new TableAccessible(widget, table) : nullptr;
}

// Sends the event on the widget with a child index, because a cell has no QObject to send it from;
// the index leads back to the cell through TableAccessible::child. Row -1 stands for a header.
void NotifyDrawnCell(QWidget* widget, const DrawnTable& table, int row, int col, int event) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent ev(widget, QAccessible::Event(event));
  ev.setChild(ChildIndex(table, row, col));
  QAccessible::updateAccessibility(&ev);
}

}  // namespace rb482
