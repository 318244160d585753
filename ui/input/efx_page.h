// SPDX-License-Identifier: GPL-3.0-or-later
// CDialogEfx (template 421): one of the four effect equalisers (reverb or echo of
// microphone channel A or B) with its graph, band table and band editor. Opened from the
// overviews of the music page; the back button returns to the music page in the mode the
// effects page was opened from.
#pragma once

#include <QLabel>

#include "core/inputs/input_eq.h"
#include "ui/app/editor_page.h"

namespace rb482 {

class ImageButton;
class InputEqSection;

namespace efx_ids {
inline constexpr int kCaption = 1258;
inline constexpr int kBack = 1068;
}  // namespace efx_ids

// The caption image of an effects page by language: 407/408/403/404 in English,
// 367/393/362/391 in Chinese.
int EfxCaptionImage(int page, int lang);

class EfxPage : public EditorPage {
  Q_OBJECT

 public:
  EfxPage(AppContext& ctx, int page, QWidget* parent);

  // ShowEffectsPage: switches to another bank in place.
  void SetSubPage(int sub) override;
  void RefreshFromDevice() override { RefreshAll(); }
  bool EqBypassed() const override;
  void ToggleEqBypass() override;
  void ResetEq() override;

  void RefreshAll();
  int Page() const { return sub_; }
  // The music page mode the back button returns to.
  int ReturnMode() const;
  int CaptionImage() const { return caption_image_; }
  QLabel* Caption() const { return caption_; }
  ImageButton* BackButton() const { return back_; }
  InputEqSection* Eq() const { return eq_; }

 protected:
  void RetranslateCode() override;
  void resizeEvent(QResizeEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;

 private:
  void UpdateCaption();

  QLabel* caption_ = nullptr;
  ImageButton* back_ = nullptr;
  InputEqSection* eq_ = nullptr;
  int caption_image_ = 0;
};

}  // namespace rb482
