// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/edit_history.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>

#include "core/model/atomic_file.h"
#include "core/modes/mode_files.h"
#include "ui/app/editor_page.h"
#include "ui/app/history_panel.h"
#include "ui/app/language.h"
#include "ui/app/main_frame.h"
#include "ui/app/main_view.h"
#include "ui/app/message_hub.h"
#include "ui/app/navigator.h"
#include "ui/app/offline_document.h"
#include "ui/app/push_preview.h"

namespace rb482 {

// Takes the present mirror as the first state, then wires up what can change it or move through
// it: the key pause and catch-up timers, the shortcuts, the application event filter, the end of a
// synchronisation and the ribbon commands. Relabel comes last and gives the ribbon buttons their
// captions and menus.
EditHistory::EditHistory(AppContext& ctx, MainFrame& frame)
    : QObject(&frame), ctx_(ctx), frame_(frame) {
  setObjectName(QStringLiteral("editHistory"));
  history_.Reset(Mirror());
  key_pause_.setSingleShot(true);
  key_pause_.setInterval(kGesturePauseMs);
  connect(&key_pause_, &QTimer::timeout, this, &EditHistory::EndGesture);
  catch_up_.setInterval(kCatchUpPeriodMs);
  connect(&catch_up_, &QTimer::timeout, this, &EditHistory::CatchUp);
  catch_up_.start();

  auto shortcut = [this](const QKeySequence& k, bool (EditHistory::*fn)()) {
    auto* s = new QShortcut(k, &frame_);
    // Application-wide, so that undo and redo also work while a dialog rather than the main window
    // is active.
    s->setContext(Qt::ApplicationShortcut);
    connect(s, &QShortcut::activated, this, [this, fn] { (this->*fn)(); });
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &EditHistory::Undo);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &EditHistory::Redo);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &EditHistory::Redo);
  qApp->installEventFilter(this);

  // A read-back is the processor's own state: a new history. A write-back after a mode
  // file was loaded is one step.
  ctx_.hub.Subscribe(kMsgSyncDone, this, [this](intptr_t w, intptr_t) {
    // 0 marks the end of a read-back, any other value the end of a write-back.
    if (w == 0) {
      // The decoding leaves the image's reserved tail alone; after a read-back it is the
      // processor's as well, so that the mirror is what the processor holds.
      {
        // The lock's scope ends before Restart, which calls Mirror, and that takes model_mutex
        // itself.
        std::lock_guard lk(ctx_.dev.model_mutex);
        std::copy(ctx_.dev.param.block.begin() + kImageCopiedEnd,
                  ctx_.dev.param.block.begin() + kImageSize,
                  ctx_.dev.param.image.begin() + kImageCopiedEnd);
      }
      Restart();
    } else {
      VerifyAfterLoad();
    }
  });
  ctx_.hub.Subscribe(kUiLanguageChanged, this, [this](intptr_t, intptr_t) { Relabel(); });

  frame_.SetCommandHandler(kCmdHistory, [this] { ShowPanel(); });
  frame_.SetCommandHandler(kCmdPushToProcessor, [this] { OnPushCommand(); });
  frame_.SetCommandHandler(kCmdCompareWithProcessor, [this] { OnCompareCommand(); });
  frame_.SetCommandHandler(kCmdStoreA, [this] { StoreSlot(0); });
  frame_.SetCommandHandler(kCmdStoreB, [this] { StoreSlot(1); });
  frame_.SetCommandHandler(kCmdSwitchAB, [this] { SwitchAB(); });
  Relabel();
}

EditHistory::~EditHistory() { qApp->removeEventFilter(this); }

// Returns a copy made under the model lock, so callers can compare and push it without holding the
// lock.
BlockBytes EditHistory::Mirror() const {
  std::lock_guard lk(ctx_.dev.model_mutex);
  return MirrorBlock(ctx_.dev.param);
}

