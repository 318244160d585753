// SPDX-License-Identifier: GPL-3.0-or-later
// The input pages inside a real main frame on a recording link: shows a page, finds its
// controls, and drives them as a user does.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/eq_panel.h"
#include "ui/input/efx_page.h"
#include "ui/input/input_eq_section.h"
#include "ui/input/music_page.h"

namespace rb482::test {

using Strings = std::vector<std::string>;

class InputFixture : public FrameFixture {
 protected:
  MusicPage* Music(int mode = 0) {
    frame_->View()->ShowEditorPage(kTplMusic, mode);
    auto* p = qobject_cast<MusicPage*>(frame_->View()->CurrentPage());
    EXPECT_NE(p, nullptr);
    rec_.Clear();
    return p;
  }
  EfxPage* Efx(int page) {
    frame_->View()->ShowEditorPage(kTplEfx, page);
    auto* p = qobject_cast<EfxPage*>(frame_->View()->CurrentPage());
    EXPECT_NE(p, nullptr);
    rec_.Clear();
    return p;
  }
  EditorPage* Current() const { return frame_->View()->CurrentPage(); }
  // On the indicator of a radio button (its label may be narrower than the widget), at the
  // centre of anything else.
  static void Click(QWidget* w) {
    const QPoint at =
        qobject_cast<QRadioButton*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
  }
  static void Wheel(QWidget* w, int delta) {
    const QPoint local = w->rect().center();
    QWheelEvent ev(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
  }
  static QString AccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
  }
  // Every visible control of `root` that takes the focus or shows a value has a name.
  static QStringList Unnamed(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root) || CtrlId(w) == 0) continue;
      if (w->focusPolicy() == Qt::NoFocus && !qobject_cast<CXBmpSlider*>(w)) continue;
      if (AccessibleName(w).trimmed().isEmpty()) {
        out << QStringLiteral("%1 (%2)").arg(CtrlId(w)).arg(w->metaObject()->className());
      }
    }
    return out;
  }
  void SetDecoded(uint8_t module, uint8_t param, int32_t v) {
    const int r = FindDspRow(module, param);
    ASSERT_GE(r, 0);
    dev_.param.decoded.slots[size_t(r)].i = v;
  }
};

}  // namespace rb482::test
