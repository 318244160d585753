// SPDX-License-Identifier: GPL-3.0-or-later
// An editor page: the one embedded dialog the main view shows at a time. Each page knows
// its template number, gives its controls their ids, takes its texts from the language
// tables (ApplyLanguage on creation and on every switch) and from code-side pairs, and
// reads the device's decoded values whenever it shows them.
#pragma once

#include <QWidget>

#include "ui/app/app_context.h"

namespace rb482 {

class EditorPage : public QWidget {
  Q_OBJECT

 public:
  EditorPage(AppContext& ctx, int template_id, QWidget* parent);

  int Template() const { return template_; }

  // Pages with sub-pages (313 music, 385 output channel, 421 effects) switch in place.
  virtual void SetSubPage(int sub) { sub_ = sub; }
  int SubPage() const { return sub_; }

  // Brings every control in line with the decoded values (after a read-back or a mode load).
  virtual void RefreshFromDevice() {}

  // The equaliser of the page, for the status bar's bypass box and reset button. By default
  // what the page table says of the template.
  virtual bool HasEq() const;
  virtual bool EqBypassed() const { return false; }
  virtual void ToggleEqBypass() {}
  // Resets the page's current bank to its defaults and redraws (after the user agreed).
  virtual void ResetEq() {}

 protected:
  // Texts built in code, in the current language; called after the table was applied.
  virtual void RetranslateCode() {}
  void changeEvent(QEvent* ev) override;
  void paintEvent(QPaintEvent* ev) override;

  AppContext& ctx_;
  int sub_ = 0;

 private:
  const int template_;
};

// Background of every editor page and dialog: RGB(240, 250, 255).
inline constexpr int kPageBackground[3] = {240, 250, 255};

// A dialog of the editor: the page background and no context-help button in its title bar.
void SetupDialogWindow(QWidget* dialog);

}  // namespace rb482
