// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/offline_document.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QShortcut>

#include "core/model/atomic_file.h"
#include "core/modes/mode_files.h"
#include "ui/app/edit_history.h"
#include "ui/app/language.h"
#include "ui/app/main_frame.h"
#include "ui/app/main_view.h"
#include "ui/app/message_hub.h"
#include "ui/app/native_path.h"

namespace rb482 {

// Edits a mode file as a document while no processor is connected, using the model mirror as the
// place where the values live. Opening a file fills the mirror; a timer and the edit history then
// call Track, which copies the mirror into working_, and comparing that with saved_ tells whether
// the file is behind. Saving goes through the function below, which builds the image from the
// front of the block, writes the file and shows a warning box on failure. When a processor's
// read-back arrives, the document is compared, optionally sent and saved, and then closed.
bool WriteModeFileOrSay(MainFrame& frame, const Identity& header, const BlockBytes& block,
                        const QString& path) {
  std::array<uint8_t, kImageSize> image;
  std::copy_n(block.begin(), kImageSize, image.begin());
  const auto file = BuildModeFile(header, block, image);
  const std::string p = NativePathString(path);
  const int err = WriteFileAtomic(p, file);
  if (err != 0) {
    frame.View()->AskBox(QString::fromStdString(CantWriteFileText(err, p)),
                         QString::fromUtf8(kCantWriteFileTitle), BoxButtons::kOk,
                         BoxIcon::kWarning);
    return false;
  }
  return true;
}

OfflineDocument::OfflineDocument(AppContext& ctx, MainFrame& frame)
    : QObject(&frame), ctx_(ctx), frame_(frame) {
  setObjectName(QStringLiteral("offlineDocument"));
  check_.setInterval(kOfflineCheckMs);
  connect(&check_, &QTimer::timeout, this, &OfflineDocument::Track);
  connect(frame_.Edits(), &EditHistory::historyChanged, this, &OfflineDocument::Track);
  // Runs only with a document open, so an ordinary connection passes without questions.
  ctx_.hub.Subscribe(kMsgSyncDone, this, [this](intptr_t w, intptr_t) {
    if (w == 0 && IsOpen()) OnProcessorConnected();
  });
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &frame_);
  connect(save, &QShortcut::activated, this, [this] {
    if (Active()) Save();
  });
  auto* save_as = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &frame_);
  connect(save_as, &QShortcut::activated, this, [this] {
    if (Active()) SaveAs();
  });
  // Push and compare take the document when one is open.
  frame_.Edits()->SetDocumentSource([this]() -> std::optional<BlockBytes> { return Block(); });
}

// The link flag is read afresh on each call, so the shortcuts and the offline title mark follow a
// connection without being told.
bool OfflineDocument::Active() const { return IsOpen() && !ctx_.dev.link.connected.load(); }

bool OfflineDocument::Open(const QString& path) {
  const std::string p = NativePathString(path);
  int err = 0;
  const auto bytes = ReadFileHead(p, kModeFileSize, &err);
  ParamModel m;
  Identity header;
  if (bytes && bytes->size() >= kIdentitySize)
    std::copy_n(bytes->begin(), kIdentitySize, header.bytes.begin());
  // The file is applied to a local model under its own model name, as there is no processor to
  // compare it with. A refused file therefore leaves the mirror and the document already open
  // untouched.
  const ModeFileCheck c =
      bytes ? ApplyModeFileBytes(m, header.ModelName(), *bytes) : ModeFileCheck::kUnreadable;
  if (c != ModeFileCheck::kApplied) {
    frame_.View()->AskBox(
        c == ModeFileCheck::kUnreadable
            ? Tq(ctx_.Lang(), "无法读取 %1", "Cannot read %1").arg(PathForDisplay(path))
            : QString::fromStdString(ModeFileRefusalText(ctx_.Lang(), c)),
        QString(), BoxButtons::kOk, BoxIcon::kWarning);
    return false;
  }
  std::copy_n(bytes->begin(), kIdentitySize, header_.bytes.begin());
  path_ = QFileInfo(path).absoluteFilePath();
  // The image takes the whole front of the file's block, reserved bytes too, so that an
  // unchanged document saves byte for byte as it was read.
  std::copy_n(m.block.begin(), kImageSize, m.image.begin());
  {
    // Both copies come from the mirror under the same lock that fills it, so the new document
    // starts unmodified.
    std::lock_guard lk(ctx_.dev.model_mutex);
    ctx_.dev.param = m;
    saved_ = working_ = MirrorBlock(ctx_.dev.param);
  }
  frame_.Edits()->Restart();
  Q_EMIT frame_.View()->deviceRefreshed();
  if (EditorPage* page = frame_.View()->CurrentPage()) page->RefreshFromDevice();
  ctx_.hub.Publish(kUiDeviceRefreshed);
  // A name with bytes that are not UTF-8 cannot be stored as text, so it stays out of the recent
  // list.
  if (!PathHasRawBytes(path_)) ctx_.settings.AddRecentFile(path_);
  check_.start();
  UpdateTitle();
  return true;
}

