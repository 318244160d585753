// SPDX-License-Identifier: GPL-3.0-or-later
// A mode file opened without a processor: the mirror holds it, every page shows and edits
// it, nothing is sent. The title carries the file name and a modified mark; Save and
// Save As write it atomically (a failed save keeps the old file). When a processor
// connects while the document holds settings the processor does not, the editor asks
// whether to keep the processor's settings or send the document's (after the preview).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "core/model/identity.h"
#include "core/sync/block_diff.h"
#include "ui/app/app_context.h"

namespace rb482 {

class MainFrame;

inline constexpr int kOfflineCheckMs = 300;  // the modified mark follows the mirror

// Writes a block with its header as a mode file, atomically; a failure is said in a box
// (the old file stays as it was). Offline saves and A/B slots save through it.
bool WriteModeFileOrSay(MainFrame& frame, const Identity& header, const BlockBytes& block,
                        const QString& path);

class OfflineDocument : public QObject {
  Q_OBJECT

 public:
  using FileHook = std::function<QString(const QString& default_name)>;

  OfflineDocument(AppContext& ctx, MainFrame& frame);

  // Opens `path` into the mirror; false (after the refusal box) for a file that is no mode
  // file of command set 23 or cannot be read.
  bool Open(const QString& path);
  bool IsOpen() const { return !path_.isEmpty(); }
  // Offline: a document is open and no processor is connected.
  bool Active() const;
  QString Path() const { return path_; }
  bool Modified() const;
  // The document's block as edited (while offline) or as last held.
  std::optional<BlockBytes> Block() const;

  // Save: to its own file; Save As: to a new one (asked for). True when on disk.
  bool Save();
  bool SaveAs(const QString& path = QString());
  void SetFileHook(FileHook h) { file_hook_ = std::move(h); }

  // After the read-back of a processor that connected while the document was open.
  void OnProcessorConnected();

  // The frame's title: "name.mode[*] - <program>".
  void UpdateTitle();

 private:
  void Track();
  bool WriteTo(const QString& path);

  AppContext& ctx_;
  MainFrame& frame_;
  QString path_;
  Identity header_;
  BlockBytes saved_{};
  BlockBytes working_{};
  QTimer check_;
  FileHook file_hook_;
};

}  // namespace rb482
