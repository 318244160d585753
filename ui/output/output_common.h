// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the output pages share: printf-style value texts, the output names and the
// horizontal page slider.
#pragma once

#include <QString>
#include <functional>

#include "core/model/texts.h"
#include "ui/app/app_context.h"
#include "ui/app/page_button_bar.h"
#include "ui/controls/bmp_slider.h"

namespace rb482 {

// "%d%%", "%.1fms", "%.0fdB" and the like, as the pages print them.
// Always with a decimal point, whatever the desktop's locale.
template <class... A>
QString Fmt(const char* format, A... args) {
  return QString::fromStdString(Format(format, args...));
}

// "CH 1" .. "CH 8" (English) or "通道1" .. "通道8" (Chinese), by output index.
inline QString OutputListName(int lang, int out) {
  return lang == 0 ? QStringLiteral("通道%1").arg(out + 1) : QStringLiteral("CH %1").arg(out + 1);
}

// The output's name on the page buttons and the output page: outputs 4 and 5 are "CH 6" and
// "CH 5".
inline QString OutputButtonName(int lang, int out) {
  static constexpr int kNumber[8] = {1, 2, 3, 4, 6, 5, 7, 8};
  const int k = (out >= 0 && out < 8) ? kNumber[out] : out + 1;
  return lang == 0 ? QStringLiteral("通道%1").arg(k) : QStringLiteral("CH %1").arg(k);
}

// The output's equaliser under the number of its page button: "通道5均衡" / "CH5 EQ" for the
// output whose button reads "CH 5".
inline QString OutputEqName(int lang, int out) {
  static constexpr int kNumber[8] = {1, 2, 3, 4, 6, 5, 7, 8};
  const int k = (out >= 0 && out < 8) ? kNumber[out] : out + 1;
  return lang == 0 ? QStringLiteral("通道%1均衡").arg(k) : QStringLiteral("CH%1 EQ").arg(k);
}

// A horizontal bitmap slider with the page images, its range and position, at its own height.
inline CXBmpSlider* MakePageSlider(int id, int min, int max, int pos, QWidget* parent) {
  auto* s = new CXBmpSlider(id, parent);
  s->SetupHorizontal();
  s->SetRange(min, max);
  s->SetPos(pos);
  s->setFixedHeight(s->sizeHint().height());
  s->setMinimumWidth(120);
  return s;
}

// The output family's page buttons, with `id` shown as the current page (checked; the others
// unchecked). A click never unchecks the current page's button.
void HighlightPageButton(PageButtonBar* bar, int id);
// The delay page's button reads "延时调节" / "Delay" (no language table has it).
void RetranslateDelayButton(AppContext& ctx, PageButtonBar* bar);

// While the pointer is over the page, a wheel turn goes to the focused control when
// `takes_wheel` says so for it (by control id), instead of to the control under the pointer.
// A drop-down list without the focus ignores the wheel. Install after the page's controls
// exist.
void RouteWheelToFocus(QWidget* page, std::function<bool(const QWidget* focused)> takes_wheel);

}  // namespace rb482