void OfflineDocument::Track() {
  if (!IsOpen()) return;
  // Once connected, the mirror holds the processor's values; copying them would overwrite the
  // document, so working_ stays as it last was offline.
  if (!ctx_.dev.link.connected.load()) {
    std::lock_guard lk(ctx_.dev.model_mutex);
    working_ = MirrorBlock(ctx_.dev.param);
  }
  UpdateTitle();
}

bool OfflineDocument::Modified() const { return IsOpen() && working_ != saved_; }

std::optional<BlockBytes> OfflineDocument::Block() const {
  if (!IsOpen()) return std::nullopt;
  return working_;
}

void OfflineDocument::UpdateTitle() {
  const QString program = QString::fromUtf8(kWindowTitle);
  if (!IsOpen()) {
    frame_.setWindowTitle(program);
    frame_.setWindowModified(false);
    return;
  }
  const QString offline = Active() ? Tq(ctx_.Lang(), "（离线）", " (offline)") : QString();
  // Qt replaces [*] with an asterisk while the window is marked modified and with nothing
  // otherwise: live.mode becomes "live.mode* (offline) - " and the program name.
  frame_.setWindowTitle(PathForDisplay(QFileInfo(path_).fileName()) + QStringLiteral("[*]") +
                        offline + QStringLiteral(" - ") + program);
  frame_.setWindowModified(Modified());
}

bool OfflineDocument::WriteTo(const QString& path) {
  // Picks up edits made since the last timer tick.
  Track();
  Identity header = header_;
  header.SetCommandSetVersion(kAcceptedCommandSet);
  // A failed write returns before path_ and saved_ change, so the document keeps its old file and
  // still counts as modified.
  if (!WriteModeFileOrSay(frame_, header, working_, path)) return false;
  path_ = QFileInfo(path).absoluteFilePath();
  saved_ = working_;
  ctx_.settings.AddRecentFile(path_);
  UpdateTitle();
  return true;
}

// Needs an open document but not an offline one, because OnProcessorConnected saves while the link
// is up.
bool OfflineDocument::Save() { return IsOpen() && WriteTo(path_); }

bool OfflineDocument::SaveAs(const QString& given) {
  if (!IsOpen()) return false;
  QString path = given;
  if (path.isEmpty()) {
    path = file_hook_ ? file_hook_(QFileInfo(path_).fileName())
                      : QFileDialog::getSaveFileName(&frame_, QString(), path_,
                                                     QStringLiteral("Mode Files (*.mode)"));
  }
  // Empty here means the dialog was cancelled.
  if (path.isEmpty()) return false;
  // "live" becomes "live.mode", while "LIVE.MODE" stays as it is.
  if (!path.endsWith(QLatin1String(".mode"), Qt::CaseInsensitive)) path += QStringLiteral(".mode");
  return WriteTo(path);
}

void OfflineDocument::OnProcessorConnected() {
  const int lang = ctx_.Lang();
  BlockBytes held;
  {
    // Held only for the copy: the boxes below wait for the user, and the mutex must not be locked
    // meanwhile.
    std::lock_guard lk(ctx_.dev.model_mutex);
    held = MirrorBlock(ctx_.dev.param);
  }
  const QString name = QFileInfo(path_).fileName();
  if (working_ != held) {
    const BoxAnswer a = frame_.View()->AskBox(
        Tq(lang,
           "已连接设备，但文档 %1 的设置与设备不同。\n"
           "选“是”把文档的设置发送到设备（先显示不同之处），选“否”保留设备的设置。",
           "A processor is connected, and the document %1 holds other settings.\n"
           "Yes sends the document's settings to the processor (after showing the "
           "differences); No keeps the processor's settings.")
            .arg(name),
        QString(), BoxButtons::kYesNo, BoxIcon::kQuestion);
    if (a == BoxAnswer::kYes) frame_.Edits()->PushWithPreview(working_);
  }
  // Changes not yet in the file are offered a save before the document closes.
  if (Modified() &&
      frame_.View()->AskBox(
          Tq(lang, "把文档的修改保存到 %1 吗？", "Save the document's changes to %1?").arg(name),
          QString(), BoxButtons::kYesNo, BoxIcon::kQuestion) == BoxAnswer::kYes) {
    Save();
  }
  // From now on the processor is what the editor edits.
  path_.clear();
  // With the path cleared no document is open, so UpdateTitle falls back to the bare program name.
  check_.stop();
  UpdateTitle();
}

}  // namespace rb482