// Decides whether input to `obj` may open a gesture: it must be a widget in the main frame or in a
// window with a parent widget. Top-level windows without a parent are left out.
bool EditHistory::Tracked(QObject* obj) const {
  auto* w = qobject_cast<QWidget*>(obj);
  if (w == nullptr) return false;
  QWidget* win = w->window();
  if (win == nullptr) return false;
  // The panel, the preview and message boxes change nothing by themselves.
  if (qobject_cast<QMessageBox*>(win) || win->objectName() == QLatin1String("pushPreview") ||
      win == panel_.data())
    return false;
  return win == &frame_ || win->parentWidget() != nullptr;
}

// Only watches: it returns false for every event, so the controls get their input unchanged.
bool EditHistory::eventFilter(QObject* obj, QEvent* ev) {
  switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (Tracked(obj)) {
        // A click during the pause after typing closes the typing first, so the keys and the click
        // become two steps.
        if (key_pause_.isActive()) {
          key_pause_.stop();
          EndGesture();
        }
        BeginGesture();
      }
      break;
    case QEvent::MouseButtonRelease:
      // After the control has handled the release (and sent its last value).
      if (InGesture() && !key_pause_.isActive())
        QTimer::singleShot(0, this, [this] {
          // Tested again because a key or wheel event may have come between the release and this
          // turn; the gesture is then left for the key pause to end.
          if (!key_pause_.isActive()) EndGesture();
        });
      break;
    case QEvent::KeyPress:
    case QEvent::Wheel: {
      if (!Tracked(obj)) break;
      if (ev->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(ev);
        // Whatever a Ctrl shortcut changes is not framed as a gesture; CatchUp records it instead.
        if (k->modifiers() & Qt::ControlModifier) break;  // shortcuts, undo itself
        if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt ||
            k->key() == Qt::Key_Meta)
          break;
      }
      BeginGesture();
      // Each key or wheel event restarts the pause. With 600 ms, keys at 0, 400 and 900 ms form
      // one gesture that ends at 1500 ms.
      key_pause_.start();
      break;
    }
    default:
      break;
  }
  return false;
}

// Does not nest: a second press or key during a gesture keeps the first snapshot. While a block is
// being applied no gesture opens at all.
void EditHistory::BeginGesture() {
  if (InGesture() || applying_) return;
  // Changes made before the press are recorded first, otherwise they would be merged into this
  // gesture's step.
  CatchUp();
  gesture_ = Mirror();
}

void EditHistory::EndGesture() {
  if (!InGesture()) return;
  const BlockBytes before = *gesture_;
  // Cleared before recording, so that InGesture is already false when the listeners of
  // historyChanged run.
  gesture_.reset();
  if (history_.Record(before, Mirror())) Q_EMIT historyChanged();
}

// Called by the timer and before each move through the history. It holds back during a gesture,
// which makes its own comparison at the end, while a block is being applied, and until the link is
// synchronised.
void EditHistory::CatchUp() {
  if (InGesture() || applying_ || !ctx_.dev.link.synchronised.load()) return;
  const BlockBytes* at = history_.Current();
  if (at == nullptr) return Restart();
  const BlockBytes now = Mirror();
  if (now != *at && history_.Record(*at, now)) Q_EMIT historyChanged();
}

// Drops an open gesture and its pause as well; its snapshot belongs to the old history and must
// not be recorded into the new one.
void EditHistory::Restart() {
  gesture_.reset();
  key_pause_.stop();
  history_.Reset(Mirror());
  Q_EMIT historyChanged();
}

void EditHistory::RefreshPages() {
  if (ctx_.nav != nullptr) {
    if (EditorPage* p = ctx_.nav->CurrentPage()) p->RefreshFromDevice();
  }
  Q_EMIT frame_.View()->deviceRefreshed();
  ctx_.hub.Publish(kUiDeviceRefreshed);
}

// applying_ covers both the push and the page refresh, which keeps BeginGesture and CatchUp from
// recording the undo itself as a new step. If the mirror ends up different from the step, the next
// CatchUp records that difference.
void EditHistory::Hold(const BlockBytes& target) {
  applying_ = true;
  const PushResult r = PushBlock(ctx_.dev, target, {.verify = false, .paced = false});
  RefreshPages();
  applying_ = false;
  (void)r;
  Q_EMIT historyChanged();
}

