// SPDX-License-Identifier: GPL-3.0-or-later
// CCompressPanelPlus: the static input/output curve of a hard-knee compressor on a
// -90 .. +6 dB grid, with the threshold as a red dot and "OFF" over it while the
// compressor is switched off.
//
// Usage:
//   auto* curve = new CompressPanel(parent);
//   curve->SetLower(-90.0f); curve->SetLowerFactor(1.0f);   // as the compressor page does
//   curve->SetThreshold(-20.0f); curve->SetSlope(1.0f / 4.0f); curve->SetOn(true);
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace rb482 {

class CompressPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CompressPanel(QWidget* parent = nullptr);

  void SetThreshold(float db);
  void SetSlope(float s);
  void SetLower(float db);
  void SetLowerFactor(float k);
  void SetOn(bool on);
  // The screen's language (0 Chinese, 1 English): the word drawn over the curve while off
  // ("关闭", "OFF"), the accessible name and description.
  void SetLanguage(int lang);
  QString OffText() const { return lang_ == 0 ? QStringLiteral("关闭") : QStringLiteral("OFF"); }
  float Threshold() const { return threshold_; }
  float Slope() const { return slope_; }
  bool On() const { return on_; }

  // Plot coordinates of an input (x) or output (y) level in dB.
  double XOf(double db) const;
  double YOf(double db) const;
  // Centre of the threshold dot.
  QPointF ThresholdDot() const { return {XOf(threshold_), YOf(threshold_)}; }
  // The end of the curve at input +6 dB.
  QPointF CurveEnd() const;

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  QSize sizeHint() const override { return {420, 360}; }

 private:
  void DrawGrid();
  void Changed();

  float threshold_ = -15.0f;
  float lower_ = -5.0f;
  float slope_ = 1.0f;
  float lower_factor_ = 1.0f;
  bool on_ = false;
  int lang_ = 1;
  QPixmap grid_;
};

}  // namespace rb482
