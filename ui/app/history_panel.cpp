// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/history_panel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/app/edit_history.h"
#include "ui/app/language.h"
#include "ui/app/push_preview.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Shows the edit history as a list in which the row number is the number of steps in effect: row 0
// is the start, row 2 the state after the second step. Picking a row or pressing a button only
// asks EditHistory to move; the panel redraws when that reports historyChanged. Rebuild moves the
// current row itself, so it has to keep that move from being taken for a user's pick.
HistoryPanel::HistoryPanel(EditHistory& edits, int lang, QWidget* parent)
    : QDialog(parent), edits_(edits), lang_(lang) {
  setObjectName(QStringLiteral("historyPanel"));
  auto* lay = new QVBoxLayout(this);
  caption_ = new TextLabel(this);
  caption_->setWordWrap(true);
  lay->addWidget(caption_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("historyList"));
  list_->setMinimumSize(600, 280);
  lay->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  undo_ = new QPushButton(this);
  undo_->setObjectName(QStringLiteral("historyUndo"));
  redo_ = new QPushButton(this);
  redo_->setObjectName(QStringLiteral("historyRedo"));
  row->addWidget(undo_);
  row->addWidget(redo_);
  row->addStretch(1);
  lay->addLayout(row);
  connect(undo_, &QPushButton::clicked, this, [this] { edits_.Undo(); });
  connect(redo_, &QPushButton::clicked, this, [this] { edits_.Redo(); });
  // A click, Enter or an accessible selection: the same path.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
    if (!rebuilding_ && r >= 0) edits_.GoTo(size_t(r));
  });
  connect(&edits_, &EditHistory::historyChanged, this, &HistoryPanel::Rebuild);
  // Comes last, because it writes to the widgets made above and fills the list through Rebuild.
  SetLanguage(lang);
}

void HistoryPanel::SetLanguage(int lang) {
  lang_ = lang;
  setWindowTitle(Tq(lang, "操作历史", "History"));
  setAccessibleName(windowTitle());
  caption_->setText(Tq(lang, "点击一步即回到该步之后的状态。",
                       "Click a step to go back (or forth) to the state after it."));
  list_->setAccessibleName(Tq(lang, "步骤", "Steps"));
  undo_->setText(Tq(lang, "撤销", "Undo"));
  undo_->setAccessibleName(undo_->text());
  redo_->setText(Tq(lang, "重做", "Redo"));
  redo_->setAccessibleName(redo_->text());
  // The step texts depend on the language too, so the rows are made anew.
  Rebuild();
}

void HistoryPanel::Rebuild() {
  // clear() and setCurrentRow() both change the current row; unguarded, the row handler would call
  // GoTo halfway through the refill.
  rebuilding_ = true;
  const QSignalBlocker block(list_);
  list_->clear();
  const History& h = edits_.Steps();
  list_->addItem(Tq(lang_, "起点", "Start"));
  for (size_t i = 0; i < h.Steps(); ++i) {
    const QStringList t = DifferenceTexts(h.StepDifferences(i), lang_);
    // A step without texts still gets its row, or later rows would no longer match their
    // positions.
    QString text = QStringLiteral("%1. ").arg(i + 1) + (t.isEmpty() ? QString() : t.front());
    // With three differences in the second step the row reads "2. ", the first text, then " (+2
    // more)".
    if (t.size() > 1) text += Tq(lang_, "（另 %1 处）", " (+%1 more)").arg(t.size() - 1);
    list_->addItem(text);
  }
  const int current = int(h.Position());
  if (QListWidgetItem* it = list_->item(current)) {
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
  }
  list_->setCurrentRow(current);
  undo_->setEnabled(h.CanUndo());
  redo_->setEnabled(h.CanRedo());
  rebuilding_ = false;
}

}  // namespace rb482