bool EditHistory::Undo() {
  // An unfinished gesture and any unframed change become steps first, so that the latest change is
  // what gets undone. EndGesture has to come first, because CatchUp does nothing while a gesture
  // is open.
  EndGesture();
  CatchUp();
  const auto b = history_.Undo();
  if (!b) return false;
  Hold(*b);
  return true;
}

bool EditHistory::Redo() {
  EndGesture();
  CatchUp();
  const auto b = history_.Redo();
  if (!b) return false;
  Hold(*b);
  return true;
}

bool EditHistory::GoTo(size_t steps) {
  EndGesture();
  CatchUp();
  // Compared only after pending changes are recorded: if a drag in progress moves the position
  // from 5 to 6, GoTo(5) takes that drag back instead of returning early.
  if (steps == history_.Position()) return true;
  const auto b = history_.GoTo(steps);
  if (!b) return false;
  Hold(*b);
  return true;
}

void EditHistory::Notify(const QString& text) { frame_.View()->ShowInfoText(text, 3000); }

// The caller takes `before` from the mirror ahead of the call; it is the start of the recorded
// step and the state offered for rolling back. The step is recorded whatever the outcome, since
// the mirror may have changed even when the processor did not confirm. An outcome not named below
// shows no message.
PushResult EditHistory::HoldVerified(const BlockBytes& target, const BlockBytes& before) {
  const int lang = ctx_.Lang();
  EndGesture();
  CatchUp();
  applying_ = true;
  PushResult r = PushBlock(ctx_.dev, target);
  RefreshPages();
  applying_ = false;
  if (history_.Record(before, Mirror())) Q_EMIT historyChanged();
  if (r.outcome == PushOutcome::kConfirmed) {
    Notify(Tq(lang, "已发送 %1 项，设备已确认。", "Sent %1 record(s); the processor holds them.")
               .arg(r.records_sent));
  } else if (r.outcome == PushOutcome::kNotSent) {
    Notify(Tq(lang, "未连接设备：只改了文档。", "No processor: only the document changed."));
  } else if (r.outcome == PushOutcome::kDiffers || r.outcome == PushOutcome::kNoAnswer) {
    OfferRollBack(r.remaining, r.outcome != PushOutcome::kNoAnswer, before);
  }
  return r;
}

void EditHistory::OfferRollBack(const std::vector<Difference>& remaining, bool answered,
                                const BlockBytes& before) {
  const int lang = ctx_.Lang();
  QString text = !answered ? Tq(lang, "设备没有回应，不能确认它保存了这些设置。",
                                "The processor did not answer: it may not hold these settings.")
                           : Tq(lang, "回读后设备与所要的设置不同：",
                                "Read back, the processor differs from what was meant:");
  const QStringList lines = DifferenceTexts(remaining, lang);
  // At most eight differences are listed: with eleven, the first eight are shown, followed by an
  // ellipsis.
  for (int i = 0; i < lines.size() && i < 8; ++i) text += QLatin1Char('\n') + lines[i];
  if (lines.size() > 8) text += QStringLiteral("\n…");
  text += QLatin1Char('\n') + Tq(lang, "恢复到之前的状态吗？", "Roll back to the state before?");
  // Any answer but Yes, closing the box included, leaves the state as it is.
  if (frame_.View()->AskBox(text, QString(), BoxButtons::kYesNo, BoxIcon::kWarning) !=
      BoxAnswer::kYes)
    return;
  applying_ = true;
  const PushResult back = PushBlock(ctx_.dev, before);
  RefreshPages();
  applying_ = false;
  // Going back is recorded as a further step from the current state rather than by removing one,
  // so it can be undone too.
  if (history_.Record(*history_.Current(), Mirror())) Q_EMIT historyChanged();
  Notify(back.Held() ? Tq(lang, "已恢复。", "Rolled back.")
                     : Tq(lang, "恢复未被确认。", "The roll back was not confirmed."));
}

