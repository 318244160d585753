// SPDX-License-Identifier: GPL-3.0-or-later
// CDialogMusic (template 313): the microphone section and the music channel. Three modes
// ("Mic CH A", "Mic CH B", "Music") choose the equaliser shown and the microphone channel
// whose effects the parameter list edits; the page also carries the four microphone inputs
// (routing, noise gate, volume, level meter), the music level meters, the input format, and
// the reverb and echo equaliser overviews that open the effects page.
#pragma once

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "core/inputs/effect_rows.h"
#include "core/inputs/mic_inputs.h"
#include "ui/app/editor_page.h"
#include "ui/controls/fixed_table.h"

namespace rb482 {

class CXBmpSlider;
class CPeakMeterCtrl;
class ImageButton;
class InputEqSection;
class CSmallEqPanel;

// Control ids of the page.
namespace music_ids {
inline constexpr int kModeButton[kMusicModeCount] = {1068, 1069, 1070};
inline constexpr int kMicLabel = 1185;      // + mic
inline constexpr int kRouteA = 1190;        // + 2 mic; CH B is + 1
inline constexpr int kGateSlider = 1052;    // + mic
inline constexpr int kVolumeSlider = 1056;  // + mic
inline constexpr int kGateText = 1152;      // + 2 mic
inline constexpr int kGateCaption = 1153;   // + 2 mic
inline constexpr int kVolumeText = 1160;    // + 2 mic
inline constexpr int kVolumeCaption = 1161;
inline constexpr int kMicMeter = 1170;  // + mic
inline constexpr int kMusicMeterL = 1168;
inline constexpr int kMusicMeterR = 1169;
inline constexpr int kMusicPeakGroup = 1142;
inline constexpr int kFormat = 1222;
inline constexpr int kEffectList = 1141;
inline constexpr int kValueSlider = 1000;
inline constexpr int kValueText = 1038;
inline constexpr int kRowName = 1124;
inline constexpr int kEchoTypeGroup = 1282;
inline constexpr int kEchoMono = 1281;
inline constexpr int kEchoStereo = 1215;
inline constexpr int kReverbOverview = 1144;
inline constexpr int kEchoOverview = 1143;
inline constexpr int kReverbCaption = 1132;
inline constexpr int kEchoCaption = 1145;
inline constexpr int kReverbHint = 1146;
inline constexpr int kEchoHint = 1189;
}  // namespace music_ids

inline constexpr int kMeterTimerMs = 300;

class MusicPage : public EditorPage {
  Q_OBJECT

 public:
  MusicPage(AppContext& ctx, int mode, QWidget* parent);

  void SetSubPage(int sub) override;
  void RefreshFromDevice() override { RefreshAll(); }
  bool EqBypassed() const override;
  void ToggleEqBypass() override;
  void ResetEq() override;

  // Re-reads every value shown from the decoded parameters and the image.
  void RefreshAll();
  // The overviews' hints, tool tips and cursors follow whether they can be clicked.
  void UpdateOverviewHints();
  int Mode() const { return sub_; }
  int CurrentRow() const { return row_; }
  // As a click on the row (or an arrow key onto it).
  void ChooseRow(int row);
  // As a step of the value slider or a key / wheel step on the list: writes the row.
  void StepValue(int delta);
  // Timer 1's work: meters and input format from the latest status record.
  void UpdateMeters();
  void ArmMeterTimer();  // the next feeding of the meters
  // A click on an overview (reverb or echo): opens the effects page; nothing in music mode.
  void OpenEffects(bool reverb);

  // Controls, for tests.
  ImageButton* ModeButton(int mode) const { return mode_buttons_[size_t(mode)]; }
  QRadioButton* RouteRadio(int mic, bool to_a) const {
    return to_a ? mics_[size_t(mic)].route_a : mics_[size_t(mic)].route_b;
  }
  CXBmpSlider* GateSlider(int mic) const { return mics_[size_t(mic)].gate; }
  CXBmpSlider* VolumeSlider(int mic) const { return mics_[size_t(mic)].volume; }
  QLabel* GateText(int mic) const { return mics_[size_t(mic)].gate_text; }
  QLabel* VolumeText(int mic) const { return mics_[size_t(mic)].volume_text; }
  CPeakMeterCtrl* MicMeter(int mic) const { return mics_[size_t(mic)].meter; }
  CPeakMeterCtrl* MusicMeter(int i) const { return music_meters_[size_t(i)]; }
  QWidget* MicLabel(int mic) const { return mics_[size_t(mic)].label; }
  QLabel* FormatText() const { return format_; }
  FixedTable* EffectList() const { return list_; }
  CXBmpSlider* ValueSlider() const { return value_slider_; }
  QLabel* ValueText() const { return value_text_; }
  QLabel* RowName() const { return row_name_; }
  QRadioButton* EchoRadio(bool stereo) const { return stereo ? echo_stereo_ : echo_mono_; }
  QGroupBox* EchoGroup() const { return echo_group_; }
  InputEqSection* Eq() const { return eq_; }
  CSmallEqPanel* Overview(bool reverb) const { return reverb ? reverb_view_ : echo_view_; }

 protected:
  void RetranslateCode() override;
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;
  // The meters are fed only while the page is shown (the main view keeps it when hidden).
  void showEvent(QShowEvent* ev) override;
  void hideEvent(QHideEvent* ev) override;

 private:
  struct Mic {
    QLabel* label = nullptr;
    QRadioButton* route_a = nullptr;
    QRadioButton* route_b = nullptr;
    QLabel* gate_caption = nullptr;
    CXBmpSlider* gate = nullptr;
    QLabel* gate_text = nullptr;
    QLabel* volume_caption = nullptr;
    CXBmpSlider* volume = nullptr;
    QLabel* volume_text = nullptr;
    CPeakMeterCtrl* meter = nullptr;
  };
  QWidget* BuildMics();
  QWidget* BuildEffects();
  QWidget* BuildEq();
  void BuildOverviews(QVBoxLayout* reverb_col, QVBoxLayout* echo_col);
  void RefreshEffectList();
  void RefreshOverviews();
  void SetRowValueText(int row, int value);
  int Channel() const { return EffectChannelOf(sub_); }

  std::array<ImageButton*, kMusicModeCount> mode_buttons_{};
  std::array<Mic, kMicInputs> mics_{};
  std::array<CPeakMeterCtrl*, 2> music_meters_{};
  QGroupBox* music_peak_ = nullptr;
  QLabel* format_ = nullptr;
  FixedTable* list_ = nullptr;
  CXBmpSlider* value_slider_ = nullptr;
  QLabel* value_text_ = nullptr;
  QLabel* row_name_ = nullptr;
  QGroupBox* echo_group_ = nullptr;
  QRadioButton* echo_mono_ = nullptr;
  QRadioButton* echo_stereo_ = nullptr;
  InputEqSection* eq_ = nullptr;
  CSmallEqPanel* reverb_view_ = nullptr;
  CSmallEqPanel* echo_view_ = nullptr;
  std::array<QLabel*, 4> overview_texts_{};  // captions 1132, 1145 and hints 1146, 1189
  QTimer meter_timer_;         // one-shot, re-armed by ArmMeterTimer while the page shows
  QElapsedTimer meter_clock_;  // since the page was shown
  qint64 meter_due_ms_ = 0;    // when, on meter_clock_, the meters are fed next
  int row_ = 0;
};

}  // namespace rb482
