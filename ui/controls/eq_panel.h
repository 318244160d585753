// SPDX-License-Identifier: GPL-3.0-or-later
// CEqPanel: the equaliser graph on which the user edits one bank with the mouse and the
// keyboard: log frequency axis 18 Hz .. 23 kHz, gain axis -15 .. +15 dB, a handle per band,
// the sum curve, the selected band's own response as a tinted area, an information line
// with the selected band's values and "BYPASS" over it all while the owner says so.
//
// Use on a page:
//   auto* eq = new CEqPanel(1040, this);
//   eq->SetLanguage(lang);
//   eq->SetEqType(bank);                 // band layout of the bank (crossover of CH1..CH8)
//   eq->LoadBankFromImage(ctx.dev);      // after every read, mode load and file load
//   connect(eq, &CEqPanel::bandChanged, this, [&](int band) {            // 5153
//     ApplyPanelBand(ctx.dev, *eq, band);  // the band and, for a crossover head, its members
//     group->RefreshBandRow(band); group->RefreshBandEditor(band); });
//   connect(eq, &CEqPanel::bandPicked, ...);          // 5156: take it as the current band
//   connect(eq, &CEqPanel::emptyClicked, ...);        // 5154: drop the page's selection
//   connect(eq, &CEqPanel::copyPasteRequested, this, [&](int op, int bank) {  // 5155
//     if (op == 0) ctx.clipboard.Copy(bank); else ctx.clipboard.Paste(ctx.dev, bank);
//     eq->LoadBankFromImage(ctx.dev); group->RebuildTable(); });
// The band table and band editor group (eq_band_group.h) makes the first three connections
// itself. The panel talks to nobody but its signals; the owner applies bands to the device.
//
// Keyboard (the panel takes the focus on a press): arrows move frequency / gain of the
// selected band (Ctrl: finer), + and - change Q; Page Up / Page Down pick the previous /
// next band, Escape drops the selection, the menu key opens the band's type menu (or
// Copy / Paste EQ with no band). The accessible description is the selected band.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "core/dsp_math/eq_model.h"
#include "core/link/device.h"

namespace rb482 {

// Menu commands of the panel.
inline constexpr int kCmdTypePeq = 2025;  // .. 2029 "HS": menu entry = command - 2024
inline constexpr int kCmdTypeHs = 2029;
inline constexpr int kCmdCopyEq = 3025;
inline constexpr int kCmdPasteEq = 3026;

class CEqPanel : public QWidget {
  Q_OBJECT

 public:
  // Whether two visible handles stand too close for full handles with numbers: then they are
  // drawn small, and only the selected and the hovered band show their number.
  bool CompactHandles() const;

  explicit CEqPanel(int ctrl_id, QWidget* parent = nullptr);

  EqPanelModel& Model() { return model_; }
  const EqPanelModel& Model() const { return model_; }
  EqBandSlot& Band(int i) { return model_.bands[size_t(i)]; }
  const EqBandSlot& Band(int i) const { return model_.bands[size_t(i)]; }
  int BankType() const { return model_.bank_type; }
  int BandCount() const { return model_.band_count; }

  // The operations of the band model; each one repaints.
  void SetEqType(int bank);
  void SetSevenBandLayout();
  void SetBandType(int band, int code);
  void SetBandTypeFromMenu(int band, int entry);
  void SetBandGain(int band, float gain_db);
  void SetBandQ(int band, float q);
  void SetCrossoverFamily(int head, int family);
  // Direct field write of one band (as from a record), then its curve and a repaint.
  void SetBand(int band, int type, float freq, float gain_db, float q);
  // Every band of the shown bank from its record in the device's parameter image.
  void LoadBankFromImage(const Device& dev);
  // Recomputes the band's curve (after fields were written directly) and repaints.
  void RecomputeBand(int band);

  int SelectedBand() const { return selected_; }
  void SetSelectedBand(int band);  // -1: none; no signal
  int HoveredBand() const { return hovered_; }
  void SetBypassShown(bool on);
  bool BypassShown() const { return bypass_; }
  void SetLanguage(int lang);
  int Language() const { return model_.language; }
  // The name drawn over the graph; empty (the default) names the bank.
  void SetTitle(const QString& title);
  QString Title() const;
  void SetCurveColor(QColor c);