void EditHistory::VerifyAfterLoad() {
  CatchUp();  // the load is a step: the state before it is the one to roll back to
  const BlockBytes meant = Mirror();
  const BlockBytes* prev =
      history_.Position() > 0 ? history_.State(history_.Position() - 1) : nullptr;
  // At the first position there is no earlier state, and `before` is then the loaded block itself.
  const BlockBytes before = prev != nullptr ? *prev : meant;
  applying_ = true;
  const VerifyResult v = VerifyBlock(ctx_.dev, meant);
  applying_ = false;
  // A full read-back without differences ends silently; only a mismatch or an incomplete answer
  // refreshes the pages and asks the user.
  if (v.complete && v.remaining.empty()) return;
  RefreshPages();
  OfferRollBack(v.remaining, v.complete, before);
}

// An installed hook answers in place of the dialog. Either way the result is true only when
// sending, so a compare can never lead to a push.
bool EditHistory::Preview(const std::vector<Difference>& d, bool sending) {
  if (preview_hook_) return preview_hook_(d, sending) && sending;
  const int lang = ctx_.Lang();
  PushPreview dlg(lang,
                  sending ? Tq(lang, "推送到设备", "Push to processor")
                          : Tq(lang, "与设备比较", "Compare with processor"),
                  d, sending, &frame_);
  return dlg.exec() == QDialog::Accepted && sending;
}

PushResult EditHistory::PushWithPreview(const BlockBytes& target) {
  const BlockBytes before = Mirror();
  const std::vector<Difference> d = DiffBlocks(before, target);
  // The preview appears even when nothing differs, but then nothing is sent, and a default
  // PushResult is returned as it is after a cancel.
  if (!Preview(d, true) || d.empty()) return {};
  return HoldVerified(target, before);
}

void EditHistory::Compare(const BlockBytes& target) {
  Preview(DiffBlocks(Mirror(), target), false);
}

// Asks the document source first and falls back to a file when there is none or it gives nothing.
// A cancelled choice and a refused file both end in nullopt, the latter after a message.
std::optional<BlockBytes> EditHistory::AskDocument() {
  if (document_) {
    if (auto b = document_()) return b;
  }
  QString path;
  if (file_hook_) {
    path = file_hook_(false);
  } else {
    QFileDialog dlg(&frame_);
    dlg.setNameFilter(QStringLiteral("Mode Files (*.mode)"));
    dlg.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      path = dlg.selectedFiles().first();
  }
  if (path.isEmpty()) return std::nullopt;
  const auto bytes = ReadFileHead(QFile::encodeName(path).toStdString(), kModeFileSize);
  // The file is decoded into a model of its own, so the device's mirror stays untouched while the
  // user is still looking at the preview.
  ParamModel m;
  std::string model;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    model = ctx_.dev.identity.ModelName();
  }
  const ModeFileCheck c = bytes ? ApplyModeFileBytes(m, model, *bytes) : ModeFileCheck::kUnreadable;
  if (c != ModeFileCheck::kApplied) {
    frame_.View()->AskBox(QString::fromStdString(ModeFileRefusalText(ctx_.Lang(), c)), QString(),
                          BoxButtons::kOk, BoxIcon::kWarning);
    return std::nullopt;
  }
  return m.block;  // the file's block as it stands, the source fitted to the model
}

bool EditHistory::NeedProcessor() {
  if (ctx_.dev.link.connected.load()) return true;
  // Offline the mirror is the document itself: a comparison would only find it equal.
  Notify(Tq(ctx_.Lang(), "请先连接设备!", "Please connect device!"));
  return false;
}

void EditHistory::OnPushCommand() {
  if (!NeedProcessor()) return;
  if (auto b = AskDocument()) PushWithPreview(*b);
}

void EditHistory::OnCompareCommand() {
  if (!NeedProcessor()) return;
  if (auto b = AskDocument()) Compare(*b);
}

