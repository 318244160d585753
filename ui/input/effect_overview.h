// A reverb or echo equaliser overview on the music page: the small, non-interactive curve
// of a seven-band effect equaliser, and a button that opens that equaliser on the effects
// page. A click, Space or Enter, or the accessible press action opens it alike.
#pragma once

#include <QAbstractButton>
#include <array>

#include "core/inputs/input_eq.h"

namespace rb482 {

class EffectOverview : public QAbstractButton {
  Q_OBJECT

 public:
  EffectOverview(int ctrl_id, QWidget* parent);

  // The bands to draw, the "PASS" flag and the curve colour.
  void Show(const std::array<OverviewBand, kOverviewBands>& bands, bool pass, QColor colour);
  const std::array<OverviewBand, kOverviewBands>& Bands() const { return bands_; }
  bool PassShown() const { return pass_; }
  QColor Colour() const { return colour_; }

  QSize sizeHint() const override { return {190, 72}; }

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void enterEvent(QEnterEvent* ev) override;
  void leaveEvent(QEvent* ev) override;

 private:
  std::array<OverviewBand, kOverviewBands> bands_{};
  bool pass_ = false;
  QColor colour_{0, 200, 255};
  QWidget* panel_ = nullptr;  // the shared small overview control, once it is there
};

}  // namespace rb482
