// SPDX-License-Identifier: GPL-3.0-or-later
// CDialogOutput (template 385): one of the eight outputs (the sub-page is the output
// index): its sends, equaliser with crossover, delay with the high-frequency divider and
// compressor; the roles, mute and polarity of all eight outputs; and the three pair links,
// under which an edit reaches every output of the shown output's pair.
//
// Usage: registered for template 385 with 8 sub-pages; `new OutputPage(ctx, out, parent)`.
// The main view calls SetSubPage (ShowOutput) and RefreshFromDevice (RefreshAll).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <array>

#include "core/outputs/output_roles.h"
#include "ui/app/editor_page.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_band_group.h"
#include "ui/controls/eq_panel.h"

namespace rb482 {

// The output's picture: a room seen from above with the eight speaker places, the shown
// output's speaker marked.
class OutputPicture : public QLabel {
  Q_OBJECT

 public:
  explicit OutputPicture(QWidget* parent = nullptr);
  void Show(int lang, int out, int role);
};

class OutputPage : public EditorPage {
  Q_OBJECT

 public:
  enum Id : int {
    kIdGraph = 1040,
    kIdBandTable = 1139,
    kIdFamily = 1134,
    kIdFamilyLabel = 1215,
    kIdSendFirst = 1041,       // .. 1044
    kIdSendValueFirst = 1127,  // .. 1130
    kIdSendLabelFirst = 1123,  // .. 1126
    kIdRoleFirst = 1217,       // .. 1224
    kIdPolarityFirst = 1054,   // .. 1061
    kIdLinkFront = 1062,
    kIdLinkSide = 1064,
    kIdLinkBack = 1068,
    kIdDelaySwitch = 1293,
    kIdHighFreq = 1190,
    kIdChannel = 1191,
    kIdDivider = 1014,
    kIdDividerValue = 1008,
    kIdDelay = 1019,
    kIdDelayValue = 1038,
    kIdCompSwitch = 1081,
    kIdCompFirst = 1015,  // .. 1018
    kIdPicture = 1258,
  };
  // Mute boxes of outputs 0..7.
  static constexpr std::array<int, kOutputCount> kMuteIds{1045, 1047, 1048, 1049,
                                                          1050, 1051, 1052, 1053};
  // The page button of each output.
  static constexpr std::array<int, kOutputCount> kButtonOfOutput{1069, 1072, 1070, 1071,
                                                                 1076, 1077, 1078, 1079};

  OutputPage(AppContext& ctx, int out, QWidget* parent);

  // ShowOutput.
  void SetSubPage(int out) override;
  // RefreshAll.
  void RefreshFromDevice() override;

  bool HasEq() const override { return true; }
  bool EqBypassed() const override;
  void ToggleEqBypass() override;
  void ResetEq() override;

  int Output() const { return sub_; }
  // The outputs an edit on the shown output reaches, from the link boxes on the page.
  OutputSet Linked() const;
  OutputLinks LinksOnPage() const;

  // Controls, for tests.
  CXBmpSlider* Send(int i) const { return sends_[size_t(i)]; }
  QLabel* SendValue(int i) const { return send_values_[size_t(i)]; }
  QComboBox* Role(int out) const { return roles_[size_t(out)]; }
  QCheckBox* Mute(int out) const { return mutes_[size_t(out)]; }
  QCheckBox* Polarity(int out) const { return polarities_[size_t(out)]; }
  QCheckBox* Link(int pair) const { return links_[size_t(pair)]; }
  QCheckBox* DelaySwitch() const { return delay_switch_; }
  QRadioButton* HighFreq() const { return high_freq_; }
  QRadioButton* WholeChannel() const { return whole_channel_; }
  CXBmpSlider* Divider() const { return divider_; }
  QLabel* DividerValue() const { return divider_value_; }
  CXBmpSlider* Delay() const { return delay_; }
  QLabel* DelayValue() const { return delay_value_; }
  QCheckBox* CompSwitch() const { return comp_switch_; }
  CXBmpSlider* Comp(int i) const { return comp_[size_t(i)]; }
  QLabel* CompValue(int i) const { return comp_values_[size_t(i)]; }
  PageButtonBar* Buttons() const { return buttons_; }
  CEqPanel* Graph() const { return graph_; }
  CEqBandGroup* Bands() const { return bands_; }
  QComboBox* Family() const { return family_; }
  QLabel* FamilyLabel() const { return family_label_; }
  int SelectedBand() const { return selected_band_; }

 protected:
  void RetranslateCode() override;

 private:
  void ShowOutput(int out);
  void RefreshAll();
  void EnableDelayControls();
  void OnSend(int i, int pos);
  void OnRole(int out, int role);
  void OnLink(int pair, bool checked);
  void OnDelayMode();
  void OnComp(int i, int pos);
  void FillRoleBoxes();
  // The equaliser: load the shown output's bank into the graph and the band table.
  void LoadEq();
  // A band of the graph changed: on the bank of every linked output, the band and, for a
  // crossover head, its members.
  void ApplyBandToLinked(int band);
  void OnBandPicked(int band);
  void OnEmptyClicked();
  void OnFamily(int family);
  void OnCopyPaste(int op, int bank);
  void ShowFamilyFor(int band);
  void FitBandTable();

  PageButtonBar* buttons_ = nullptr;
  OutputPicture* picture_ = nullptr;
  std::array<CXBmpSlider*, 4> sends_{};
  std::array<QLabel*, 4> send_values_{};
  std::array<QLabel*, 4> send_labels_{};
  std::array<QLabel*, kOutputCount> column_heads_{};
  std::array<QComboBox*, kOutputCount> roles_{};
  std::array<QCheckBox*, kOutputCount> mutes_{};
  std::array<QCheckBox*, kOutputCount> polarities_{};
  std::array<QCheckBox*, kLinkPairCount> links_{};
  QCheckBox* delay_switch_ = nullptr;
  QRadioButton* high_freq_ = nullptr;
  QRadioButton* whole_channel_ = nullptr;
  CXBmpSlider* divider_ = nullptr;
  QLabel* divider_value_ = nullptr;
  QLabel* divider_caption_ = nullptr;
  QLabel* delay_caption_ = nullptr;
  CXBmpSlider* delay_ = nullptr;
  QLabel* delay_value_ = nullptr;
  QCheckBox* comp_switch_ = nullptr;
  std::array<CXBmpSlider*, 4> comp_{};
  std::array<QLabel*, 4> comp_values_{};
  std::array<QLabel*, 4> comp_labels_{};
  QWidget* eq_area_ = nullptr;
  CEqBandGroup* bands_ = nullptr;
  CEqPanel* graph_ = nullptr;
  QComboBox* family_ = nullptr;
  QLabel* family_label_ = nullptr;
  int selected_band_ = -1;
  int table_height_ = 0;
};

}  // namespace rb482
