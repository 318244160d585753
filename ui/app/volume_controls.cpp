// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/volume_controls.h"

#include <algorithm>

#include "core/link/senders.h"
#include "core/model/texts.h"
#include "ui/app/language.h"

namespace rb482 {

// Carries each ribbon control's value to the processor and back. A command id is matched to a
// control in HandleCommand, whose handler reads the slider of the open category, sends the value
// through SetDspParameter or StoreDspWords and writes it into the copies of both categories. The
// refresh methods go the other way: they copy decoded values out of the model under model_mutex,
// release it and then set the widgets. Muted takes that mutex itself, and its callers here call it
// with the mutex released.
VolumeControls::VolumeControls(Device& dev, Ribbon& ribbon, ShowInfoFn show_info,
                               std::function<void()> restart_pitch_timer)
    : dev_(dev),
      ribbon_(ribbon),
      show_info_(std::move(show_info)),
      restart_pitch_timer_(std::move(restart_pitch_timer)) {}

// Any category other than output falls back to the input copy, so a value comes back whichever
// category is open.
int VolumeControls::ActiveValue(int id_input, int id_output) const {
  const int id = ribbon_.ActiveCategory() == kCategoryOutput ? id_output : id_input;
  return ribbon_.Slider(id)->value();
}

bool VolumeControls::Muted(int index) const {
  std::lock_guard lk(dev_.model_mutex);
  return LevelMuted(dev_.param, index);
}

// The limit is a single received byte, so the result lies between 0 and 255.
int VolumeControls::MaxMic() const {
  std::lock_guard lk(dev_.model_mutex);
  return dev_.settings.received[kSettingsMicMax];
}

int VolumeControls::MaxMusic() const {
  std::lock_guard lk(dev_.model_mutex);
  return dev_.settings.received[kSettingsMusicMax];
}

bool VolumeControls::HandleCommand(int id) {
  const CategoryIds& in = RibbonIds(kCategoryInput);
  const CategoryIds& out = RibbonIds(kCategoryOutput);
  // The index is the same in both categories, so either copy of a control leads to the same
  // handler call.
  for (int i = 0; i < kLevelCount; ++i) {
    if (id == in.slider[i] || id == out.slider[i]) {
      OnLevel(i);
      return true;
    }
    if (id == in.mute[i] || id == out.mute[i]) {
      OnMute(i);
      return true;
    }
  }
  if (id == in.gate_slider || id == out.gate_slider) {
    OnGate();
    return true;
  }
  if (id == in.pitch_slider || id == out.pitch_slider) {
    OnPitch();
    return true;
  }
  return false;
}

void VolumeControls::SetLevelUi(int index, int v) {
  const int lang = Lang();
  const QString caption = QString::fromStdString(LevelCaption(lang, index, v));
  for (int c = 0; c < 2; ++c) {
    const CategoryIds& ids = RibbonIds(c);
    ribbon_.SetSliderQuiet(ids.slider[size_t(index)], v);
    ribbon_.Caption(ids.caption[size_t(index)])->setText(caption);
  }
}

void VolumeControls::OnLevel(int index) {
  const LevelControl& l = Level(index);
  const size_t i = size_t(index);
  int v = ActiveValue(RibbonIds(kCategoryInput).slider[i], RibbonIds(kCategoryOutput).slider[i]);
  const int lang = Lang();
  std::array<uint8_t, kSettingsSize> received;
  {
    std::lock_guard lk(dev_.model_mutex);
    // Copied whole so that the limit check and the hint below run without holding the mutex.
    received = dev_.settings.received;
  }
  const LimitedLevel limited = LimitLevel(index, v, received);
  // If the slider stands at 90 and the limit gives 80, v becomes 80: both sliders go back to 80
  // and 80 is what is sent.
  if (limited.lowered) {
    show_info_(LevelLimitText(lang, index), kHintMs);
    v = limited.value;
  }
  for (int c = 0; c < 2; ++c) ribbon_.SetSliderQuiet(RibbonIds(c).slider[i], v);
  SetDspParameter(dev_, l.module, l.param, v);
  if (l.warns_muted && Muted(index)) show_info_(MutedLevelText(lang), kHintMs);
  SetLevelUi(index, v);
}

// The new state is the opposite of what the model holds, not what the clicked box shows; the boxes
// are then set from the model again.
void VolumeControls::OnMute(int index) {
  const LevelControl& l = Level(index);
  // Muted now: unmute; otherwise mute.
  SetDspParameter(dev_, l.module, l.mute_param, MuteValue(!Muted(index)));
  UpdateMuteBoxes();
}

void VolumeControls::SetGateUi(int v) {
  const QString caption = QString::fromStdString(GateCaption(Lang(), v));
  for (int c = 0; c < 2; ++c) {
    const CategoryIds& ids = RibbonIds(c);
    ribbon_.SetSliderQuiet(ids.gate_slider, v);
    ribbon_.Caption(ids.gate_caption)->setText(caption);
  }
}

void VolumeControls::OnGate() {
  const int v =
      ActiveValue(RibbonIds(kCategoryInput).gate_slider, RibbonIds(kCategoryOutput).gate_slider);
  for (int c = 0; c < 2; ++c) ribbon_.SetSliderQuiet(RibbonIds(c).gate_slider, v);
  SetDspParameter(dev_, kGateModule, kGateParam, v);
  SetGateUi(v);
}

// With caption false only the two sliders move and the panel text stays.
void VolumeControls::SetPitchUi(int p, bool caption) {
  for (int c = 0; c < 2; ++c) ribbon_.SetSliderQuiet(RibbonIds(c).pitch_slider, p);
  if (caption) {
    // Both copies, as the sliders: the other category shows the value when it is opened
    // (without a processor no periodic refresh would bring it).
    const QString text = QString::fromStdString(PitchCaption(Lang(), p));
    for (int c : {kCategoryInput, kCategoryOutput})
      ribbon_.PanelCaption(c, kPanelPitch)->setText(text);
  }
}

void VolumeControls::OnPitch() {
  const int c = ribbon_.ActiveCategory();
  // Unlike ActiveValue there is no fallback here: with another category open, nothing is stored or
  // sent.
  if (c != kCategoryInput && c != kCategoryOutput) return;
  const int p =
      std::clamp(ribbon_.Slider(RibbonIds(c).pitch_slider)->value(), kPitchMin, kPitchMax);
  // The periodic refresh would otherwise put the old value back before the processor has it.
  if (dev_.link.connected.load() && restart_pitch_timer_) restart_pitch_timer_();
  {
    std::lock_guard lk(dev_.model_mutex);
    // Stored before sending, so a RefreshPitch that runs next reads the new pitch.
    dev_.param.decoded.music_pitch = p;
  }
  const uint32_t word[1] = {PitchWord(p)};
  StoreDspWords(dev_, kPitchModule, kPitchParam, word);
  SetPitchUi(p, true);
}

void VolumeControls::RefreshPitch() {
  const int c = ribbon_.ActiveCategory();
  if (c != kCategoryInput && c != kCategoryOutput) return;
  int p;
  {
    std::lock_guard lk(dev_.model_mutex);
    p = dev_.param.decoded.music_pitch;
  }
  SetPitchUi(std::clamp(p, kPitchMin, kPitchMax), true);
}

void VolumeControls::RefreshFromDevice() {
  // From here on RefreshCaptions builds its texts from the slider values instead of the initial
  // captions.
  refreshed_ = true;
  std::array<int, kLevelCount> levels{};
  int gate, pitch;
  {
    std::lock_guard lk(dev_.model_mutex);
    // Everything is read under one lock, so the values shown belong to the same state of the
    // image.
    for (int i = 0; i < kLevelCount; ++i) {
      levels[size_t(i)] = DecodedInt(dev_.param, Level(i).module, Level(i).param);
    }
    gate = DecodedInt(dev_.param, kGateModule, kGateParam);
    pitch = dev_.param.decoded.music_pitch;
  }
  for (int i = 0; i < kLevelCount; ++i)
    SetLevelUi(i, std::clamp(levels[size_t(i)], kLevelMin, kLevelMax));
  // Clamping affects only what is shown; the decoded value in the model is left as it is.
  SetGateUi(std::clamp(gate, kGateMin, kGateMax));
  SetPitchUi(std::clamp(pitch, kPitchMin, kPitchMax), true);
  UpdateMuteBoxes();
}

void VolumeControls::RefreshCaptions() {
  if (!refreshed_) {
    const int lang = Lang();
    for (int c = 0; c < 2; ++c) {
      const CategoryIds& ids = RibbonIds(c);
      for (int i = 0; i < kLevelCount; ++i) {
        ribbon_.Caption(ids.caption[size_t(i)])->setText(InitialRibbonCaption(lang, i));
      }
      // The gate's caption follows those of the levels: with five levels, 0 to 4 are levels and 5
      // is the gate.
      ribbon_.Caption(ids.gate_caption)->setText(InitialRibbonCaption(lang, kLevelCount));
    }
    return;
  }
  for (int i = 0; i < kLevelCount; ++i) {
    // Reading the input copy is enough because both copies hold the same value.
    SetLevelUi(i, ribbon_.Slider(RibbonIds(kCategoryInput).slider[size_t(i)])->value());
  }
  SetGateUi(ribbon_.Slider(RibbonIds(kCategoryInput).gate_slider)->value());
}

void VolumeControls::UpdateMuteBoxes() {
  for (int i = 0; i < kLevelCount; ++i) {
    const bool muted = Muted(i);
    for (int c = 0; c < 2; ++c) {
      QPointer<QCheckBox>& box = mute_boxes_[size_t(i)][size_t(c)];
      // A QPointer turns null when its box is destroyed, so the box is then looked up again.
      if (!box) box = ribbon_.Check(RibbonIds(c).mute[size_t(i)]);
      if (!box || box->isChecked() == muted) continue;
      // Without the blocker, setChecked would emit the box's signals and a refresh could pass for
      // a click.
      const QSignalBlocker block(box.data());
      box->setChecked(muted);
    }
  }
}

}  // namespace rb482
