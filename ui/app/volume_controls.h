// SPDX-License-Identifier: GPL-3.0-or-later
// The volume controls on the ribbon: five levels with mute boxes and captions, the music
// noise gate and the music pitch. Both categories carry a copy; one handler per control
// serves both, and both copies always show the same value. Values come from the decoded
// parameter image and every move is sent at once.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "core/link/device.h"
#include "core/settings/volume_limits.h"
#include "ui/app/ribbon.h"

namespace rb482 {

// The levels, the gate, the pitch, their ranges and limits: core/settings/volume_limits.h.
inline constexpr int kHintMs = 1100;

class VolumeControls {
 public:
  using ShowInfoFn = std::function<void(const std::string& text, int ms)>;

  // `restart_pitch_timer` restarts the view's 2000 ms pitch refresh (timer 4).
  VolumeControls(Device& dev, Ribbon& ribbon, ShowInfoFn show_info,
                 std::function<void()> restart_pitch_timer);

  // Handles a ribbon command when it belongs to these controls; false otherwise.
  bool HandleCommand(int id);

  // Every slider and caption from the decoded values, then the mute boxes.
  void RefreshFromDevice();
  // The mute boxes from the decoded mute parameters (ticked when muted).
  void UpdateMuteBoxes();
  // Timer 4: both pitch sliders and the active category's panel caption.
  void RefreshPitch();
  // Captions again in the current language (after a language switch); until the first
  // refresh from a processor these are the ribbon's initial captions.
  void RefreshCaptions();
  bool Refreshed() const { return refreshed_; }

  bool Muted(int index) const;
  int MaxMic() const;
  int MaxMusic() const;

 private:
  int Lang() const { return dev_.language.load(); }
  int ActiveValue(int id_input, int id_output) const;
  void OnLevel(int index);
  void OnMute(int index);
  void OnGate();
  void OnPitch();
  void SetLevelUi(int index, int v);
  void SetGateUi(int v);
  void SetPitchUi(int p, bool caption);

  Device& dev_;
  Ribbon& ribbon_;
  ShowInfoFn show_info_;
  std::function<void()> restart_pitch_timer_;
  bool refreshed_ = false;  // RefreshFromDevice has run
  // The mute boxes of both categories, found once (they are refreshed several times a second).
  std::array<std::array<QPointer<QCheckBox>, 2>, kLevelCount> mute_boxes_{};
};

}  // namespace rb482
