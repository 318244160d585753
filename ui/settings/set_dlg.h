// SPDX-License-Identifier: GPL-3.0-or-later
// CSetDlg (dialog 335): the machine settings dialog. It shows the 14-byte settings record,
// edits its working copy (start and maximum volumes with their live writes, locks,
// power-on mode, volume save mode, HDMI mute and surround routing), writes it on Apply and
// carries the factory buttons of the four machine modes and the plug data reset.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <array>
#include <functional>

#include "core/settings/settings_core.h"
#include "ui/app/app_context.h"

namespace rb482 {

inline constexpr int kIdSetMicStartSlider = 1014;
inline constexpr int kIdSetMusicStartSlider = 1015;
inline constexpr int kIdSetMicMaxSlider = 1016;
inline constexpr int kIdSetMusicMaxSlider = 1019;
inline constexpr int kIdSetMicEnable = 1039;
inline constexpr int kIdSetMusicEnable = 1040;
inline constexpr int kIdSetMicStartLabel = 1005;
inline constexpr int kIdSetMusicStartLabel = 1002;
inline constexpr int kIdSetMicMaxLabel = 1006;
inline constexpr int kIdSetMusicMaxLabel = 1131;
inline constexpr int kIdSetStartGroup = 1197;
inline constexpr int kIdSetLockGroup = 1198;
inline constexpr int kIdSetPanelLock = 1046;
inline constexpr int kIdSetVolumeLock = 1047;
inline constexpr int kIdSetModeLock = 1048;
inline constexpr int kIdSetSaveModeGroup = 1201;
inline constexpr int kIdSetSaveAuto = 1190;
inline constexpr int kIdSetSaveWithMode = 1191;
inline constexpr int kIdSetPowerOnGroup = 1202;
inline constexpr int kIdSetPowerOnLabel = 1238;
inline constexpr int kIdSetPowerOnCombo = 1134;
inline constexpr int kIdSetHdmiGroup = 1186;
inline constexpr int kIdSetHdmiMute = 1049;
inline constexpr int kIdSetRoutingGroup = 1187;
inline constexpr int kIdSetRouteSide = 1192;
inline constexpr int kIdSetRouteBack = 1195;
inline constexpr int kIdSetRouteBoth = 1199;
inline constexpr int kIdSetFactoryGroup = 1183;
inline constexpr int kIdSetPlugGroup = 1185;
inline constexpr int kIdSetPlugHint = 1241;
inline constexpr int kIdSetClearPlugs = 1070;
inline constexpr int kIdSetApply = 1073;
inline constexpr int kIdSetCancel = 2;
inline constexpr int kSetPlugResetPopupMs = 4000;

class SetDlg : public QDialog {
  Q_OBJECT

 public:
  // Starts the plug reset procedure; true when it was started. The program's is the link's
  // (through the view); tests may give another.
  using PlugReset = std::function<bool(Device&)>;

  SetDlg(AppContext& ctx, QWidget* parent, PlugReset plug_reset = nullptr);

  // Every control from the working copy (which is the stored copy unless Cancel kept
  // unapplied edits in it), the model rule and the current machine mode.
  void Refresh();
  // Apply (1073).
  void Apply();
  // The window's close box: unapplied edits are dropped.
  void CloseBox();

  QSlider* StartSlider(VolumeChannel ch) const { return Ch(ch).start; }
  QSlider* MaxSlider(VolumeChannel ch) const { return Ch(ch).max; }
  QLabel* StartValueLabel(VolumeChannel ch) const { return Ch(ch).start_value; }

 public Q_SLOTS:
  // Cancel, Escape and the close box all end here.
  void done(int result) override;

 Q_SIGNALS:
  // The user closed the dialog: the ribbon's volume controls refresh.
  void closed();

 protected:
  void showEvent(QShowEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  struct Channel {
    VolumeChannel ch;
    QLabel* start_label = nullptr;
    QSlider* start = nullptr;
    QLabel* start_value = nullptr;
    QCheckBox* enable = nullptr;
    QLabel* max_label = nullptr;
    QSlider* max = nullptr;
    QLabel* max_value = nullptr;
  };
  const Channel& Ch(VolumeChannel ch) const { return ch == VolumeChannel::kMic ? mic_ : music_; }
  void BuildChannel(Channel& c, int start_label_id, int start_id, int enable_id, int max_label_id,
                    int max_id);
  void ConnectChannel(Channel& c);
  void RefreshChannel(const Channel& c, const SettingsRecord& r);
  void RetranslateCode();
  void OnFactory(int mode);
  void OnClearPlugs();
  template <typename F>
  void Edit(F&& f) {
    EditSettings(ctx_.dev, std::forward<F>(f));
  }

  AppContext& ctx_;
  PlugReset plug_reset_;
  Channel mic_, music_;
  QGroupBox* start_group_;
  QGroupBox* max_group_;
  QCheckBox* panel_lock_;
  QCheckBox* volume_lock_;
  QCheckBox* mode_lock_;
  QRadioButton* save_auto_;
  QRadioButton* save_mode_;
  QComboBox* power_on_;
  QLabel* power_on_label_;
  QGroupBox* hdmi_group_;
  QCheckBox* hdmi_mute_;
  QButtonGroup* routing_;
  std::array<QRadioButton*, 3> routes_{};
  std::array<QPushButton*, 4> factory_{};
  QPushButton* clear_plugs_;
  QPushButton* apply_;
  QPushButton* cancel_;
  bool refreshing_ = false;
};

}  // namespace rb482
