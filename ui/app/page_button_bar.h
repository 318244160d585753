// SPDX-License-Identifier: GPL-3.0-or-later
// The row of page buttons at the top of a page. The output family (output channel, delay,
// surround and location, record, compressor) shares the twelve buttons 1069..1079 and 1082:
// eight outputs, "Location", "Record", "Comp" and "Delay". A page creates one and puts it in
// its layout:
//
//   auto* bar = new PageButtonBar(ctx_, PageButtonBar::kOutputFamily, this);
//
// Clicking a button shows its page through ctx.nav; the texts come from the page's
// language table (the buttons carry their control ids).
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>

#include "ui/app/app_context.h"

namespace rb482 {

class PageButtonBar : public QWidget {
  Q_OBJECT

 public:
  enum Kind {
    kOutputFamily,  // 1069..1079, 1082
    kMusicModes,    // 1068..1070: "Mic CH A", "Mic CH B", "Music" (sub-pages of 313)
  };
  PageButtonBar(AppContext& ctx, Kind kind, QWidget* parent);

  QPushButton* Button(int id) const;
  QButtonGroup* Group() const { return group_; }

 private:
  AppContext& ctx_;
  Kind kind_;
  QButtonGroup* group_;
};

// Makes `button` one of `group`'s page buttons: checkable, one checked at a time, and seen
// by assistive technology as a radio button whose actions click it, so that an action shows
// its page exactly as a click or the space key does.
void MakePageButton(QAbstractButton* button, QButtonGroup* group);

// The delay page's button: no language table names it, the pages label it in code.
inline constexpr int kDelayPageButton = 1082;

// Page button id -> (template, sub-index) on the output pages; false for other ids.
bool OutputPageButtonTarget(int button_id, int& template_id, int& sub);

}  // namespace rb482
