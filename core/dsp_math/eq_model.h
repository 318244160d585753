// SPDX-License-Identifier: GPL-3.0-or-later
// The band model behind the equaliser graph: the bank shown, its bands with their curves,
// the axis and the graph width. The graph widget wraps it and adds painting and the mouse;
// after every operation here that changes a band the widget repaints.
#pragma once

#include <array>

#include "core/dsp_math/band_curve.h"
#include "core/dsp_math/crossover.h"

namespace rb482 {

inline constexpr int kMaxEqBands = 40;
inline constexpr float kPeakingDefaultQ = 1.41f;
inline constexpr float kFilterDefaultQ = 0.7f;  // codes 2..5 when their type is set

// One band of the graph.
struct EqBandSlot {
  float handle_x = 0.0f;  // handle centre relative to the graph's top-left, set by painting
  float handle_y = 0.0f;
  int index = 0;
  int type = kFilterPeaking;
  float freq = 100.0f;
  float gain = 0.0f;
  float q = 1.0f;
  Curve curve{};
  float freq_min = 20.0f;  // clamp range of frequency edits
  float freq_max = 20000.0f;
  float gain_min = -15.0f;  // clamp range of gain edits
  float gain_max = 15.0f;
  int link_count = 0;  // 3 for a crossover head
  bool handle_visible = true;
  std::array<int, kLinkedMembers> links{-1, -1, -1};  // member band indices, in order
};

// Plotting area in client coordinates.
struct GraphRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class EqPanelModel {
 public:
  int bank_type = 0;
  float gain_limit_min = -15.0f;  // range for gains set through SetBandGain
  float gain_limit_max = 15.0f;
  float axis_freq_min = 18.0f;
  float axis_freq_max = 23000.0f;
  float axis_gain_bottom = -15.0f;
  float axis_gain_top = 15.0f;
  std::array<EqBandSlot, kMaxEqBands> bands{};
  int band_count = 10;
  int language = 0;

  // Until the widget has a window no curve is computed.
  bool has_window() const { return has_window_; }
  const GraphRect& graph() const { return graph_; }
  // Sets the plotting area (attach and every resize); recomputes the curves when the width
  // changes, because the grid and the centre index follow the width.
  void SetGraphRect(const GraphRect& rect);

  // Shows a bank: band count, default bands (peaking, 0 dB, Q 1.41) with their curves, and
  // the crossover group of a channel bank.
  void SetEqType(int bank);
  // Seven peaking bands 31 Hz .. 2 kHz (the effects page before its bank is loaded).
  void SetSevenBandLayout();
  // Code 1 sets Q 1.41; codes 2..5 set gain 0 and Q 0.7; others keep gain and Q.
  void SetBandType(int band, int code);
  // 0 for codes 2, 3 and above 5; otherwise clamped to the gain limits.
  void SetBandGain(int band, float gain_db);
  // Ignored when |Q| < 1e-7; clamped to 0.1..30 for code 1 and 0.1..2 otherwise.
  void SetBandQ(int band, float q);
  // Menu entry 0..5: the band's code, or for a crossover head the default sections.
  void SetBandTypeFromMenu(int band, int entry);
  // For a crossover head: gain 0 and the family's codes in the column of the head's code.
  void SetCrossoverFamily(int head, int family);

  // The grid of the current axis and width (rebuilt when either changed).
  const CurveGrid& Grid();

 private:
  bool ValidBand(int band) const { return band >= 0 && band < kMaxEqBands; }
  void RecomputeAll();

  bool has_window_ = false;
  GraphRect graph_;
  CurveGrid grid_;
};

// Recomputes the band's curve (and first its linked members, which take its frequency).
// Does nothing without a window or for a band of type 0: the old curve stays.
void ComputeBandCurve(EqPanelModel& panel, int band);
// The total curve: the sum in dB of the first band-count bands whose type is not 0.
Curve SumCurves(const EqPanelModel& panel);

}  // namespace rb482
