// SPDX-License-Identifier: GPL-3.0-or-later
// CRemoteDlg (dialog 373): remote-control learning. Twenty-five function buttons start a
// learn each; Apply sends the remote data; remote files (*.remo) are loaded and saved; Help
// shows the layout of the remote. While the dialog is open the status poll is off.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>

#include "core/remote/remote_core.h"
#include "ui/app/app_context.h"
#include "ui/remote/remote_study_dlg.h"

namespace rb482 {

inline constexpr int kTplRemote = 373;
inline constexpr int kIdRemoteApply = 1;
inline constexpr int kIdRemoteClose = 2;
inline constexpr int kIdRemoteLoad = 3;
inline constexpr int kIdRemoteSave = 4;
inline constexpr int kIdRemoteHelp = 5;
inline constexpr int kIdRemotePicture = 1624;

// The layout of the remote with the captions of the 25 functions (the help picture, drawn
// for the current language). `label` gives the caption of function 1..25.
QPixmap RemoteLayoutPicture(const std::function<QString(int)>& label, const QFont& font);

class RemoteDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for a remote file: the path, or empty when the user cancelled.
  using FileHook = std::function<QString(bool save)>;

  RemoteDlg(AppContext& ctx, QWidget* parent);
  ~RemoteDlg() override;

  // Function button n (1..25): 0x60 n and the learning window.
  void Learn(int function);
  void Apply();
  void LoadFile();
  void SaveFile();
  void ToggleHelp();

  RemoteStudyDlg* Study() const { return study_; }
  QPushButton* FunctionButton(int function) const { return buttons_[size_t(function - 1)]; }
  bool HelpShown() const;
  void SetFileHook(FileHook hook) { file_hook_ = std::move(hook); }

 protected:
  void showEvent(QShowEvent* ev) override;
  void hideEvent(QHideEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  QString AskFile(bool save);
  void RetranslateCode();
  void ResumePolling();

  AppContext& ctx_;
  std::array<QPushButton*, kRemoteFunctionCount> buttons_{};
  QPushButton* help_;
  QPushButton* close_;
  QLabel* picture_;  // the help picture
  RemoteStudyDlg* study_;
  FileHook file_hook_;
  bool polling_suspended_ = false;
  bool peak_before_ = true;
};

}  // namespace rb482
