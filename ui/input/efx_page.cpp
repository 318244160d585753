// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/efx_page.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/app/ids.h"
#include "ui/app/navigator.h"
#include "ui/base/text_label.h"
#include "ui/controls/bmp_slider.h"
#include "ui/controls/control_common.h"
#include "ui/controls/eq_panel.h"
#include "ui/input/image_button.h"
#include "ui/input/input_eq_section.h"

namespace rb482 {

namespace {

// Runs a page that edits one equaliser bank at a time, under a caption drawn in code and with a
// back button. The page number passes through EfxPageOf into sub_, and sub_ then decides the bank,
// the caption, the text colour and the mode to return to. A page switch reuses the same widgets:
// texts are redone first, then RefreshAll reloads the bank. Bypass and reset act on the device
// model, and their result is then shown in the equaliser section.
constexpr int kCaptionW = 220;
constexpr int kCaptionH = 34;
constexpr int kBackMargin = 2;

// The caption image of a page, drawn in code: the bank's name on a dark plate.
QPixmap CaptionPixmap(const QString& text, qreal dpr) {
  // The pixmap is sized in device pixels but painted in logical units. At a ratio of 2 it holds
  // 440 x 68 pixels, while the drawing below still uses 220 x 34.
  QPixmap pm(QSize(kCaptionW, kCaptionH) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, kCaptionH);
  g.setColorAt(0, QColor(40, 60, 80));
  g.setColorAt(1, QColor(15, 25, 35));
  p.setPen(QPen(QColor(0, 150, 200), 1));
  p.setBrush(g);
  // The half-pixel inset keeps the one-unit border inside the image: its centre line runs from 0.5
  // to 219.5, so the stroke covers 0 to 220.
  p.drawRoundedRect(QRectF(0.5, 0.5, kCaptionW - 1, kCaptionH - 1), 8, 8);
  QFont f = NamedFont(QStringLiteral("黑体"));
  f.setPixelSize(18);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0, 200, 255));
  p.drawText(QRect(0, 0, kCaptionW, kCaptionH), Qt::AlignCenter, text);
  return pm;
}

}  // namespace

int EfxCaptionImage(int page, int lang) {
  static constexpr int kEnglish[kEfxPageCount] = {407, 408, 403, 404};
  static constexpr int kChinese[kEfxPageCount] = {367, 393, 362, 391};
  const int p = EfxPageOf(page);
  // Any language other than 1 takes the Chinese number.
  return lang == 1 ? kEnglish[p] : kChinese[p];
}

EfxPage::EfxPage(AppContext& ctx, int page, QWidget* parent) : EditorPage(ctx, kTplEfx, parent) {
  sub_ = EfxPageOf(page);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 6, 8, 6);
  root->setSpacing(6);
  caption_ = new TextLabel(this);
  SetCtrlId(caption_, efx_ids::kCaption);
  caption_->setFixedSize(kCaptionW, kCaptionH);
  root->addWidget(caption_, 0, Qt::AlignLeft);
  eq_ = new InputEqSection(ctx_, InputEqSection::Arrange::kBelow, this);
  root->addWidget(eq_, 1);
  // The back button sits in the top right corner, over the layout.
  back_ = new ImageButton(ImageButton::Face::kBack, this);
  SetCtrlId(back_, efx_ids::kBack);
  back_->setFixedSize(back_->sizeHint());
  connect(back_, &QAbstractButton::clicked, this, [this] {
    if (ctx_.nav) ctx_.nav->ShowPage(kTplMusic, ReturnMode());
  });
  // All child widgets must exist by now, because RetranslateCode and RefreshAll use the caption,
  // the back button and the section without null checks.
  ctx_.lang.Apply(this, kTplEfx);
  RetranslateCode();
  RefreshAll();
}

int EfxPage::ReturnMode() const {
  // Only the overviews of microphone channels A and B open this page: pages 0 and 2 come from
  // "Mic CH A", pages 1 and 3 from "Mic CH B".
  return sub_ % 2 == 0 ? kModeMicA : kModeMicB;
}

void EfxPage::SetSubPage(int sub) {
  EditorPage::SetSubPage(EfxPageOf(sub));
  ctx_.lang.Apply(this, kTplEfx);
  RetranslateCode();
  RefreshAll();
}

void EfxPage::UpdateCaption() {
  const int lang = ctx_.Lang();
  // The number is only recorded, here and in the imageId property; the picture itself is drawn
  // from the bank's name.
  caption_image_ = EfxCaptionImage(sub_, lang);
  const QString name = QString::fromUtf8(EqBankName(EfxPageEq(sub_).bank, lang));
  caption_->setPixmap(CaptionPixmap(name, devicePixelRatioF()));
  caption_->setAccessibleName(name);
  caption_->setProperty("imageId", caption_image_);
}

void EfxPage::RetranslateCode() {
  UpdateCaption();
  const QString back = ctx_.T("返回话筒与音乐页", "Back to the music and microphone page");
  back_->setAccessibleName(back);
  back_->setToolTip(back);
  eq_->Retranslate();
}

void EfxPage::RefreshAll() {
  // Follows the same even and odd split as ReturnMode, so the colour tells the two channels apart.
  eq_->SetTextColour(sub_ % 2 == 0 ? QColor(0, 200, 255) : QColor(0, 220, 0));
  eq_->ShowBank(EfxPageEq(sub_));
  // The keys work the graph at once.
  eq_->Graph()->setFocus();
}

bool EfxPage::EqBypassed() const {
  std::lock_guard lk(ctx_.dev.model_mutex);
  // The qualified name is needed because the member function of the same name hides the free one.
  return rb482::EqBypassed(ctx_.dev.param, EfxPageEq(sub_));
}

void EfxPage::ToggleEqBypass() {
  eq_->SetBypassShown(ToggleEqBypassFlag(ctx_.dev, EfxPageEq(sub_)));
}

void EfxPage::ResetEq() {
  ResetEqBank(ctx_.dev, eq_->Target().bank);
  RefreshAll();
}

void EfxPage::resizeEvent(QResizeEvent* ev) {
  EditorPage::resizeEvent(ev);
  // The button is in no layout, so each resize has to place it again. On a page 800 wide the
  // 36-wide button goes to x = 762.
  back_->move(width() - back_->width() - kBackMargin, kBackMargin);
  back_->raise();
}

void EfxPage::wheelEvent(QWheelEvent* ev) {
  QWidget* f = focusWidget();
  if (f && isAncestorOf(f) && (qobject_cast<CXBmpSlider*>(f) || eq_->TakesWheel(f))) {
    // The event is rebuilt because its local position must be in the coordinates of the focused
    // widget, not of the page.
    QWheelEvent copy(f->mapFromGlobal(ev->globalPosition()), ev->globalPosition(), ev->pixelDelta(),
                     ev->angleDelta(), ev->buttons(), ev->modifiers(), ev->phase(), ev->inverted());
    QApplication::sendEvent(f, &copy);
    ev->accept();
    return;
  }
  EditorPage::wheelEvent(ev);
}

}  // namespace rb482
