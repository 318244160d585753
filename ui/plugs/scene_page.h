// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 482, the scene editor page of the smart plug dialog: one of the six scenes as a
// list of up to 28 steps (plug values, infrared keys, delays) that is edited, moved,
// saved to plug memory and run.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QWidget>

#include "core/plugs/plug_model.h"
#include "ui/app/app_context.h"
#include "ui/plugs/plug_ops.h"

namespace rb482 {

class ScenePage : public QWidget {
  Q_OBJECT

 public:
  ScenePage(AppContext& ctx, PlugOps& ops, QWidget* parent);

  // Plug data changed: the plug combo and the scene list from the mirrors.
  void Refresh();
  void Retranslate();
  // The selected scene into the list; the changed flag is cleared.
  void LoadScene();
  // The selected plug's controls and key combo.
  void ShowPlug();

  void AddValue();
  void AddKey();
  void AddDelay();
  void SetValue();
  void SetKey();
  void SetDelay();
  void Modify();
  void DeleteSelected();
  void MoveUp();
  void MoveDown();
  void ClearList();
  // False when the scene could not be written to the processor.
  bool Save();
  void Test();

  int SceneIndex() const { return scene_->currentIndex(); }
  bool Changed() const { return changed_; }
  // The rows' steps in list order (node id, value).
  std::vector<SceneStep> Steps() const;
  QComboBox* SceneBox() const { return scene_; }
  QTableWidget* List() const { return list_; }
  QComboBox* PlugBox() const { return plug_; }
  QComboBox* KeyBox() const { return key_; }
  QCheckBox* OnBox() const { return on_; }
  QCheckBox* LearnedOnlyBox() const { return learned_only_; }
  QSlider* LevelSlider() const { return level_; }
  QSlider* DelaySlider() const { return delay_; }
  QPushButton* Button(int id) const;

 private:
  enum class Kind { kValue, kKey, kDelay };
  // The step the controls make, or nothing after the refusal popup.
  bool MakeStep(Kind kind, SceneStep& out);
  void AppendStep(Kind kind);
  void ReplaceStep(Kind kind);
  void PutRow(int row, SceneStep step);
  void Select(int row);
  void ShowSliderTexts();

  AppContext& ctx_;
  PlugOps& ops_;
  QComboBox* scene_;
  QTableWidget* list_;
  QComboBox* plug_;
  QCheckBox* on_;
  QSlider* level_;
  QLabel* level_text_;
  QComboBox* key_;
  QCheckBox* learned_only_;
  QSlider* delay_;
  QLabel* delay_text_;
  bool changed_ = false;
};

}  // namespace rb482
