#include "ui/input/input_eq_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/controls/eq_panel.h"

namespace rb482 {

namespace {

// Holds the clipboard as a child of the main window, so it lives as long as the window and
// every page of it finds the same one.
class ClipboardHolder : public QObject {
 public:
  explicit ClipboardHolder(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("rb482EqClipboard"));
  }
  EqClipboard clipboard;
};

}  // namespace

EqClipboard& WindowEqClipboard(QWidget* any_child) {
  QWidget* top = any_child->window();
  auto* holder = top->findChild<ClipboardHolder*>(QStringLiteral("rb482EqClipboard"),
                                                  Qt::FindDirectChildrenOnly);
  if (!holder) holder = new ClipboardHolder(top);
  return holder->clipboard;
}

InputEqSection::InputEqSection(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  graph_ = new CEqPanel(1040, this);
  graph_->setMinimumHeight(230);
  connect(graph_, &CEqPanel::bandChanged, this, &InputEqSection::OnBandChanged);
  connect(graph_, &CEqPanel::bandPicked, this, &InputEqSection::OnBandPicked);
  connect(graph_, &CEqPanel::emptyClicked, this, &InputEqSection::OnEmptyClicked);
  connect(graph_, &CEqPanel::copyPasteRequested, this, &InputEqSection::OnCopyPaste);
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
  Retranslate();
}

void InputEqSection::ShowBank(const EqTarget& eq) {
  eq_ = eq;
  Deselect();
  graph_->SetEqType(eq_.bank);
  graph_->LoadBankFromImage(ctx_.dev);
  bool bypass = false;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    bypass = EqBypassed(ctx_.dev.param, eq_);
  }
  graph_->SetBypassShown(bypass);
}

void InputEqSection::Deselect() {
  selected_ = -1;
  graph_->SetSelectedBand(-1);
}

void InputEqSection::SetBypassShown(bool on) { graph_->SetBypassShown(on); }
bool InputEqSection::BypassShown() const { return graph_->BypassShown(); }

void InputEqSection::ResetBank() {
  ResetEqBank(ctx_.dev, eq_.bank);
  Reload();
}

void InputEqSection::SetTextColour(QColor c) { text_colour_ = c; }

void InputEqSection::Retranslate() { graph_->SetLanguage(ctx_.Lang()); }

bool InputEqSection::TakesWheel(const QWidget* w) const { return w == graph_; }

void InputEqSection::OnBandChanged(int band) { ApplyPanelBand(ctx_.dev, *graph_, band); }

void InputEqSection::OnBandPicked(int band) { selected_ = band; }

void InputEqSection::OnEmptyClicked() { Deselect(); }

void InputEqSection::OnCopyPaste(int op, int bank) {
  EqClipboard& clip = WindowEqClipboard(this);
  if (op == 0) {
    clip.Copy(bank);
  } else {
    (void)clip.Paste(ctx_.dev, bank);
  }
  Reload();
}

}  // namespace rb482
