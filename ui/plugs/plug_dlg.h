// SPDX-License-Identifier: GPL-3.0-or-later
// CPlugDlg (dialog 479), the smart plug dialog: the power-on, power-off and four scene
// buttons, the three pages (device list 481, scene editor 482, remote learning 516), reset
// and help. It reads the plugs 200 ms after it opens, runs the add / remove handshakes and
// the plug value operations in its wait window, and follows messages 3024 and 3025.
// Modeless, one instance (a row of the page table's dialogs).
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/plugs/key_files.h"
#include "ui/app/app_context.h"
#include "ui/app/syn_dlg.h"
#include "ui/plugs/plug_ops.h"
#include "ui/plugs/plug_wait_dlg.h"

namespace rb482 {

class PlugListPage;
class ScenePage;
class PlugKeyPage;

class PlugDlg : public QDialog, public PlugOps {
  Q_OBJECT

 public:
  // Opens the help page; QDesktopServices::openUrl unless a test gives another.
  using UrlOpener = std::function<bool(const QUrl&)>;
  enum Page { kPageList = 0, kPageScene = 1, kPageKeys = 2 };

  // documents_folder: where the key folder lies (the user's documents folder when empty).
  PlugDlg(AppContext& ctx, QWidget* parent, PlugUiTiming timing = {}, UrlOpener opener = {},
          const QString& documents_folder = {});
  ~PlugDlg() override;

  void ShowPage(int page);
  int CurrentPage() const;
  // Power-on (4), power-off (5) and scenes 0..3 from the buttons.
  void SceneButton(int scene);
  void Reset();
  // False when the help page could not be written or opened.
  bool Help();
  // The page or small dialog of a template, shown (screenshots and tests).
  Q_INVOKABLE QWidget* ShowPart(int template_id);

  // PlugOps.
  void SetValue(int node, uint8_t value, const QString& wait_text, int delay_ms) override;
  void LearnKey(int node, int key) override;
  void TestKey(int node, int key) override;
  void AddPlug(uint32_t type, const std::string& utf8_name) override;
  void RemovePlug() override;
  bool RunScene(int scene, const QString& text) override;
  void PlugsChanged() override;
  const PlugKeyFiles& Keys() const override { return keys_; }
  const PlugUiTiming& Timing() const override { return timing_; }
  void Popup(const QString& text) override;

  PlugWaitDlg* Wait() const { return wait_; }
  SynDlg* Progress() const { return progress_; }
  PlugListPage* ListPage() const { return list_page_; }
  ScenePage* SceneEditor() const { return scene_page_; }
  PlugKeyPage* KeyPage() const { return key_page_; }
  QPushButton* Button(int id) const;
  QPushButton* PageButton(int page) const;
  // The help page's address (file and anchor), once written.
  static QString HelpFile();

 protected:
  void showEvent(QShowEvent* ev) override;
  void changeEvent(QEvent* ev) override;

 private:
  enum class Op { kNone, kHandshake, kSetValue, kLearn, kTest };

  void Retranslate();
  void StartupRead();
  void OnZWaveEvent(intptr_t function, intptr_t lparam);
  void OnProgress(intptr_t what, intptr_t lparam);
  void OnWaitEnded(PlugWaitDlg::End how);
  bool BeginOp(Op op, int node, int key);
  void ShowProgress(const QString& text, int timeout_ms);
  void CloseProgress();

  AppContext& ctx_;
  const PlugUiTiming timing_;
  UrlOpener opener_;
  PlugKeyFiles keys_;
  PlugWaitDlg* wait_;
  QPointer<SynDlg> progress_;
  QStackedWidget* pages_;
  QButtonGroup* page_group_;
  PlugListPage* list_page_;
  ScenePage* scene_page_;
  PlugKeyPage* key_page_;
  QTimer startup_;
  Op op_ = Op::kNone;
  int op_node_ = 0;
  int op_key_ = 0;
  bool reading_ = false;    // our plug read runs: its end may report a failure
  bool scene_run_ = false;  // a scene run shows the progress window
};

}  // namespace rb482
