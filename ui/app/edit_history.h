// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's steps: every user gesture (a drag from press to release, keys up to a pause
// after the last, a click on a reset or paste) becomes one step of the history; Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y move through it by making the processor hold the block of the
// step (only the difference goes out, or nothing offline). It also runs the ribbon's
// "Push to processor", "Compare with processor", "Store A", "Store B" and "A/B" commands
// with their preview and the verify that offers to roll back.
//
// Gestures are told by one application event filter over every window of the editor (the
// page controls, the ribbon, the dialogs): what the controls send during a gesture is left
// as it is; the step is the block before the press against the block after the release.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/sync/history.h"
#include "core/sync/push.h"
#include "ui/app/app_context.h"

namespace rb482 {

class MainFrame;
class HistoryPanel;

// Ribbon commands of this feature (beside the tabs).
inline constexpr int kCmdHistory = 33101;
inline constexpr int kCmdPushToProcessor = 33102;
inline constexpr int kCmdCompareWithProcessor = 33103;
inline constexpr int kCmdStoreA = 33104;
inline constexpr int kCmdStoreB = 33105;
inline constexpr int kCmdSwitchAB = 33106;

inline constexpr int kGesturePauseMs = 600;   // keys: the gesture ends this long after the last
inline constexpr int kCatchUpPeriodMs = 400;  // a change no gesture framed becomes a step

class EditHistory : public QObject {
  Q_OBJECT

 public:
  // Answers a preview: true to send. `sending` false: a compare, the answer is ignored.
  using PreviewHook = std::function<bool(const std::vector<Difference>& d, bool sending)>;
  // Asks for a mode file path ("" to cancel); `save` for a save dialog.
  using FileHook = std::function<QString(bool save)>;
  // Where "Push to processor" and "Compare with processor" take the block from when no file
  // is asked for (the offline document); nullopt to ask for a file.
  using DocumentSource = std::function<std::optional<BlockBytes>()>;

  EditHistory(AppContext& ctx, MainFrame& frame);
  ~EditHistory() override;

  const History& Steps() const { return history_; }
  bool Undo();
  bool Redo();
  bool GoTo(size_t steps);

  void BeginGesture();
  void EndGesture();
  bool InGesture() const { return gesture_.has_value(); }
  // A change of the mirror that no gesture framed becomes a step of its own.
  void CatchUp();
  // Starts a new history from the mirror as it stands.
  void Restart();

  // Shows the preview of `target` against the mirror, and on "Send" makes the processor
  // hold it and verifies. Returns the push's result (kAlreadyHeld when nothing was sent).
  PushResult PushWithPreview(const BlockBytes& target);
  // The same preview, without sending.
  void Compare(const BlockBytes& target);
  // Both need a processor: without one they say so and ask for nothing.
  void OnPushCommand();
  void OnCompareCommand();

  // A/B: slot 0 or 1 takes the mirror; the switch holds the other slot.
  void StoreSlot(int slot);
  bool SwitchAB();
  int LiveSlot() const { return live_slot_; }
  bool HasSlot(int slot) const { return slots_[size_t(slot & 1)].has_value(); }
  // Writes a slot as a mode file (atomically); false when empty or the write failed.
  bool SaveSlot(int slot, const QString& path);

  HistoryPanel* Panel();
  void ShowPanel();

  void SetPreviewHook(PreviewHook h) { preview_hook_ = std::move(h); }
  void SetFileHook(FileHook h) { file_hook_ = std::move(h); }
  void SetDocumentSource(DocumentSource s) { document_ = std::move(s); }
  void SetGesturePauseMs(int ms) { key_pause_.setInterval(ms); }
  // The ribbon's A/B caption and the panel, after a language change.
  void Relabel();

 Q_SIGNALS:
  void historyChanged();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  BlockBytes Mirror() const;
  // Undo and redo: the difference on the wire as the pages send it, no read-back.
  void Hold(const BlockBytes& target);
  // A push, an A/B switch: paced, read back; when the processor holds something else, says
  // what and offers to go back to `before`.
  PushResult HoldVerified(const BlockBytes& target, const BlockBytes& before);
  void RefreshPages();
  // After a mode file was written to the processor: everything read back and compared.
  void VerifyAfterLoad();
  // Says what differs and offers to go back to `before`.
  void OfferRollBack(const std::vector<Difference>& remaining, bool answered,
                     const BlockBytes& before);
  bool Tracked(QObject* obj) const;
  std::optional<BlockBytes> AskDocument();
  bool Preview(const std::vector<Difference>& d, bool sending);
  void Notify(const QString& text);
  bool NeedProcessor();

  AppContext& ctx_;
  MainFrame& frame_;
  History history_;
  std::optional<BlockBytes> gesture_;  // the block at the press
  bool applying_ = false;
  QTimer key_pause_;
  QTimer catch_up_;
  std::array<std::optional<BlockBytes>, 2> slots_;
  int live_slot_ = -1;
  QPointer<HistoryPanel> panel_;
  PreviewHook preview_hook_;
  FileHook file_hook_;
  DocumentSource document_;
};

}  // namespace rb482
