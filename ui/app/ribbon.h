// SPDX-License-Identifier: GPL-3.0-or-later
// The ribbon of the main frame: the application button, the two categories "Input" and
// "Output" with their eight panels each, and the buttons beside the tabs. Built in code;
// every control carries its command id, and every caption comes from a Chinese / English
// pair. The ribbon holds no device values: the volume controls set what it shows.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <array>
#include <memory>
#include <span>

#include "core/settings/volume_limits.h"

namespace rb482 {

inline constexpr int kCategoryInput = 0;
inline constexpr int kCategoryOutput = 1;
inline constexpr int kPanelCount = 8;
inline constexpr int kPanelPitch = 5;

// The ids of one category's copy of the controls.
struct CategoryIds {
  std::array<int, kLevelCount> caption;
  std::array<int, kLevelCount> slider;
  std::array<int, kLevelCount> mute;
  int gate_caption;
  int gate_slider;
  int pitch_slider;
  int load_mode;
  int load_file;
  int save_mode;
  int save_file;
};
const CategoryIds& RibbonIds(int category);
// The captions the ribbon starts with until the first refresh from a processor: the five
// levels (index 0..4) and the noise gate (index 5).
QString InitialRibbonCaption(int lang, int index);

// The application looks 205 .. 219 offered by the style menu.
struct LookDef {
  int id;
  const char* name;
};
std::span<const LookDef> ApplicationLooks();

class Ribbon : public QWidget {
  Q_OBJECT

 public:
  explicit Ribbon(int lang, QWidget* parent = nullptr);

  // Every built-in caption in the language (categories, panels, buttons, menus).
  void Relabel(int lang);
  int Lang() const { return lang_; }

  int ActiveCategory() const { return tabs_->currentIndex(); }
  void SetActiveCategory(int category);
  // The name of the active category as it is shown ("Input", "输出调节", ...).
  QString ActiveCategoryName() const { return tabs_->tabText(tabs_->currentIndex()); }
  QTabBar* Tabs() const { return tabs_; }

  QSlider* Slider(int id) const;
  QLabel* Caption(int id) const;
  QCheckBox* Check(int id) const;
  QWidget* Control(int id) const;
  QAction* Action(int id) const;
  QToolButton* Button(int id) const;
  QFrame* Panel(int category, int panel) const { return panels_[category][panel]; }
  QLabel* PanelCaption(int category, int panel) const { return panel_captions_[category][panel]; }
  QLabel* EditPanelCaption() const { return edit_caption_; }  // steps, push, compare, A/B
  QToolButton* AppButton() const { return app_button_; }

  // Sets a slider without raising its command.
  void SetSliderQuiet(int id, int value);
  // The check marks of the mode menus 456 / 457.
  void SetCurrentMode(int mode);
  void SetRecentFiles(const QStringList& files);
  QStringList RecentFiles() const { return recent_; }
  void SetLook(int look);

  // The slider the mouse wheel moves at this global position, or 0: the active category's
  // volume panels, the pitch panel (its pitch slider) or the noise gate slider.
  int WheelTarget(const QPoint& global_pos) const;

 protected:
  void paintEvent(QPaintEvent* ev) override;

 Q_SIGNALS:
  // A control was used: a slider moved by the user, a box clicked, a button or menu item.
  void command(int id);
  void categoryChanged(int category);

 private:
  QFrame* MakePanel(int category, int panel, QWidget* parent);
  void BuildCategory(int category, QWidget* page);
  QSlider* MakeSlider(int id, int width, int min, int max, QWidget* parent);
  QToolButton* MakeButton(int id, QWidget* parent, bool large);
  QAction* MakeAction(QMenu* menu, int id, bool checkable = false);
  void RebuildAppMenu();
  // A control made here, under its id, so that finding it walks no widget tree.
  void Remember(QWidget* w, int id);
  template <class T>
  T* Find(int id) const;
  // The output category joins the stack the first time it is shown: until then its controls
  // exist and follow the processor, but nothing lays them out, styles or draws them, which
  // keeps them off the editor's start-up.
  void AttachOutputCategory();

  int lang_;
  QToolButton* app_button_ = nullptr;
  QMenu* app_menu_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::unique_ptr<QWidget> output_page_;  // the output category while not yet in the stack
  QHash<int, QWidget*> by_id_;
  std::array<std::array<QFrame*, kPanelCount>, 2> panels_{};
  std::array<std::array<QLabel*, kPanelCount>, 2> panel_captions_{};
  std::array<QMenu*, 4> mode_menus_{};  // input load / save, output load / save
  QMenu* look_menu_ = nullptr;
  QStringList recent_;
  int look_ = 215;
  bool look_applied_ = false;
  QColor top_, bottom_;  // the look's background, top and bottom of the gradient
  QFrame* edit_panel_ = nullptr;
  QLabel* edit_caption_ = nullptr;
};

}  // namespace rb482
