// SPDX-License-Identifier: GPL-3.0-or-later
// CMainFrame: the main window with its ribbon, the main view and the status bar. It routes
// every ribbon command, keeps the status bar and the check marks up to date, applies the
// wheel rule of the ribbon and runs the exit path.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/modes/machine_modes.h"
#include "ui/app/app_context.h"
#include "ui/app/command_map.h"
#include "ui/app/dialog_host.h"
#include "ui/app/link_control.h"
#include "ui/app/main_view.h"
#include "ui/app/ribbon.h"
#include "ui/app/volume_controls.h"

namespace rb482 {

class EditHistory;
class OfflineDocument;

inline constexpr const char* kWindowTitle = "Controler_V23.01_20190402";
inline constexpr int kUpdateUiMs = 200;

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  using FileDialogHook = std::function<QString(bool save, const QString& default_name)>;
  using CommandHandler = std::function<void()>;

  MainFrame(AppContext& ctx, LinkControl* links, QWidget* parent = nullptr);
  ~MainFrame() override;

  Ribbon* GetRibbon() const { return ribbon_; }
  MainView* View() const { return view_; }
  VolumeControls& Volume() { return *volume_; }
  // Undo, redo, push, compare and A/B (ui/app/edit_history).
  EditHistory* Edits() const { return edits_; }
  // A mode file opened without a processor (ui/app/offline_document).
  OfflineDocument* Offline() const { return offline_; }
  QLabel* ConnectionPane() const { return pane_connection_; }
  QLabel* ModePane() const { return pane_mode_; }
  QCheckBox* BypassBox() const { return bypass_; }
  QPushButton* ResetEqButton() const { return reset_eq_; }

  // Runs a command as the ribbon would.
  void OnCommand(int id);
  // Adds or replaces the handler of a command.
  void SetCommandHandler(int id, CommandHandler h) { commands_.Add(id, std::move(h)); }
  // The modeless dialogs opened by commands (rows of the page table), by command id.
  DialogHost& Dialogs() { return dialogs_; }
  // Opens a mode file as the recent-file list does (the shell's files come here): loaded and
  // written to the connected processor, then listed as recent; no mode is designated.
  FileOutcome OpenDocument(const QString& path);
  // Replaces the file dialogs (tests).
  void SetFileDialogHook(FileDialogHook hook) { file_hook_ = std::move(hook); }

  // LoadLanguage: a new table file, the ribbon, the status bar and every open dialog.
  bool LoadLanguage();
  void SwitchLanguage();
  void ApplyLook(int look);

  // The smallest window at which the ribbon and every page are whole: the ribbon's width
  // and height, the page's smallest rectangle and the status bar. The window's minimum is
  // this, bounded by the screen; a window made smaller still scrolls the page area.
  QSize MinimumWindowSize() const;
  // What bounds the minimum instead of the screen (screenshots and tests on the small
  // offscreen screen); an empty size: the screen again.
  void SetMinimumLimit(QSize limit) {
    minimum_limit_ = limit;
    UpdateMinimumSize();
  }

  // The command-update pass: panes, check marks, the bypass box and the reset button.
  void UpdateCommandUi();

  // Disconnects with notice and ends the link; the window can then close.
  void ShutdownLink();

 protected:
  bool event(QEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;

 private:
  void BuildStatusBar();
  void UpdateMinimumSize();
  void RegisterCommands();
  void OnCategoryChanged(int category);
  void OnOpenModeFile();
  void OnSaveModeFile();
  void OnOpenRecent(int index);
  void AfterModeFileLoaded(const QString& path, bool recent);
  // The end of a write-back: the file joins the recent list, or the parts that did not
  // reach the processor are named.
  void OnWriteBackDone(intptr_t missing);
  void OnResetEq();
  void ShowAbout();
  QString AskFile(bool save, const QString& default_name);
  bool HandleWheel(QObject* obj, QEvent* ev);
  void RefreshRecent();

  AppContext& ctx_;
  LinkControl* links_;
  Ribbon* ribbon_;
  MainView* view_;
  std::unique_ptr<VolumeControls> volume_;
  QLabel* pane_connection_ = nullptr;
  QLabel* pane_mode_ = nullptr;
  QCheckBox* bypass_ = nullptr;
  QPushButton* reset_eq_ = nullptr;
  QTimer update_ui_;
  CommandMap commands_;
  DialogHost dialogs_;
  FileDialogHook file_hook_;
  bool link_closed_ = false;
  EditHistory* edits_ = nullptr;
  // A loaded mode file joins the recent list once the processor took all of it.
  QString pending_recent_;
  QSize minimum_limit_;
  OfflineDocument* offline_ = nullptr;
};

}  // namespace rb482
