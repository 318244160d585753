// SPDX-License-Identifier: GPL-3.0-or-later
// CSmallEqPanel: the small, non-interactive response of a seven-band effect equaliser
// (reverb or echo) on the music and microphone page, with "PASS" over it while that
// equaliser is bypassed. It has its own simple section design and a 56-point curve.
//
// Use on a page:
//   auto* ov = new CSmallEqPanel(this);
//   ov->setAccessibleName(ctx.T("混响均衡", "Reverb EQ"));
//   connect(ov, &CSmallEqPanel::clicked, this, [&] { /* open the effects page */ });
//   ...after every read / mode load:
//   ov->LoadBank(ctx.dev, 4, /*echo=*/false);   // or SetFlat() in mode 2
//   ov->SetPassShown(bypassed);  ov->SetCurveColor(QColor(0, 200, 255));
// The control only draws; a click, Enter / Space with the focus, or the accessible press
// raise clicked(). The wheel goes on to the parent.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <array>

#include "core/link/device.h"

namespace rb482 {

inline constexpr int kSmallBands = 7;
inline constexpr int kSmallPoints = 56;

// Normalised coefficients of the overview's own design (types 1..7); false for any other.
struct SmallCoefficients {
  double b0, b1, b2, a1, a2;
};
bool SmallBandCoefficients(int type, double freq, double fs, double q, double gain,
                           SmallCoefficients& out);

class CSmallEqPanel : public QWidget {
  Q_OBJECT

 public:
  struct Band {
    int type = 1;
    float freq = 0.0f;
    float gain = 0.0f;
    float q = 1.414f;
    float freq_min = 20.0f, freq_max = 20000.0f;
    float gain_min = -12.0f, gain_max = 12.0f;
    QPointF handle;
    std::array<QPointF, kSmallPoints> curve{};
  };

  explicit CSmallEqPanel(QWidget* parent = nullptr);

  // Ignored for 0; clamped to 20..20000 Hz.
  void SetBandFrequency(int band, float hz);
  // Clamped to -15..+15 dB.
  void SetBandGain(int band, float db);
  // The band's filter type and Q, written as they are (no clamping), like BandAt's fields
  // but without working out the curves first: a page that sets every band works them out
  // once, when they are next read or drawn.
  void SetBandShape(int band, int type, float q);
  // Type and Q are written directly; then Recompute.
  Band& BandAt(int band) {
    EnsureCurves();
    return bands_[size_t(band)];
  }
  const Band& BandAt(int band) const {
    EnsureCurves();
    return bands_[size_t(band)];
  }
  // The curves follow the bands: they are worked out again the next time they are read or
  // drawn, once however many bands changed in between.
  void Recompute();

  // The seven records of an effect bank from the parameter image (the echo overview reads a
  // type outside 0..5 as 0).
  void LoadBank(const Device& dev, int bank, bool echo);
  // Seven flat peaking bands (mode 2: no records are read).
  void SetFlat();

  void SetPassShown(bool on);
  bool PassShown() const { return pass_; }
  void SetHighlighted(bool on);
  void SetCurveColor(QColor c);
  QColor CurveColor() const { return curve_color_; }

  const std::array<QPointF, kSmallPoints>& TotalCurve() const {
    EnsureCurves();
    return total_;
  }
  // Plotting height less the margins, and the y of 0 dB.
  double PlotHeight() const;
  double ZeroY() const;

  QSize sizeHint() const override { return QSize(160, 80); }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;

 private:
  void ComputeBand(Band& b) const;
  void EnsureCurves() const;
  void RebuildGrid();
  void PaintGrid(QPainter& p);
  QString GridKey() const;
  double PlotWidth() const;

  double fs_ = 48000.0;
  int margin_ = 2;  // left, top, right and bottom alike
  // The bands' settings and handles, with their curves and the total worked out from them
  // when read after a change (curves_stale_).
  mutable std::array<Band, kSmallBands> bands_{};
  mutable std::array<QPointF, kSmallPoints> total_{};
  mutable bool curves_stale_ = true;
  QColor curve_color_ = QColor(0, 200, 255);
  bool pass_ = false;
  bool highlighted_ = false;
  QPixmap grid_;
  bool painted_ = false;  // once painted, the grid is kept as a picture
};

}  // namespace rb482