  // Plotting area in client coordinates, and a band's handle centre in client coordinates.
  QRect GraphArea() const;
  QPointF HandleCentre(int band) const;
  // "Index=3  Type=PEQ  Frequency=1000Hz  Q=1.41  Gain=+3.0dB" (or Chinese), "" for none.
  QString SelectedBandDescription() const;

  // Tests and automation: instead of showing a pop-up menu, ask this (the command ids of
  // the menu, in order) for the command to run; 0 runs nothing.
  using MenuHook = std::function<int(const std::vector<int>& commands)>;
  void SetMenuHook(MenuHook hook) { menu_hook_ = std::move(hook); }
  // A menu command as if chosen (2025..2029 band type, 3025 copy, 3026 paste).
  void RunMenuCommand(int command);

  QSize sizeHint() const override { return QSize(640, 300); }
  QSize minimumSizeHint() const override { return QSize(200, 100); }

 Q_SIGNALS:
  void bandChanged(int band);                 // 5153
  void emptyClicked();                        // 5154
  void copyPasteRequested(int op, int bank);  // 5155: op 0 copy, 1 paste
  void bandPicked(int band);                  // 5156

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void leaveEvent(QEvent* ev) override;
  void contextMenuEvent(QContextMenuEvent* ev) override;

 private:
  enum class Pick { kLeft, kRight, kHover };
  void UpdateHandles();
  int HitBand(QPointF client, Pick how);
  void ChangedByUser(int band);  // recompute, 5153, repaint at once
  void ShowMenu(bool band_menu, QPoint global);
  void PickNeighbour(int dir);
  void RebuildBackground();
  void PaintBackground(QPainter& p);
  void DrawArea(QPainter& p);
  void DrawSumCurve(QPainter& p);
  void DrawHandles(QPainter& p);
  const QPixmap& HandleSprite(int band, bool peaking, bool selected, bool compact);
  void DrawValueLabels(QPainter& p, int band);
  void InfoTexts(QString& head, QString& gain) const;
  void DrawInfoLine(QPainter& p);
  void DrawBankName(QPainter& p, bool selected);
  void DescriptionChanged();
  float XOf(float freq) const;               // relative to the graph's left
  float YOf(float gain) const;               // relative to the graph's top
  float HandleX(const EqBandSlot& b) const;  // XOf / YOf kept on the axes
  float HandleY(const EqBandSlot& b) const;

  EqPanelModel model_;
  int selected_ = -1;
  int hovered_ = -1;
  bool left_down_ = false;
  bool right_down_ = false;
  int last_x_ = 0;
  float y_offset_ = 0.0f;
  QPoint press_;  // relative to the graph's top-left
  bool moved_ = false;
  QString title_;
  bool bypass_ = false;
  QColor curve_color_ = QColor(0, 200, 255);
  QFont text_font_;
  QFont grid_font_;
  QFont info_font_;
  QFont bypass_font_;
  QPixmap background_;
  bool background_dirty_ = true;
  bool painted_ = false;  // once painted, the grid is kept as a picture
  QPainterPath path_;     // reused by every paint
  Curve area_{};
  std::array<QPointF, kCurvePoints> curve_points_{};
  std::array<QPixmap, kMaxEqBands * 6> sprites_;
  MenuHook menu_hook_;
};

// Applies a band of the panel to the processor (ApplyEqBand with its type, whole-hertz
// frequency, gain and Q) and, for a crossover head, its three members after it.
void ApplyPanelBand(Device& dev, const CEqPanel& panel, int band);

// Type names by code 0..5 ("OFF", "PEQ", ... / "关闭", "参量", ...), "" above 5.
const char* BandTypeName(int lang, int code);
// The menu entry a band shows (for a crossover head, the looked-up family's entry; the
// band's own code when no family row matches).
int BandMenuEntry(const EqPanelModel& m, int band);

}  // namespace rb482