void EditHistory::StoreSlot(int slot) {
  // Only the lowest bit counts, so that any number maps to slot 0 or 1.
  slot &= 1;
  EndGesture();
  slots_[size_t(slot)] = Mirror();
  // The slot just stored is the live one: after Store A and then Store B, the first switch goes to
  // A.
  live_slot_ = slot;
  Relabel();
  Notify(Tq(ctx_.Lang(), "已存入 %1。", "Stored in %1.")
             .arg(slot == 0 ? QLatin1Char('A') : QLatin1Char('B')));
}

bool EditHistory::SwitchAB() {
  const int lang = ctx_.Lang();
  // Before anything is stored live_slot_ is -1 and this picks slot 0, which is empty, so the
  // message below appears. With only A stored it picks B, with the same result.
  const int to = live_slot_ == 0 ? 1 : 0;
  if (!slots_[size_t(to)]) {
    Notify(Tq(lang, "请先存入 A 和 B。", "Store A and B first."));
    return false;
  }
  // Before switching away, the live slot keeps what was changed since it was stored.
  if (live_slot_ >= 0) slots_[size_t(live_slot_)] = Mirror();
  const BlockBytes before = Mirror();
  live_slot_ = to;
  Relabel();
  // The target slot is pushed and verified like any other block. The return value says only that
  // the switch was made, not that the processor confirmed it.
  HoldVerified(*slots_[size_t(to)], before);
  return true;
}

bool EditHistory::SaveSlot(int slot, const QString& path) {
  const auto& b = slots_[size_t(slot & 1)];
  if (!b || path.isEmpty()) return false;
  Identity id;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    // The identity is copied so that the file is written without holding the model lock.
    id = ctx_.dev.identity;
  }
  return WriteModeFileOrSay(frame_, id, *b, path);
}

HistoryPanel* EditHistory::Panel() {
  // Made on first use as a child of the frame. The QPointer notices if the panel is destroyed, and
  // the next call makes a new one.
  if (!panel_) panel_ = new HistoryPanel(*this, ctx_.Lang(), &frame_);
  return panel_;
}

void EditHistory::ShowPanel() {
  HistoryPanel* p = Panel();
  p->show();
  p->raise();
  p->activateWindow();
}

// Safe to repeat: it runs at construction, after a language change and whenever the live slot
// changes.
void EditHistory::Relabel() {
  const int lang = ctx_.Lang();
  Ribbon* ribbon = frame_.GetRibbon();
  if (QToolButton* ab = ribbon->Button(kCmdSwitchAB)) {
    ab->setText(live_slot_ < 0 ? QStringLiteral("A/B")
                               : QStringLiteral("A/B: %1").arg(live_slot_ == 0 ? 'A' : 'B'));
    ab->setAccessibleName(ab->text());
  }
  for (int slot = 0; slot < 2; ++slot) {
    QToolButton* store = ribbon->Button(slot == 0 ? kCmdStoreA : kCmdStoreB);
    if (store == nullptr) continue;
    // The menu and its connection are made once per button; later calls only replace the text of
    // its one action.
    if (store->menu() == nullptr) {
      auto* menu = new QMenu(store);
      QAction* save = menu->addAction(QString());
      connect(save, &QAction::triggered, this, [this, slot] {
        QString path;
        if (file_hook_) {
          path = file_hook_(true);
        } else {
          path = QFileDialog::getSaveFileName(&frame_, QString(), QString(),
                                              QStringLiteral("Mode Files (*.mode)"));
        }
        // The test is case-sensitive: "x.MODE" becomes "x.MODE.mode". A cancelled dialog leaves
        // the path empty, and SaveSlot then returns without writing.
        if (!path.isEmpty() && !path.endsWith(QLatin1String(".mode"))) path += ".mode";
        SaveSlot(slot, path);
      });
      store->setMenu(menu);
      store->setPopupMode(QToolButton::MenuButtonPopup);
    }
    store->menu()->actions().front()->setText(
        slot == 0 ? Tq(lang, "把 A 存为模式文件...", "Save A as a mode file...")
                  : Tq(lang, "把 B 存为模式文件...", "Save B as a mode file..."));
    store->setAccessibleName(store->text());
  }
  if (panel_) panel_->SetLanguage(lang);
}

}  // namespace rb482
