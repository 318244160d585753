// Small helpers the output pages share: printf-style value texts, the output names and the
// horizontal page slider.
#pragma once

#include <QString>
#include <cstdio>

#include "ui/controls/bmp_slider.h"

namespace rb482 {

// "%d%%", "%.1fms", "%.0fdB" and the like, as the pages print them.
template <class... A>
QString Fmt(const char* format, A... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  return QString::fromUtf8(buf);
}

// "CH 1" .. "CH 8" (English) or "通道1" .. "通道8" (Chinese), by output index.
inline QString OutputListName(int lang, int out) {
  return lang == 0 ? QStringLiteral("通道%1").arg(out + 1) : QStringLiteral("CH %1").arg(out + 1);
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

}  // namespace rb482
