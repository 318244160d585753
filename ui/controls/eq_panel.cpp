// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/eq_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/eq/eq_bank_ops.h"
#include "core/model/eq_banks.h"
#include "ui/controls/control_accessibility.h"
#include "ui/controls/control_common.h"

namespace rb482 {

namespace {

// The four insets frame the graph inside the control. GraphArea() and resizeEvent() both compute
// the frame from them, so a change here moves the picture and the mouse mapping together.
constexpr int kInsetLeft = 40;  // room for "+15dB"
constexpr int kInsetTop = 18;
constexpr int kInsetRight = 14;  // half a handle: the 20 kHz one stays whole
constexpr int kInsetBottom = 20;
// HitBand() compares with a strict "less than", so a left press 9 px from a handle's centre hits
// and one 10 px away misses. The box is a square, not a circle.
constexpr int kPickLeft = 10;  // half-size of the hit box, left button
constexpr int kPickWide = 16;  // right button and hovering
constexpr float kSplineTension = 0.1f;
// A zero-based index, so the tenth band is the last one. It limits presses and Page Up / Page Down
// on channel banks, while hovering ignores it.
constexpr int kLastPressableChannelBand = 9;
// Leaves room for the selection ring: radius 11.5 plus half of its 2 px pen is 12.5, within the
// sprite's half-size of 13.
constexpr int kSpriteSize = 26;
// Below this distance between neighbouring handles they are drawn small and without their
// number, which only the selected and the hovered band then show.
constexpr float kCompactSpacing = 22.0f;
constexpr double kCompactRadius = 4.5;

constexpr QRgb kBandColours[32] = {
    0xFA64B4, 0xFF50FF, 0x5050FF, 0x50FF64, 0xFFFF64, 0xFF6464, 0xFFB414, 0xFF64B4,
    0xB464FF, 0x8CB4FF, 0x14B4FF, 0x50FFFF, 0x28FFA0, 0x145AFA, 0x50FFFF, 0xFFFF14,
    0x5064FF, 0x14FF50, 0x50FF28, 0xB4FF14, 0xFF50FF, 0x5078FA, 0xFAFAFA, 0xFA647B,
    0x7B50FF, 0x50507B, 0x7BFF64, 0xFF7B64, 0x7B6464, 0xFA647B, 0x7B50FF, 0x50507B};

constexpr float kGridGains[11] = {-15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15};
constexpr float kGridFreqs[30] = {18,   20,   30,   40,   50,   60,   70,   80,    90,    100,
                                  200,  300,  400,  500,  600,  700,  800,  900,   1000,  2000,
                                  3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000, 23000};
struct FreqLabel {
  float freq;
  const char* text;
};
constexpr FreqLabel kFreqLabels[10] = {
    {20, "20Hz"},   {50, "50Hz"},   {100, "100Hz"}, {200, "200Hz"},   {500, "500Hz"},
    {1000, "1kHz"}, {2000, "2kHz"}, {5000, "5kHz"}, {10000, "10kHz"}, {20000, "20kHz"}};

// The table holds plain RGB and QColor::fromRgb() yields an opaque colour, so the alpha has to be
// set afterwards. Bands beyond the table wrap around: band 32 takes the colour of band 0.
QColor BandColour(int band, int alpha) {
  QColor c = QColor::fromRgb(kBandColours[size_t(band) % 32]);
  c.setAlpha(alpha);
  return c;
}

// Decides whether a vertical drag, the wheel and the Up / Down keys change the gain. A left drag
// sets the gain of other types to 0.
bool HasGain(int code) {
  return code == kFilterPeaking || code == kFilterLowShelf || code == kFilterHighShelf;
}
// Relies on the numeric order of the filter codes. The Q drag in mouseMoveEvent() uses a different
// set that also takes in the shelves, so the two tests can't be merged.
bool IsFilterCode(int code) {  // codes whose area hangs below the graph
  return code == kFilterLowPass || code == kFilterHighPass || code > kFilterHighShelf;
}
float QMax(int code) { return code == kFilterPeaking ? 30.0f : 2.0f; }
constexpr float kQMin = 0.1f;

// Half away from zero, to one decimal.
float RoundTenth(double g) { return float(std::trunc((g + (g < 0 ? -0.05 : 0.05)) * 10.0) / 10.0); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Holds no text of its own: the description is built from the panel at each request, and
// CEqPanel::DescriptionChanged() tells assistive tools when to ask again.
class EqPanelAccessible : public QAccessibleWidget {
 public:
  explicit EqPanelAccessible(CEqPanel* p) : QAccessibleWidget(p, QAccessible::Chart) {}
  QString text(QAccessible::Text t) const override {
    auto* p = static_cast<CEqPanel*>(widget());
    if (t == QAccessible::Description) return p->SelectedBandDescription();
    // A name set explicitly on the widget wins; only without one does the panel's title stand in.
    if (t == QAccessible::Name && p->accessibleName().isEmpty()) {
      return p->Title();
    }
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

// Returns null for an object of another class. A non-null result is newly allocated and belongs to
// the caller.
QAccessibleInterface* MakeEqPanelAccessible(QObject* object) {
  auto* p = qobject_cast<CEqPanel*>(object);
  return p ? new EqPanelAccessible(p) : nullptr;
}

const char* BandTypeName(int lang, int code) {
  static const char* const kZh[6] = {"关闭", "参量", "低通", "高通", "低架", "高架"};
  static const char* const kEn[6] = {"OFF", "PEQ", "LP", "HP", "LS", "HS"};
  // An unknown code gives an empty string rather than null, because SelectedBandDescription()
  // passes the result to a %s.
  if (code < 0 || code > 5) return "";
  return Tx(lang, kZh[code], kEn[code]);
}

// The menu entry that describes a band. It starts as the band's own type, and a band with links is
// looked up together with its members' types, so that a crossover can be shown as one entry.
int BandMenuEntry(const EqPanelModel& m, int band) {
  if (band < 0 || band >= kMaxEqBands) return 0;
  const EqBandSlot& b = m.bands[size_t(band)];
  int entry = b.type;
  if (b.link_count > 0) {
    const auto& l = b.links;
    // A negative link means there is no such member, which counts as type 0 in the lookup.
    auto code = [&](int i) { return l[size_t(i)] >= 0 ? m.bands[size_t(l[size_t(i)])].type : 0; };
    LookupCrossoverFamily(b.type, code(0), code(1), code(2), entry);
  }
  return entry;
}

// Writes the head band first and then its linked members, since a change to the head can alter
// them too. Links are followed one level deep. Values are read from the panel at this moment, so
// the panel must already hold the new ones.
void ApplyPanelBand(Device& dev, const CEqPanel& panel, int band) {
  if (band < 0 || band >= kMaxEqBands) return;
  const int bank = panel.BankType();
  auto apply = [&](int i) {
    const EqBandSlot& b = panel.Band(i);
    // The frequency loses its fraction here: 999.6 Hz is passed on as 999.
    ApplyEqBand(dev, bank, i, b.type, int(b.freq), b.gain, b.q, 0.0f);
  };
  apply(band);
  const EqBandSlot& b = panel.Band(band);
  for (int i = 0; i < std::min(b.link_count, kLinkedMembers); ++i) {
    if (b.links[size_t(i)] >= 0) apply(b.links[size_t(i)]);
  }
}

CEqPanel::CEqPanel(int ctrl_id, QWidget* parent) : QWidget(parent) {
  InstallControlAccessibility();
  SetControlId(this, ctrl_id);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is held, and the hover branch of
  // mouseMoveEvent() would never run.
  setMouseTracking(true);
  // Qt no longer clears the widget before a paint, so paintEvent() has to cover every pixel. Both
  // the stored background and PaintBackground() do, as the latter fills the whole rect() first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  text_font_ = NamedFont(QStringLiteral("宋体"));
  text_font_.setPixelSize(13);
  grid_font_ = NamedFont(QStringLiteral("Arial"));
  grid_font_.setPointSizeF(8.4);
  // The grid labels are digits, signs and "Hz" / "dB": no other font ever has to stand in,
  // so none is looked for (finding the stand-ins costs the start-up a whole font search).
  grid_font_.setStyleStrategy(QFont::NoFontMerging);
  info_font_ = NamedFont(QStringLiteral("宋体"));
  info_font_.setPointSize(9);
  bypass_font_ = NamedFont(QStringLiteral("黑体"));
  bypass_font_.setPixelSize(72);
  model_.SetEqType(0);
}

// A QRect built from two points includes its second corner, hence the -1. For a width of 400 the
// right edge is 385 here and 386 in resizeEvent(), which passes the edge one past it.
QRect CEqPanel::GraphArea() const {
  return QRect(QPoint(kInsetLeft, kInsetTop),
               QPoint(width() - kInsetRight - 1, height() - kInsetBottom - 1));
}

// Logarithmic position measured from the graph's left edge, not the widget's. The lowest axis
// frequency gives 0 and the highest the full width; on an axis from 20 to 20000 Hz, 200 Hz would
// lie at one third. The frequency must be above zero, which HandleX() ensures by clamping to the
// axis.
float CEqPanel::XOf(float freq) const {
  const GraphRect& g = model_.graph();
  return float(g.Width() * std::log10(double(freq) / model_.axis_freq_min) /
               std::log10(double(model_.axis_freq_max) / model_.axis_freq_min));
}

// Linear position measured down from the graph's top edge. With an axis from +15 to -15 dB and a
// height of 300, +5 dB gives 100. Nothing is clamped here: HandleY() limits the gain and the curve
// painters limit the pixel.
float CEqPanel::YOf(float gain) const {
  const GraphRect& g = model_.graph();
  return float((model_.axis_gain_top - gain) * double(g.Height()) /
               (model_.axis_gain_top - model_.axis_gain_bottom));
}

// Widget coordinates computed from the band's present values, so the result doesn't depend on
// UpdateHandles() having run.
QPointF CEqPanel::HandleCentre(int band) const {
  const EqBandSlot& b = Band(band);
  return QPointF(model_.graph().left + HandleX(b), model_.graph().top + HandleY(b));
}

// A record out of every range (frequency 0, a gain code far above +15 dB) still gets a
// handle on the graph's edge, where it can be seen and dragged back.
float CEqPanel::HandleX(const EqBandSlot& b) const {
  // std::clamp lets a NaN through, because each comparison with it is false. So non-finite values
  // are replaced before the clamp.
  const float f = std::isfinite(b.freq) ? b.freq : model_.axis_freq_min;
  return XOf(std::clamp(f, model_.axis_freq_min, model_.axis_freq_max));
}
float CEqPanel::HandleY(const EqBandSlot& b) const {
  const float g = std::isfinite(b.gain) ? b.gain : 0.0f;
  return YOf(std::clamp(g, model_.axis_gain_bottom, model_.axis_gain_top));
}

void CEqPanel::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  // The right and bottom edges stay at least one pixel beyond the left and top ones, even in a
  // control smaller than its insets: a width of 30 would give 16 and is raised to 41.
  model_.SetGraphRect(GraphRect{kInsetLeft, kInsetTop,
                                std::max(width() - kInsetRight, kInsetLeft + 1),
                                std::max(height() - kInsetBottom, kInsetTop + 1)});
  background_dirty_ = true;
  update();
}

// ---- operations -------------------------------------------------------------------------

void CEqPanel::SetEqType(int bank) {
  model_.SetEqType(bank);
  // The model is switched first because this test needs the new bank's band count. A selection
  // that still exists there is kept.
  if (selected_ >= model_.band_count) selected_ = -1;
  hovered_ = -1;
  background_dirty_ = true;  // the bank name
  DescriptionChanged();
  update();
}

void CEqPanel::SetSevenBandLayout() {
  model_.SetSevenBandLayout();
  if (selected_ >= model_.band_count) selected_ = -1;
  update();
}

// Like the setters that follow, this changes the model and repaints but doesn't emit bandChanged.
// The signal is left to user input, so a listener can call the setters without setting off a loop.
void CEqPanel::SetBandType(int band, int code) {
  model_.SetBandType(band, code);
  DescriptionChanged();
  update();
}

void CEqPanel::SetBandTypeFromMenu(int band, int entry) {
  model_.SetBandTypeFromMenu(band, entry);
  DescriptionChanged();
  update();
}

void CEqPanel::SetBandGain(int band, float gain_db) {
  model_.SetBandGain(band, gain_db);
  DescriptionChanged();
  update();
}

void CEqPanel::SetBandQ(int band, float q) {
  model_.SetBandQ(band, q);
  DescriptionChanged();
  update();
}

void CEqPanel::SetCrossoverFamily(int head, int family) {
  model_.SetCrossoverFamily(head, family);
  DescriptionChanged();
  update();
}

// Stores the values as given, without clamping them to the band's limits; HandleX() and HandleY()
// keep the handle on the graph all the same. The index is checked against the array size, not
// against the current bank's band count.
void CEqPanel::SetBand(int band, int type, float freq, float gain_db, float q) {
  if (band < 0 || band >= kMaxEqBands) return;
  EqBandSlot& b = Band(band);
  b.type = type;
  b.freq = freq;
  b.gain = gain_db;
  b.q = q;
  RecomputeBand(band);
}

// Needed after a band's fields were written directly: painting uses the stored curve and doesn't
// derive it again from type, frequency, gain and Q.
void CEqPanel::RecomputeBand(int band) {
  ComputeBandCurve(model_, band);
  DescriptionChanged();
  update();
}

// Works in two passes: the records are decoded into a local array under the lock, then copied into
// the slots and turned into curves after it is released. The device's model mutex is thus held
// only for the decoding.
void CEqPanel::LoadBankFromImage(const Device& dev) {
  const int bank = model_.bank_type;
  if (!IsEqBank(bank)) return;
  const int count = std::min(model_.band_count, kMaxEqBands);
  std::array<BandRecord, kMaxEqBands> recs{};
  {
    // The lock covers each read of the parameter image, so the bands come from one consistent
    // state. The inner scope ends it before the curves are computed.
    std::lock_guard lk(dev.model_mutex);
    for (int b = 0; b < count; ++b) {
      const int off = BandRecordOffset(bank, b);
      if (off >= 0) recs[size_t(b)] = DecodeBandRecord(dev.param.image.data() + off);
    }
  }
  for (int b = 0; b < count; ++b) {
    // A negative offset means the bank has no record for this band. Its entry in recs is still the
    // zeroed default, so the slot is left as it was.
    if (BandRecordOffset(bank, b) < 0) continue;
    EqBandSlot& s = Band(b);
    s.type = recs[size_t(b)].type;
    s.freq = recs[size_t(b)].freq;
    s.gain = recs[size_t(b)].gain;
    s.q = recs[size_t(b)].q;
  }
  // Members first take their own records, then the head hands them its frequency.
  for (int b = 0; b < count; ++b) ComputeBandCurve(model_, b);
  DescriptionChanged();
  update();
}

void CEqPanel::SetSelectedBand(int band) {
  // An index outside the current bank clears the selection instead of being an error. No
  // bandPicked is emitted, unlike for a choice made with the mouse or keys.
  selected_ = band >= 0 && band < model_.band_count ? band : -1;
  DescriptionChanged();
  update();
}

// Only switches the overlay word that paintEvent() draws last. Curves, handles and editing carry
// on as before.
void CEqPanel::SetBypassShown(bool on) {
  bypass_ = on;
  update();
}

void CEqPanel::SetLanguage(int lang) {
  model_.language = lang;
  background_dirty_ = true;
  DescriptionChanged();
  update();
}

void CEqPanel::SetCurveColor(QColor c) {
  curve_color_ = c;
  update();
}

// Empty when nothing is selected. A band heading a crossover is named by its menu entry, and the
// number shown is one-based. In English, band 0 as a peaking filter at 1000 Hz, Q 1 and +3 dB
// reads "Index=1  Type=PEQ  Frequency=1000Hz  Q=1.00  Gain=+3.0dB".
QString CEqPanel::SelectedBandDescription() const {
  if (selected_ < 0 || selected_ >= model_.band_count) return {};
  const EqBandSlot& b = Band(selected_);
  const int lang = model_.language;
  const char* type = BandTypeName(lang, BandMenuEntry(model_, selected_));
  return Q(lang == kEnglish
               ? Format("Index=%d  Type=%s  Frequency=%.0fHz  Q=%.2f  Gain=%+-.1fdB", selected_ + 1,
                        type, double(b.freq), double(b.q), double(b.gain))
               : Format("EQ号=%d  类型=%s  频率=%.0fHz  Q值=%.2f  增益=%+-.1fdB", selected_ + 1,
                        type, double(b.freq), double(b.q), double(b.gain)));
}

void CEqPanel::DescriptionChanged() {
  // With no assistive tool connected there is nobody to notify. This runs on every step of a drag,
  // so the early return saves work.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent ev(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&ev);
}

// ---- picking and the mouse --------------------------------------------------------------

void CEqPanel::UpdateHandles() {
  // Stores the handle positions in the slots, relative to the graph. HitBand() and paintEvent()
  // call this first, since hit tests, handles and value labels all read the stored positions and a
  // value or the size may have changed since.
  for (int i = 0; i < std::min(model_.band_count, kMaxEqBands); ++i) {
    EqBandSlot& b = Band(i);
    b.handle_x = HandleX(b);
    b.handle_y = HandleY(b);
  }
}

// Takes widget coordinates and returns a band index, or -1 when no handle is near enough. The
// positions are refreshed first, so the caller can use handle_y straight afterwards, as
// mousePressEvent() does.
int CEqPanel::HitBand(QPointF client, Pick how) {
  UpdateHandles();
  const float x = float(client.x()) - model_.graph().left;
  const float y = float(client.y()) - model_.graph().top;
  const float tol = how == Pick::kLeft ? kPickLeft : kPickWide;
  const bool channel = IsChannelBank(model_.bank_type);
  int hit = -1;
  for (int i = 0; i < std::min(model_.band_count, kMaxEqBands); ++i) {
    const EqBandSlot& b = Band(i);
    // Members of a crossover have no handle: nothing to press or hover.
    if (b.type == kFilterOff || !b.handle_visible) continue;
    // On channel banks the bands past the limit can be hovered to read their values, but neither
    // button can pick them.
    if (how != Pick::kHover && channel && i > kLastPressableChannelBand) continue;
    // Where handles overlap, hovering finds the last match, which agrees with DrawHandles()
    // painting the higher index on top.
    if (std::fabs(b.handle_x - x) < tol && std::fabs(b.handle_y - y) < tol) {
      hit = i;
      if (how != Pick::kHover) break;  // a press takes the lowest index, hovering the highest
    }
  }
  return hit;
}

void CEqPanel::ChangedByUser(int band) {
  // The curve comes before the signal, so that a listener copying the band and its linked members,
  // as ApplyPanelBand() does, finds them already recomputed.
  ComputeBandCurve(model_, band);
  Q_EMIT bandChanged(band);
  DescriptionChanged();
  // repaint() draws at once, where update() would wait for the event loop. The handle therefore
  // follows the pointer during a drag.
  repaint();
}

void CEqPanel::mousePressEvent(QMouseEvent* ev) {
  const QPointF at = ev->position();
  const QPoint rel(int(at.x()) - model_.graph().left, int(at.y()) - model_.graph().top);
  if (ev->button() == Qt::LeftButton) {
    // One gesture at a time: while the other button is held, a press is ignored and leaves the
    // press point and the selection alone.
    if (right_down_) return;
    left_down_ = true;
    setFocus(Qt::MouseFocusReason);
    press_ = rel;
    moved_ = false;
    selected_ = HitBand(at, Pick::kLeft);
    hovered_ = -1;
    if (selected_ >= 0) {
      // Remembers how far from the handle's centre the press landed, so the gain doesn't jump when
      // the drag begins. The frequency has no such offset and follows the pointer itself.
      y_offset_ = float(rel.y()) - Band(selected_).handle_y;
      Q_EMIT bandPicked(selected_);
    }
    DescriptionChanged();
    update();
  } else if (ev->button() == Qt::RightButton) {
    if (left_down_) return;
    right_down_ = true;
    press_ = rel;
    moved_ = false;
    selected_ = HitBand(at, Pick::kRight);
    hovered_ = -1;
    if (selected_ >= 0) {
      // The Q drag adds up differences between moves, so it needs a starting point.
      last_x_ = rel.x();
      // Emitted on the press, before any value has changed. Listeners must cope with a
      // notification that carries the same values.
      Q_EMIT bandChanged(selected_);
    }
    DescriptionChanged();
    update();
  }
}

void CEqPanel::mouseMoveEvent(QMouseEvent* ev) {
  const QPointF at = ev->position();
  const GraphRect& g = model_.graph();
  const int x = int(at.x()) - g.left;
  const int y = int(at.y()) - g.top;
  if (!left_down_ && !right_down_) {
    const int h = HitBand(at, Pick::kHover);
    // Repaints only when another band comes under the pointer, not for every move across the
    // graph.
    if (h != hovered_) {
      hovered_ = h;
      update();
    }
    return;
  }
  if (selected_ < 0) return;
  // Stays set once the pointer has been more than 1 px from the press point, even if it returns.
  // Smaller tremors leave the gesture a click, which is what opens the band menu on a right
  // release.
  if (std::abs(x - press_.x()) > 1 || std::abs(y - press_.y()) > 1) moved_ = true;
  if (!moved_) return;
  EqBandSlot& b = Band(selected_);
  if (left_down_) {
    const double span = std::log10(double(model_.axis_freq_max) / model_.axis_freq_min);
    // The inverse of XOf(). On an axis from 20 to 20000 Hz the span is 3, so a pointer at one
    // third of the width gives 20 * 10^1 = 200 Hz. The minimum width of 1 avoids a division by
    // zero.
    const double f = model_.axis_freq_min * std::pow(10.0, span * x / std::max(g.Width(), 1));
    b.freq = std::clamp(float(f), b.freq_min, b.freq_max);
    if (HasGain(b.type)) {
      // The inverse of YOf() for an axis from +15 to -15 dB, with top and span written as numbers.
      // At a height of 300, a corrected y of 100 gives 15 - 10 = +5 dB. An axis with other limits
      // would need other numbers here.
      const double gain = 15.0 - ((y - y_offset_) / std::max(g.Height(), 1)) * 30.0;
      // Rounded first and limited second: 3.27 becomes 3.32 with the 0.05 added, then 33.2, which
      // is cut to 33 and gives 3.3.
      b.gain = std::clamp(RoundTenth(gain), b.gain_min, b.gain_max);
    } else {
      b.gain = 0.0f;
    }
  } else {
    const bool filter = b.type >= kFilterLowPass && b.type <= kFilterHighShelf;
    // The distance for a Q change of 1.0 is 12 px for a peaking band and 80 px for pass and shelf
    // types, whose range is far smaller. Moving a low pass 40 px to the right adds 0.5.
    const float dq = float(x - last_x_) / (filter ? 80.0f : 12.0f);
    b.q = std::clamp(b.q + dq, kQMin, filter ? 2.0f : 30.0f);
    // Updated even when Q is at its limit, so turning back takes effect at once rather than after
    // retracing the overshoot.
    last_x_ = x;
  }
  ChangedByUser(selected_);
}

void CEqPanel::mouseReleaseEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton && left_down_) {
    left_down_ = false;
    // Releasing a press that hit no handle reports an empty click, even if the pointer moved in
    // between.
    if (selected_ < 0) {
      Q_EMIT emptyClicked();
    } else if (moved_) {
      Q_EMIT bandChanged(selected_);
    }
  } else if (ev->button() == Qt::RightButton && right_down_) {
    // Cleared before the menu opens, because the menu runs its own event loop and the gesture must
    // be over by then.
    right_down_ = false;
    const QPoint global = ev->globalPosition().toPoint();
    if (selected_ < 0) {
      ShowMenu(false, global);
    } else {
      Q_EMIT bandChanged(selected_);
      // Only a right click without movement opens the band menu; after a Q drag it would get in
      // the way. On empty ground the copy and paste menu opens in either case.
      if (!moved_) ShowMenu(true, global);
    }
  }
}

void CEqPanel::contextMenuEvent(QContextMenuEvent* ev) {
  // The mouse's menus come from the right button's release; this is the keyboard's.
  if (ev->reason() == QContextMenuEvent::Mouse) return;
  // Without a pointer position to go by, the menu opens at the selected handle, or in the middle
  // of the graph when nothing is selected.
  ShowMenu(selected_ >= 0,
           mapToGlobal(selected_ >= 0 ? HandleCentre(selected_).toPoint() : GraphArea().center()));
}

void CEqPanel::leaveEvent(QEvent* ev) {
  QWidget::leaveEvent(ev);
  if (hovered_ >= 0) {
    hovered_ = -1;
    update();
  }
}

// Builds the band menu or the copy and paste menu and runs the chosen command. Each id goes both
// into the action's data and into a list, because the hook receives the list and answers in place
// of the menu on screen.
void CEqPanel::ShowMenu(bool band_menu, QPoint global) {
  const int lang = model_.language;
  std::vector<int> cmds;
  QMenu menu(this);
  auto add = [&](int cmd, const char* zh, const char* en) {
    cmds.push_back(cmd);
    menu.addAction(TextPair(lang, zh, en))->setData(cmd);
  };
  if (band_menu) {
    add(2025, "参量(PEQ)", "PEQ");
    add(2026, "低通(LP)", "LP");
    add(2027, "高通(HP)", "HP");
    add(2028, "低架(LS)", "LS");
    add(2029, "高架(HS)", "HS");
  } else {
    add(kCmdCopyEq, "复制均衡", "Copy EQ");
    add(kCmdPasteEq, "粘贴均衡", "Paste EQ");
  }
  int chosen = 0;
  if (menu_hook_) {
    chosen = menu_hook_(cmds);
  } else if (QAction* a = menu.exec(global)) {
    chosen = a->data().toInt();
  }
  // 0 stands for a menu closed without a choice, so no command may use that id.
  if (chosen != 0) RunMenuCommand(chosen);
}

void CEqPanel::RunMenuCommand(int command) {
  if (command >= kCmdTypePeq && command <= kCmdTypeHs) {
    if (selected_ < 0) return;
    // The ids 2025 to 2029 become the entries 1 to 5, in the order of the tables in
    // BandTypeName(): 2028 gives 4, the low shelf.
    model_.SetBandTypeFromMenu(selected_, command - 2024);
    Q_EMIT bandChanged(selected_);
    DescriptionChanged();
    update();
  } else if (command >= kCmdCopyEq && command <= kCmdCopyEq + 2) {
    // The panel doesn't copy anything itself. It passes on the command's offset from kCmdCopyEq
    // together with the bank, and leaves the work to the listener.
    Q_EMIT copyPasteRequested(command - kCmdCopyEq, model_.bank_type);
  }
}

void CEqPanel::wheelEvent(QWheelEvent* ev) {
  // Accepted even when nothing changes, so that the wheel over the panel doesn't scroll a parent
  // widget.
  ev->accept();
  if (selected_ < 0 || !HasGain(Band(selected_).type)) return;
  int delta = ev->angleDelta().y();
  if (delta == 0) delta = ev->angleDelta().x();
  if (delta == 0) return;
  EqBandSlot& b = Band(selected_);
  // Each event moves the gain by one step of 0.1 dB whatever the size of its delta: 240 counts the
  // same as 120.
  b.gain = std::clamp(b.gain + (delta < 0 ? -0.1f : 0.1f), b.gain_min, b.gain_max);
  ChangedByUser(selected_);
}

// Walks through the bands in a circle and picks the first one that the mouse could press too. At
// most n steps are tried, so the search ends even when no band qualifies, and the selection then
// stays as it was.
void CEqPanel::PickNeighbour(int dir) {
  const int n = std::min(model_.band_count, kMaxEqBands);
  const bool channel = IsChannelBank(model_.bank_type);
  int i = selected_;
  for (int tries = 0; tries < n; ++tries) {
    // With nothing selected, the walk starts at the first or the last band according to the
    // direction. Adding n keeps the operand of % from going negative: from band 0 of 10, a step of
    // -1 gives 9.
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    const EqBandSlot& b = Band(i);
    if (b.type != kFilterOff && b.handle_visible && !(channel && i > kLastPressableChannelBand)) {
      selected_ = i;
      Q_EMIT bandPicked(i);
      DescriptionChanged();
      update();
      return;
    }
  }
}

void CEqPanel::keyPressEvent(QKeyEvent* ev) {
  ev->accept();  // every key reaching the panel is its own
  const bool fine = ev->modifiers() & Qt::ControlModifier;
  switch (ev->key()) {
    case Qt::Key_PageUp:
      PickNeighbour(-1);
      return;
    case Qt::Key_PageDown:
      PickNeighbour(+1);
      return;
    case Qt::Key_Escape:
      if (selected_ >= 0) {
        selected_ = -1;
        // Leaving the selection by key is reported like a click on empty ground, so listeners need
        // only one path.
        Q_EMIT emptyClicked();
        DescriptionChanged();
        update();
      }
      return;
    case Qt::Key_Menu:
      ShowMenu(selected_ >= 0, mapToGlobal(selected_ >= 0 ? HandleCentre(selected_).toPoint()
                                                          : GraphArea().center()));
      return;
    default:
      break;
  }
  // The keys handled above work without a selection; those below change a band and need one.
  if (selected_ < 0) return;
  EqBandSlot& b = Band(selected_);
  switch (ev->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The step grows with the present frequency, and a limit itself still takes the smaller
      // step: from 1000 Hz the Right key goes to 1005 and from there to 1015. With Ctrl it is 1 Hz
      // everywhere.
      float step = 2.0f;
      if (fine) {
        step = 1.0f;
      } else if (b.freq > 10000.0f) {
        step = 100.0f;
      } else if (b.freq > 1000.0f) {
        step = 10.0f;
      } else if (b.freq > 100.0f) {
        step = 5.0f;
      }
      b.freq += ev->key() == Qt::Key_Left ? -step : step;
      break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (HasGain(b.type)) {
        const float step = fine ? 0.1f : 0.2f;
        b.gain += ev->key() == Qt::Key_Up ? step : -step;
      }
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      b.q += fine ? 0.01f : 0.1f;
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      b.q -= fine ? 0.01f : 0.1f;
      break;
    default:
      // Leaves before the common end of the method, so an unrelated key doesn't count as a change
      // by the user.
      return;
  }
  // All three values are limited after any editing key, not just the one it changed. A loaded
  // record that lies out of range is thereby brought into range as a whole.
  b.gain = std::clamp(b.gain, b.gain_min, b.gain_max);
  b.q = std::clamp(b.q, kQMin, QMax(b.type));
  b.freq = std::clamp(b.freq, b.freq_min, b.freq_max);
  ChangedByUser(selected_);
}

// ---- painting ---------------------------------------------------------------------------

void CEqPanel::RebuildBackground() {
  const qreal dpr = devicePixelRatioF();
  // Allocated in device pixels and then given the ratio, so that PaintBackground() works in the
  // same logical coordinates as on the widget while the lines stay sharp on a scaled screen.
  background_ = QPixmap(size() * dpr);
  background_.setDevicePixelRatio(dpr);
  QPainter p(&background_);
  PaintBackground(p);
  background_dirty_ = false;
}

void CEqPanel::PaintBackground(QPainter& p) {
  p.fillRect(rect(), QColor(20, 20, 20));
  const GraphRect& g = model_.graph();
  p.setFont(grid_font_);
  const QFontMetrics fm(grid_font_);
  const QColor line(64, 64, 64);
  for (float gain : kGridGains) {
    const int y = g.top + int(YOf(gain));
    DrawGridLine(p, QPoint(g.left, y), QPoint(g.right, y), line);
  }
  for (float f : kGridFreqs) {
    const int x = g.left + int(XOf(f));
    DrawGridLine(p, QPoint(x, g.top + 1), QPoint(x, g.bottom), line);
  }
  p.setPen(QColor(128, 128, 128));
  for (float gain : kGridGains) {
    // Zero reads "0dB", the others with their sign.
    const QString text = gain == 0.0f ? QStringLiteral("0dB") : Q(Format("%+-.0fdB", double(gain)));
    // The same expression as for the grid line, truncation included, so that each label is centred
    // on its line.
    const int y = g.top + int(YOf(gain));
    const QRect r(0, y - fm.height() / 2, g.left - 3, fm.height());
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
  }
  // Far enough to the left that the first label passes the overlap test.
  int last_right = -1000;
  for (const FreqLabel& l : kFreqLabels) {
    const int x = g.left + int(XOf(l.freq));
    const QString text = QString::fromLatin1(l.text);
    const int w = fm.horizontalAdvance(text);
    // On a narrow graph a label that would run into the one before it is left out.
    // The last label stays inside the control instead of being cut at its edge.
    const int left = std::min(x - w / 2, width() - 1 - w);
    // A skipped label leaves last_right alone, so the next one is measured against the last label
    // really drawn. After one ending at 200, a label starting at 202 is dropped and one starting
    // at 203 is drawn.
    if (left < last_right + 3) continue;
    p.drawText(QRect(left - 1, g.bottom + 4, w + 2, fm.height()), Qt::AlignCenter, text);
    last_right = left + w;
  }
}

// Shades the selected band's own response. For a crossover the members' curves are added point by
// point, since gains in dB sum where filters follow one another. The caller must have set the
// clip, because the shape can reach far outside the graph.
void CEqPanel::DrawArea(QPainter& p) {
  if (selected_ < 0 || selected_ >= model_.band_count) return;
  const EqBandSlot& b = Band(selected_);
  if (b.type == kFilterOff) return;
  area_ = b.curve;
  for (int i = 0; i < std::min(b.link_count, kLinkedMembers); ++i) {
    const int m = b.links[size_t(i)];
    if (m < 0 || Band(m).type == kFilterOff) continue;
    for (int k = 0; k < kCurvePoints; ++k) area_[size_t(k)] += Band(m).curve[size_t(k)];
  }
  const GraphRect& g = model_.graph();
  const double dx = double(g.Width()) / kCurvePoints;
  // Steep filters reach very low gains. Limiting the points to 2000 px beyond the graph keeps the
  // coordinates moderate, and the clip hides the difference.
  const double ylo = g.top - 2000.0, yhi = g.bottom + 2000.0;
  auto y_at = [&](float gain) { return std::clamp(g.top + double(YOf(gain)), ylo, yhi); };
  path_.clear();
  const bool hangs = IsFilterCode(b.type);
  // Pass-type areas close 20 px below the graph, where the clip hides the lower edge. The others
  // close on the 0 dB line, so a boost is shaded above it and a cut below.
  const double base = hangs ? g.bottom + 20.0 : g.top + double(YOf(0.0f));
  path_.moveTo(hangs ? g.left : g.left, base);
  for (int k = 0; k < kCurvePoints; ++k) {
    const double v = double(area_[size_t(k)]);
    // A point that isn't finite is drawn far below the graph; handing NaN or infinity to the path
    // would spoil the whole shape.
    path_.lineTo(g.left + k * dx, std::isfinite(v) ? y_at(float(v)) : yhi);
  }
  path_.lineTo(hangs ? g.left + (kCurvePoints - 1) * dx : double(g.right), base);
  path_.closeSubpath();
  p.fillPath(path_, BandColour(selected_, 0x20));
}

void CEqPanel::DrawSumCurve(QPainter& p) {
  const Curve sum = SumCurves(model_);
  const GraphRect& g = model_.graph();
  const double dx = double(g.Width()) / kCurvePoints;
  const double ylo = g.top - 2000.0, yhi = g.bottom + 2000.0;
  std::array<QPointF, kCurvePoints>& pts = curve_points_;
  for (int k = 0; k < kCurvePoints; ++k) {
    const double v = double(sum[size_t(k)]);
    const double y = std::isfinite(v) ? std::clamp(g.top + double(YOf(float(v))), ylo, yhi) : yhi;
    pts[size_t(k)] = QPointF(g.left + k * dx, y);
  }
  // Indices past either end repeat the end point, so the first and last segments have neighbours
  // for their controls and need no special case.
  auto at = [&](int k) { return pts[size_t(std::clamp(k, 0, kCurvePoints - 1))]; };
  // A cardinal spline of tension 0.1 as cubic Bezier segments: the controls of segment k.
  const double t = kSplineTension * 0.3;
  // The factor t is 0.1 * 0.3 = 0.03. With points 1 px apart horizontally the neighbours are 2 px
  // apart, so a control sits just 0.06 px from its point and the curve hugs the polyline.
  auto c1 = [&](int k) { return at(k) + (at(k + 1) - at(k - 1)) * t; };
  auto c2 = [&](int k) { return at(k + 1) - (at(k + 2) - at(k)) * t; };
  // Distance of q from the line through a and b.
  auto off_line = [](QPointF q, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Two coinciding points define no line, and dividing by their distance would fail, so the
    // distance to the point itself is used.
    if (len < 1e-9) return std::hypot(q.x() - a.x(), q.y() - a.y());
    return std::fabs((q.x() - a.x()) * d.y() - (q.y() - a.y()) * d.x()) / len;
  };
  constexpr double kEps = 0.05;  // px: where a straight line draws the same pixels
  // Growing a run tests it again from its start at every step, so the cost rises with the square
  // of its length. The limit of 32 segments bounds that.
  constexpr int kMaxRun = 32;
  // True when the spline from point a to point b is a straight line within kEps.
  auto straight = [&](int a, int b) {
    const QPointF pa = at(a), pb = at(b);
    // A cubic Bezier stays within the hull of its end points and controls. When all of these are
    // within kEps of the line, the curve is too, and the curve itself needn't be sampled.
    for (int m = a; m < b; ++m) {
      if (m > a && off_line(at(m), pa, pb) > kEps) return false;
      if (off_line(c1(m), pa, pb) > kEps || off_line(c2(m), pa, pb) > kEps) return false;
    }
    return true;
  };
  // True when segment k and both of its controls lie at the height of its ends: the points
  // around it are all at one height (the controls are made of their differences).
  auto level = [&](int k) {
    // Exact comparison is meant: equal gains go through the same arithmetic and give identical
    // heights. Nearly equal ones are left to straight().
    const double y = at(k).y();
    return at(k - 1).y() == y && at(k + 1).y() == y && at(k + 2).y() == y;
  };
  // Outside the clip by a margin: above (-1), below (+1), or 0.
  auto side = [&](int k) {
    const double y = at(k).y();
    // The margin of 4 px exceeds half of the 2 px pen, so a stroke replaced out there can't show
    // at the graph's edge.
    return y < g.top - 4.0 ? -1 : y > g.bottom + 4.0 ? 1 : 0;
  };
  // The path draws the same pixels as the 511 segments would: straight runs become one line
  // and runs hidden beyond the same edge of the graph become one line out there. Fewer
  // edges to stroke is what keeps a drag's repaint short.
  path_.clear();
  path_.moveTo(at(0));
  int k = 0;
  // Each branch moves k forward by at least one segment and continues from the path's current
  // point, so the line has no gaps and the loop ends at the last point.
  while (k + 1 < kCurvePoints) {
    // Both ends must be beyond the same edge. A segment that crosses the graph from above to below
    // has different sides and is drawn in full.
    if (const int s = side(k); s != 0 && side(k + 1) == s) {
      int j = k + 1;
      while (j + 1 < kCurvePoints && side(j + 1) == s) ++j;
      path_.lineTo(at(j));
      k = j;
      continue;
    }
    if (level(k)) {
      // A level stretch (a flat bank draws one) is straight without measuring a distance;
      // where it ends the run goes on as any straight run does, so the lines are the same.
      int j = k + 1;
      while (j + 1 < kCurvePoints && j + 1 - k <= kMaxRun && level(j)) ++j;
      while (j + 1 < kCurvePoints && j + 1 - k <= kMaxRun && straight(k, j + 1)) ++j;
      path_.lineTo(at(j));
      k = j;
      continue;
    }
    if (straight(k, k + 1)) {
      int j = k + 1;
      while (j + 1 < kCurvePoints && j + 1 - k <= kMaxRun && straight(k, j + 1)) ++j;
      path_.lineTo(at(j));
      k = j;
      continue;
    }
    // What is left is visibly curved and gets its real Bezier segment.
    path_.cubicTo(c1(k), c2(k), at(k + 1));
    ++k;
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  p.strokePath(path_, QPen(curve_color_, 2));
  p.setRenderHint(QPainter::Antialiasing, false);
}

// A handle drawn once per band, kind and selection and then only copied: a drag repaints
// the graph on every mouse move, and drawing rings and numbers each time is the slow part.
const QPixmap& CEqPanel::HandleSprite(int band, bool peaking, bool selected, bool compact) {
  // Six places per band: a compact sprite takes place 4 whatever its kind or selection, the others
  // 0 to 3. A selected peaking handle of band 2 is at 12 + 2 + 1 = 15. The returned reference
  // points into this cache.
  QPixmap& px = sprites_[size_t(band) * 6 + (compact ? 4 : (peaking ? 2 : 0) + (selected ? 1 : 0))];
  const qreal dpr = devicePixelRatioF();
  // A sprite drawn for another pixel ratio, as after a move to a different screen, is made again.
  if (!px.isNull() && px.devicePixelRatio() == dpr) return px;
  px = QPixmap(QSize(kSpriteSize, kSpriteSize) * dpr);
  px.setDevicePixelRatio(dpr);
  // A new pixmap has undefined contents, so it must be cleared before the ring is drawn over it.
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c(kSpriteSize / 2.0, kSpriteSize / 2.0);
  // Strong enough lines to be seen on the dark graph.
  const QColor line = BandColour(band, 0xE0);
  const QColor fill = BandColour(band, selected ? 0x90 : 0x40);
  if (compact) {
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(BandColour(band, 0xFF));
    p.drawEllipse(c, kCompactRadius, kCompactRadius);
    return px;
  }
  if (selected) {
    // The selected handle stands out from the curve and its neighbours: a white ring.
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11.5, 11.5);
  }
  if (peaking) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, 7.0, 7.0);
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(c.x() - 9, c.y() - 9, 18, 18);
    // QPainter counts in sixteenths of a degree. The two arcs run from 15 to 165 and from 195 to
    // 345 degrees, which leaves a 30 degree gap on the left and the right of the ring.
    p.drawArc(ring, 15 * 16, 150 * 16);
    p.drawArc(ring, 195 * 16, 150 * 16);
  } else {
    const QRectF sq(c.x() - 7, c.y() - 7, 14, 14);
    p.fillRect(sq, fill);
    p.setPen(QPen(line, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sq);
  }
  p.setFont(text_font_);
  // On the selected handle's stronger fill the number is white.
  p.setPen(selected ? QColor(255, 255, 255) : BandColour(band, 0xFF));
  p.drawText(QRectF(c.x() - 12, c.y() - 9, 24, 18), Qt::AlignCenter, QString::number(band + 1));
  return px;
}

// One close pair is enough to make the handles compact. Only horizontal distance counts: handles
// at 100 and 121 px are 21 apart, below 22, even if their gains differ widely.
bool CEqPanel::CompactHandles() const {
  std::vector<float> xs;
  for (int i = 0; i < std::min(model_.band_count, kMaxEqBands); ++i) {
    const EqBandSlot& b = Band(i);
    if (b.type != kFilterOff && b.handle_visible) xs.push_back(HandleX(b));
  }
  // Bands needn't be in order of frequency, so the positions are sorted before neighbours are
  // compared.
  std::sort(xs.begin(), xs.end());
  for (size_t i = 1; i < xs.size(); ++i) {
    if (xs[i] - xs[i - 1] < kCompactSpacing) return true;
  }
  return false;
}

void CEqPanel::DrawHandles(QPainter& p) {
  const GraphRect& g = model_.graph();
  const bool compact = CompactHandles();
  const int n = std::min(model_.band_count, kMaxEqBands);
  auto draw = [&](int i) {
    const EqBandSlot& b = Band(i);
    if (b.type == kFilterOff || !b.handle_visible) return;
    const QPointF c(g.left + b.handle_x, g.top + b.handle_y);
    const bool sel = i == selected_;
    const bool peaking = b.type == kFilterPeaking;
    // Types other than peaking get a vertical line marking their frequency. It is drawn before the
    // sprite, so the handle covers it.
    if (sel && !peaking) {
      p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
      p.drawLine(QPointF(c.x(), g.top), QPointF(c.x(), g.bottom));
    }
    const bool small = compact && !sel && i != hovered_;
    // Rounded to whole logical pixels, since the sprite is copied as a finished picture.
    p.drawPixmap(QPoint(int(std::lround(c.x())) - kSpriteSize / 2,
                        int(std::lround(c.y())) - kSpriteSize / 2),
                 HandleSprite(i, peaking, sel, small));
  };
  for (int i = 0; i < n; ++i) {
    if (i != selected_ && i != hovered_) draw(i);
  }
  // The hovered and the selected handle on top of their neighbours.
  if (hovered_ >= 0 && hovered_ < n && hovered_ != selected_) draw(hovered_);
  if (selected_ >= 0 && selected_ < n) draw(selected_);
}

// Reads the stored handle position, so UpdateHandles() must have run for the current values.
void CEqPanel::DrawValueLabels(QPainter& p, int band) {
  const EqBandSlot& b = Band(band);
  const GraphRect& g = model_.graph();
  const QPointF c(g.left + b.handle_x, g.top + b.handle_y);
  p.setFont(text_font_);
  const int lh = QFontMetrics(text_font_).height();
  const QString lines[3] = {Q(Format("F:%.0fHz", double(b.freq))),
                            Q(Format("G:%+-.1fdB", double(b.gain))),
                            Q(Format("Q:%.2f", double(b.q)))};
  // The values sit at the top or the bottom of the graph, away from the handle's half, so
  // that they cover neither the handle nor its neighbours on the curve.
  const bool upper_half = c.y() < (g.top + g.bottom) / 2.0;
  const double top = upper_half ? g.bottom - 4 - 3 * lh : g.top + 4;
  const double left = std::clamp(c.x() - 42, double(g.left + 2), double(g.right - 86));
  // A dark backdrop keeps the values readable over the curve and other handles.
  p.fillRect(QRectF(left - 2, top, 84, 3 * lh), QColor(20, 20, 20, 170));
  p.setPen(QColor(230, 230, 230));
  for (int i = 0; i < 3; ++i) {
    p.drawText(QRectF(left, top + i * lh, 90, lh), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
}

// Needs a valid selection. The text is split because the gain has a colour of its own, and
// DrawBankName() measures the same two strings that DrawInfoLine() draws, so both agree on the
// width.
void CEqPanel::InfoTexts(QString& head, QString& gain) const {
  const EqBandSlot& b = Band(selected_);
  head = Q(model_.language == kEnglish
               ? Format("Index=%d     Frequency=%.0fHz    Q=%.2f     Gain=", selected_ + 1,
                        double(b.freq), double(b.q))
               : Format("EQ号=%d    频率=%.0fHz    Q值=%.2f     增益=", selected_ + 1,
                        double(b.freq), double(b.q)));
  gain = Q(Format("%+-.1fdB ", double(b.gain)));
}

void CEqPanel::DrawInfoLine(QPainter& p) {
  QString head, gain;
  InfoTexts(head, gain);
  const float g = Band(selected_).gain;
  const float a = std::fabs(g);
  // Green up to 6 dB in either direction, yellow beyond that and below 10.1, red from there on:
  // +10 is still yellow, -12 is red.
  const QColor gain_colour = (g >= -6.0f && g <= 6.0f) ? QColor(0, 255, 0)
                             : (a > 6.0f && a < 10.1f) ? QColor(255, 255, 0)
                                                       : QColor(255, 0, 0);
  p.setFont(info_font_);
  const QFontMetrics fm(info_font_);
  // drawText() with a point places the baseline, so the ascent is added to keep the text's top 3
  // px below the edge.
  const int base = 3 + fm.ascent();
  p.setPen(QColor(0, 255, 0));
  p.drawText(kInsetLeft, base, head);
  p.setPen(gain_colour);
  p.drawText(kInsetLeft + fm.horizontalAdvance(head), base, gain);
}

void CEqPanel::DrawBankName(QPainter& p, bool selected) {
  const GraphRect& g = model_.graph();
  int info_right = 0;
  if (selected) {
    QString head, gain;
    InfoTexts(head, gain);
    const QFontMetrics fm(info_font_);
    info_right = kInsetLeft + fm.horizontalAdvance(head) + fm.horizontalAdvance(gain);
  }
  // A narrow graph has no room for the name beside the information line: the line wins.
  const QString name = Title();
  const int name_left = g.right - 2 - QFontMetrics(text_font_).horizontalAdvance(name);
  // Less than 6 px between the information line and the name counts as a collision. With nothing
  // selected info_right is 0 and the name has almost the whole width.
  if (name_left <= info_right + 6) return;
  p.setFont(text_font_);
  p.setPen(Qt::yellow);
  p.drawText(QRect(g.left, 0, g.Width() - 2, g.top - 1), Qt::AlignRight | Qt::AlignBottom, name);
}

void CEqPanel::SetTitle(const QString& title) {
  title_ = title;
  background_dirty_ = true;
  update();
}

QString CEqPanel::Title() const {
  // An empty title falls back to the bank's name in the current language, so SetTitle() with an
  // empty string restores it.
  return title_.isEmpty() ? QString::fromUtf8(EqBankName(model_.bank_type, model_.language))
                          : title_;
}

void CEqPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);  // into the window's back buffer, copied to the screen afterwards
  // The grid and its labels. The first paint draws them straight away: the window shows
  // sooner without filling and copying a picture of the whole graph, which pays only from
  // the next paint on (a drag repaints the graph many times a second).
  if (!background_dirty_ && background_.size() == size() * devicePixelRatioF()) {
    p.drawPixmap(0, 0, background_);
  } else if (!painted_) {
    PaintBackground(p);
  } else {
    RebuildBackground();
    p.drawPixmap(0, 0, background_);
  }
  painted_ = true;
  const bool sel = selected_ >= 0 && selected_ < model_.band_count;
  DrawBankName(p, sel);
  // Has to come before DrawHandles() and DrawValueLabels(), which take the positions stored here.
  UpdateHandles();
  const GraphRect& g = model_.graph();
  p.save();
  // The clip applies to the area and the curve alone. Handles are drawn after restore(), so one
  // sitting on the graph's edge is seen whole.
  p.setClipRect(QRect(g.left, g.top, g.Width(), g.Height()));
  DrawArea(p);
  DrawSumCurve(p);
  p.restore();
  DrawHandles(p);
  // The hovered band's values take precedence over the selected band's; the information line above
  // the graph keeps showing the selected one.
  if (hovered_ >= 0 && hovered_ < model_.band_count && Band(hovered_).type != kFilterOff) {
    DrawValueLabels(p, hovered_);
  } else if (sel) {
    DrawValueLabels(p, selected_);
  }
  if (sel) DrawInfoLine(p);
  if (bypass_) {
    p.setFont(bypass_font_);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("BYPASS"));
  }
}

}  // namespace rb482
