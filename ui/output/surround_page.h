// SPDX-License-Identifier: GPL-3.0-or-later
// CSSVCDlg (template 334, page button "Location"): the surround level of each output with its
// "Locate" switch on the left, the room plan with the room size, the listener and the eight
// speakers on the right. Moving the listener or a speaker sends the level correction of the
// outputs it concerns and the room block; everything shown comes from the processor's mirror
// and is read again on every refresh.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "ui/app/editor_page.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_band_group.h"
#include "ui/output/delay_page.h"
#include "ui/output/room_panel.h"

namespace rb482 {

class SurroundPage : public EditorPage {
  Q_OBJECT

 public:
  static constexpr int kIdPanel = 1237;
  static constexpr int kIdReset = 1216, kIdModify = 1239, kIdCenter = 1238;
  static constexpr int kIdWidth = 1038, kIdLength = 1039;
  static constexpr int kIdWidthSpin = 1242, kIdLengthSpin = 1243;
  // Edits and spins of point p (0 the listener, 1..8 the speakers), x then y.
  static int EditId(int point, int axis);
  static int SpinId(int point, int axis);
  static int LocateId(int output);

  SurroundPage(AppContext& ctx, QWidget* parent);

  void RefreshFromDevice() override;

  CXBmpSlider* LevelSlider(int out) const { return level_[size_t(out)]; }
  QLabel* LevelLabel(int out) const { return level_label_[size_t(out)]; }
  QLabel* RoleLabel(int out) const { return role_[size_t(out)]; }
  QCheckBox* LocateBox(int out) const { return locate_[size_t(out)]; }
  QLineEdit* PointEdit(int point, int axis) const { return edit_[size_t(point)][size_t(axis)]; }
  DelaySpin* PointSpin(int point, int axis) const { return spin_[size_t(point)][size_t(axis)]; }
  QLineEdit* SizeEdit(int axis) const { return size_edit_[size_t(axis)]; }
  DelaySpin* SizeSpin(int axis) const { return size_spin_[size_t(axis)]; }
  RoomPanel* Panel() const { return panel_; }

 protected:
  void RetranslateCode() override;
  bool eventFilter(QObject* o, QEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;

 private:
  bool HandleWheel(QObject* target, QWheelEvent* ev);
  void BuildLevels(QWidget* box);
  QWidget* BuildRoomControls();
  void RefreshRoom();
  void OnLevelMoved(int out, int pos);
  void OnLocateToggled(int out, bool on);
  // A point moved (panel, typed, spin): the levels it changes and the room block.
  void OnPointMoved(int point, float x, float y);
  void ShowPoint(int point, float x, float y, bool spins);
  void OnPointTyped(int point);
  void OnPointSpin(int point, int axis, int pos);
  void OnModify(bool from_spins);
  void OnCenter();
  void OnReset();
  void SetPositionRanges(int w, int l);

  PageButtonBar* buttons_ = nullptr;
  std::array<CXBmpSlider*, 8> level_{};
  std::array<QLabel*, 8> level_label_{};
  std::array<QLabel*, 8> role_{};
  std::array<QCheckBox*, 8> locate_{};
  std::array<QLabel*, 8> name_{};
  std::array<std::array<QLineEdit*, 2>, RoomPanel::kPoints> edit_{};
  std::array<std::array<DelaySpin*, 2>, RoomPanel::kPoints> spin_{};
  std::array<QLineEdit*, 2> size_edit_{};
  std::array<DelaySpin*, 2> size_spin_{};
  RoomPanel* panel_ = nullptr;
  QGroupBox* levels_ = nullptr;
};

// "+1.0m" / "-0.5m": a coordinate as the page's edits show it.
QString PositionText(float metres);

}  // namespace rb482
