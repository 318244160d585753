#include "ui/input/input_eq_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/eq/eq_bank_ops.h"

namespace rb482 {

InputEqSection::InputEqSection(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  // PENDING: the shared equaliser graph (CEqPanel) goes here.
  auto* g = new QLabel(QStringLiteral("equaliser graph"), this);
  g->setAlignment(Qt::AlignCenter);
  g->setStyleSheet(QStringLiteral("background: rgb(20,20,20); color: gray"));
  g->setMinimumHeight(240);
  graph_ = g;
  col->addWidget(graph_, 1);
  bottom_ = new QHBoxLayout;
  bottom_->setSpacing(8);
  // PENDING: the shared band table and band editor go here.
  auto* b = new QLabel(QStringLiteral("band table"), this);
  b->setAlignment(Qt::AlignCenter);
  b->setStyleSheet(QStringLiteral("background: rgb(20,20,20); color: gray"));
  b->setFixedSize(290, 200);
  bands_ = b;
  bottom_->addWidget(bands_, 0);
  col->addLayout(bottom_, 0);
}

void InputEqSection::ShowBank(const EqTarget& eq) {
  eq_ = eq;
  std::lock_guard lk(ctx_.dev.model_mutex);
  bypass_shown_ = EqBypassed(ctx_.dev.param, eq_);
}

void InputEqSection::SetBypassShown(bool on) { bypass_shown_ = on; }

void InputEqSection::ResetBank() {
  ResetEqBank(ctx_.dev, eq_.bank);
  Reload();
}

void InputEqSection::SetTextColour(QColor c) { text_colour_ = c; }

void InputEqSection::Retranslate() {}

bool InputEqSection::TakesWheel(const QWidget* w) const { return w == graph_; }

}  // namespace rb482
