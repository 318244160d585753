// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/ribbon.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/modes/machine_modes.h"
#include "ui/app/edit_history.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/palette_colour.h"
#include "ui/base/png_picture.h"
#include "ui/base/rounded_panel.h"
#include "ui/base/text_label.h"

// Outside the namespace: the resource initialiser is a global function.
static void InitRibbonResources() { Q_INIT_RESOURCE(rb482_ribbon); }

namespace rb482 {

namespace {

constexpr CategoryIds kInputIds = {{32832, 32833, 32920, 32837, 32834},
                                   {32829, 32830, 32918, 32806, 32831},
                                   {32847, 32939, 32848, 32849, 32850},
                                   32842,
                                   32846,
                                   32841,
                                   32815,
                                   32827,
                                   32819,
                                   32828};
constexpr CategoryIds kOutputIds = {{32857, 32860, 32921, 32863, 32866},
                                    {32858, 32861, 32919, 32864, 32867},
                                    {32859, 32940, 32862, 32865, 32868},
                                    32878,
                                    32879,
                                    32880,
                                    32900,
                                    32881,
                                    32904,
                                    32882};

// Panel captions, Chinese / English.
constexpr const char* kPanelText[kPanelCount][2] = {
    {"话筒音量", "Mic Vol"},  {"效果总音量", "Efx Vol"}, {"混响音量", "Reverb Vol"},
    {"回声音量", "Echo Vol"}, {"音乐音量", "Music Vol"}, {"音乐变调", "Music Pitch"},
    {"调用", "Load"},         {"保存", "Save"},
};

// The initial caption of each level: the caption text with 100.
constexpr const char* kInitialCaption[kLevelCount][2] = {
    {"话筒音量:100", "Mic    Vol: 100"},  {"效果总音量:100", "Effect    Vol:100"},
    {"混响音量:  100", "Reverb Vol:100"}, {"回声音量:100", "Echo Vol:100"},
    {"音乐音量:100", "Music Vol:100"},
};

struct TabButtonDef {
  int id;
  const char* zh;
  const char* en;
};
constexpr TabButtonDef kTabButtons[] = {
    {kCmdConnectIp, "网络连接", "Connect IP"},   {kCmdFeatures, "特色功能", "Features"},
    {kCmdInputSource, "输入源", "Input Source"}, {kTplMachineSet, "机器设置", "Machine Set"},
    {kCmdResetMachine, "机器复位", "Reset"},     {kCmdRemote, "遥控学习", "Remote control"},
    {kCmdSmartPlug, "智能插座", "Smart plug"},   {kCmdLanguage, "中/EN", "中/EN"},
};
// Steps, push and compare, A/B (ui/app/edit_history).
constexpr TabButtonDef kEditTabButtons[] = {
    {kCmdPushToProcessor, "推送到设备", "Push to processor"},
    {kCmdCompareWithProcessor, "与设备比较", "Compare with processor"},
    {kCmdHistory, "历史", "History"},
    {kCmdStoreA, "存入A", "Store A"},
    {kCmdStoreB, "存入B", "Store B"},
    {kCmdSwitchAB, "A/B", "A/B"},
};

// A panel of the ribbon: its face in the look's panel colour (the palette's window role) with
// a thin rounded edge.
class RibbonPanelFrame : public QFrame {
 public:
  explicit RibbonPanelFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ribbonPanel"));
    setFrameShape(QFrame::StyledPanel);  // keeps the frame's width for the layout
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DrawRoundedPanel(p, rect(), palette().color(QPalette::Window), QColor(0, 0, 0, 60), 4);
  }
};

// A ribbon slider, drawn as QSlider draws itself but for one thing: the style is handed a
// palette shared by every slider whose palette holds the same colours. Each slider's palette
// is its own copy (its panel has colours of its own), and the style keeps its pictures of a
// groove and a handle under the palette's identity: five equal sliders side by side each drew
// the same groove and handle again.
class RibbonSlider : public QSlider {
 public:
  RibbonSlider(Qt::Orientation o, QWidget* parent) : QSlider(o, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks) opt.subControls |= QStyle::SC_SliderTickmarks;
    opt.palette = SharedPalette(opt.palette);
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
  }

 private:
  static QPalette SharedPalette(const QPalette& own) {
    static std::vector<QPalette> kept;  // one per set of colours met; each look adds one
    for (const QPalette& k : kept) {
      if (k == own) {
        QPalette shared = k;
        shared.setCurrentColorGroup(own.currentColorGroup());
        return shared;
      }
    }
    if (kept.size() >= 16) kept.erase(kept.begin());
    kept.push_back(own);
    return own;
  }
};

// A ribbon button: its caption in the look's text colour (the palette's button text); a
// hovered or pressed button darkens its own face, whatever the look, so that the caption
// stays readable (the style's light face would not on "Black").
class RibbonButton : public QToolButton {
 public:
  explicit RibbonButton(QWidget* parent) : QToolButton(parent) { setAutoRaise(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    QPainter p(this);
    const bool lit = isEnabled() && (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken));
    if (lit) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(0, 0, 0, 80));
      p.setBrush(QColor(0, 0, 0, 45));
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
      p.setRenderHint(QPainter::Antialiasing, false);
      // The caption and arrow only: the face is drawn.
      opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_Raised |
                     QStyle::State_On);
      opt.activeSubControls = QStyle::SC_None;
    }
    style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, this);
  }
};

struct LookStyle {
  int id;
  const char* zh;
  const char* en;
  const char* top;     // ribbon background, top of the gradient
  const char* bottom;  // and bottom
  const char* panel;   // panel face
  const char* text;
};
constexpr LookStyle kLooks[] = {
    {205, "经典", "Classic", "#ece9d8", "#ece9d8", "#f4f3ee", "#000000"},
    {206, "平面灰", "Flat grey", "#f0f0f0", "#dcdcdc", "#f7f7f7", "#000000"},
    {207, "系统", "System", "#f0f0f0", "#f0f0f0", "#ffffff", "#000000"},
    {208, "柔和蓝", "Soft blue", "#e3efff", "#c4daf6", "#eef5ff", "#15428b"},
    {209, "工作室", "Studio", "#f5f4ea", "#dcd8c0", "#fbfaf4", "#000000"},
    {210, "工作室浅色", "Studio light", "#eef1f8", "#cfd6e5", "#f8f9fc", "#1e395b"},
    {215, "蓝色", "Blue", "#dbe6f4", "#bfd3ec", "#e8f0fa", "#15428b"},
    {216, "黑色", "Black", "#5a5a5a", "#3a3a3a", "#6a6a6a", "#ffffff"},
    {217, "银色", "Silver", "#eef0f3", "#d0d4dc", "#f6f7f9", "#464646"},
    {218, "浅绿蓝", "Aqua", "#e2eef4", "#c3dbe6", "#eef6fa", "#1d3b52"},
    {219, "七", "Seven", "#f5f8fc", "#dde6f2", "#ffffff", "#1e395b"},
};

const LookStyle& FindLook(int id) {
  for (const LookStyle& l : kLooks) {
    if (l.id == id) return l;
  }
  return kLooks[6];  // 215
}

// The ribbon's two pictures are images (resources/ribbon): the application button's face, a
// round blue badge with "482" in bold white (28 x 28), and the about button's "i" in a blue
// circle (18 x 18). Drawn at start they cost the window two bold fonts before it could show.
QIcon RibbonPicture(const char* name) {
  InitRibbonResources();
  return QIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/ribbon/%1").arg(QLatin1String(name)))));
}

QIcon AppButtonIcon() { return RibbonPicture("app-button.png"); }

// Image 0 of the about button.
QIcon AboutIcon() { return RibbonPicture("about.png"); }

}  // namespace

const CategoryIds& RibbonIds(int category) {
  return category == kCategoryOutput ? kOutputIds : kInputIds;
}

std::span<const LookDef> ApplicationLooks() {
  static const std::array<LookDef, std::size(kLooks)> looks = [] {
    std::array<LookDef, std::size(kLooks)> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = {kLooks[i].id, kLooks[i].en};
    return a;
  }();
  return looks;
}

Ribbon::Ribbon(int lang, QWidget* parent) : QWidget(parent), lang_(lang) {
  setObjectName(QStringLiteral("ribbon"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 2, 4, 2);
  outer->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  app_button_ = new RibbonButton(this);
  app_button_->setObjectName(QStringLiteral("appButton"));
  app_button_->setIcon(AppButtonIcon());
  app_button_->setIconSize(QSize(28, 28));
  app_button_->setAutoRaise(true);
  app_button_->setPopupMode(QToolButton::InstantPopup);
  app_menu_ = new QMenu(app_button_);
  app_button_->setMenu(app_menu_);
  top->addWidget(app_button_);

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("categoryTabs"));
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->addTab(QString());
  tabs_->addTab(QString());
  top->addWidget(tabs_);
  for (const TabButtonDef& b : kTabButtons) {
    QToolButton* btn = MakeButton(b.id, this, false);
    top->addWidget(btn);
  }
  QToolButton* about = MakeButton(kCmdAbout, this, false);
  about->setIcon(AboutIcon());
  about->setToolButtonStyle(Qt::ToolButtonIconOnly);
  top->addWidget(about);
  // The application looks live in a small menu at the end of the row.
  auto* style_btn = new RibbonButton(this);
  style_btn->setObjectName(QStringLiteral("lookButton"));
  style_btn->setAutoRaise(true);
  style_btn->setPopupMode(QToolButton::InstantPopup);
  look_menu_ = new QMenu(style_btn);
  for (const LookStyle& l : kLooks) MakeAction(look_menu_, l.id, true);
  style_btn->setMenu(look_menu_);
  top->addWidget(style_btn);
  top->addStretch(1);
  outer->addLayout(top);

  stack_ = new QStackedWidget(this);
  stack_->setObjectName(QStringLiteral("categoryStack"));
  for (int c = 0; c < 2; ++c) {
    auto* page = new QWidget(c == kCategoryInput ? stack_ : nullptr);
    page->setObjectName(c == 0 ? QStringLiteral("inputCategory")
                               : QStringLiteral("outputCategory"));
    BuildCategory(c, page);
    if (c == kCategoryInput) {
      stack_->addWidget(page);
    } else {
      output_page_.reset(page);
    }
  }
  // Steps, push and compare, A/B (ui/app/edit_history): one panel beside both categories.
  auto* body = new QHBoxLayout;
  body->setSpacing(4);
  body->addWidget(stack_, 1);
  edit_panel_ = new RibbonPanelFrame(this);
  auto* edit = edit_panel_;
  auto* grid = new QGridLayout(edit);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  for (int i = 0; i < int(std::size(kEditTabButtons)); ++i)
    grid->addWidget(MakeButton(kEditTabButtons[i].id, edit, false), i % 3, i / 3);
  // Captioned like every other panel.
  edit_caption_ = new TextLabel(edit);
  edit_caption_->setObjectName(QStringLiteral("panelCaption"));
  edit_caption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  grid->addWidget(edit_caption_, 3, 0, 1, 2);
  body->addWidget(edit);
  outer->addLayout(body);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    if (i == kCategoryOutput) AttachOutputCategory();
    stack_->setCurrentIndex(i);
    Q_EMIT categoryChanged(i);
  });
  Relabel(lang);
  SetLook(look_);
}

void Ribbon::AttachOutputCategory() {
  if (output_page_) stack_->addWidget(output_page_.release());
}

void Ribbon::Remember(QWidget* w, int id) {
  SetCtrlId(w, id);
  if (!by_id_.contains(id)) by_id_.insert(id, w);
}

template <class T>
T* Ribbon::Find(int id) const {
  if (T* t = qobject_cast<T*>(by_id_.value(id))) return t;
  if (T* t = FindCtrl<T>(this, id)) return t;
  return output_page_ ? FindCtrl<T>(output_page_.get(), id) : nullptr;
}

QToolButton* Ribbon::MakeButton(int id, QWidget* parent, bool large) {
  auto* btn = new RibbonButton(parent);
  Remember(btn, id);
  if (large) {
    btn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btn->setMinimumSize(76, 30);
  }
  connect(btn, &QToolButton::clicked, this, [this, id] { Q_EMIT command(id); });
  return btn;
}

QAction* Ribbon::MakeAction(QMenu* menu, int id, bool checkable) {
  QAction* a = menu->addAction(QString());
  SetCtrlId(a, id);
  a->setCheckable(checkable);
  connect(a, &QAction::triggered, this, [this, id] { Q_EMIT command(id); });
  return a;
}

QString InitialRibbonCaption(int lang, int index) {
  if (index >= 0 && index < kLevelCount) {
    return QString::fromUtf8(kInitialCaption[index][lang == kEnglish ? 1 : 0]);
  }
  return Tq(lang, "音乐噪声门:100", "Noisegate:    100");
}

QSlider* Ribbon::MakeSlider(int id, int width, int min, int max, QWidget* parent) {
  auto* s = new RibbonSlider(Qt::Horizontal, parent);
  Remember(s, id);
  s->setRange(min, max);
  s->setSingleStep(1);
  // Page Up / Page Down: a tenth of the range; Home / End go to the ends.
  s->setPageStep(std::max(1, (max - min) / 10));
  s->setFixedWidth(width);
  // The wheel is the frame's: one notch is one step on both copies, never three.
  s->setFocusPolicy(Qt::StrongFocus);
  connect(s, &QSlider::valueChanged, this, [this, id] { Q_EMIT command(id); });
  return s;
}

QFrame* Ribbon::MakePanel(int category, int panel, QWidget* parent) {
  QFrame* frame = new RibbonPanelFrame(parent);
  frame->setProperty("panelIndex", panel);
  auto* caption = new TextLabel(frame);
  caption->setObjectName(QStringLiteral("panelCaption"));
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  panels_[category][panel] = frame;
  panel_captions_[category][panel] = caption;
  return frame;
}

void Ribbon::BuildCategory(int category, QWidget* page) {
  const CategoryIds& ids = RibbonIds(category);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(2, 4, 2, 2);
  row->setSpacing(4);
  for (int p = 0; p < kPanelCount; ++p) {
    QFrame* frame = MakePanel(category, p, page);
    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(6, 4, 6, 2);
    lay->setSpacing(2);
    if (p < kLevelCount) {
      auto* caption = new TextLabel(frame);
      Remember(caption, ids.caption[p]);
      caption->setText(InitialRibbonCaption(lang_, p));
      lay->addWidget(caption);
      lay->addWidget(MakeSlider(ids.slider[p], 90, 0, 99, frame));
      auto* mute = new QCheckBox(frame);
      Remember(mute, ids.mute[p]);
      const int mid = ids.mute[p];
      // Toggled, not clicked: a key or an accessible toggle has to mute as a click does.
      // The volume controls block the box's signals while they show the processor's state.
      connect(mute, &QCheckBox::toggled, this, [this, mid] { Q_EMIT command(mid); });
      lay->addWidget(mute);
    } else if (p == kPanelPitch) {
      auto* caption = new TextLabel(frame);
      Remember(caption, ids.gate_caption);
      caption->setText(InitialRibbonCaption(lang_, kLevelCount));
      lay->addWidget(caption);
      lay->addWidget(MakeSlider(ids.gate_slider, 100, 0, 100, frame));
      QSlider* pitch = MakeSlider(ids.pitch_slider, 100, -5, 5, frame);
      pitch->setTickPosition(QSlider::TicksBelow);
      pitch->setTickInterval(1);
      lay->addWidget(pitch);
    } else {
      const bool load = p == 6;
      QToolButton* mode = MakeButton(load ? ids.load_mode : ids.save_mode, frame, true);
      mode->setPopupMode(QToolButton::InstantPopup);
      auto* menu = new QMenu(mode);
      menu->setObjectName(load ? QStringLiteral("menu456") : QStringLiteral("menu457"));
      const int first = load ? kCmdLoadModeFirst : kCmdSaveModeFirst;
      for (int m = 0; m < kModeCount; ++m) MakeAction(menu, first + m, true);
      mode->setMenu(menu);
      mode_menus_[size_t(category * 2 + (load ? 0 : 1))] = menu;
      lay->addWidget(mode);
      lay->addWidget(MakeButton(load ? ids.load_file : ids.save_file, frame, true));
    }
    lay->addStretch(1);
    lay->addWidget(panel_captions_[category][p]);
    row->addWidget(frame);
  }
  row->addStretch(1);
}

void Ribbon::Relabel(int lang) {
  lang_ = lang;
  tabs_->setTabText(kCategoryInput, Tq(lang, "输入控制", "Input"));
  tabs_->setTabText(kCategoryOutput, Tq(lang, "输出调节", "Output"));
  for (const TabButtonDef& b : kTabButtons) Button(b.id)->setText(Tq(lang, b.zh, b.en));
  for (const TabButtonDef& b : kEditTabButtons) Button(b.id)->setText(Tq(lang, b.zh, b.en));
  edit_caption_->setText(Tq(lang, "编辑", "Edit"));
  Button(kCmdAbout)->setToolTip(Tq(lang, "关于", "About"));
  Button(kCmdAbout)->setAccessibleName(Tq(lang, "关于", "About"));
  for (int c = 0; c < 2; ++c) {
    const CategoryIds& ids = RibbonIds(c);
    for (int p = 0; p < kPanelCount; ++p) {
      panel_captions_[c][p]->setText(QString::fromUtf8(kPanelText[p][lang == kEnglish ? 1 : 0]));
    }
    // A slider is named by its panel's caption; the pitch panel's two by what they set.
    for (int p = 0; p < kLevelCount; ++p) {
      Slider(ids.slider[p])->setAccessibleName(panel_captions_[c][p]->text());
    }
    Slider(ids.gate_slider)->setAccessibleName(Tq(lang, "音乐噪声门", "Noisegate"));
    Slider(ids.pitch_slider)->setAccessibleName(panel_captions_[c][kPanelPitch]->text());
    for (int m : ids.mute) Check(m)->setText(Tq(lang, "静音", "Mute"));
    Button(ids.load_mode)->setText(Tq(lang, "载入模式", "LoadMode"));
    Button(ids.load_file)->setText(Tq(lang, "载入文件", "LoadFile"));
    Button(ids.save_mode)->setText(Tq(lang, "保存模式", "SaveMode"));
    Button(ids.save_file)->setText(Tq(lang, "保存文件", "SaveFile"));
  }
  for (QMenu* menu : mode_menus_) {
    for (QAction* a : menu->actions()) {
      const int id = CtrlId(a);
      const int m = id >= kCmdSaveModeFirst ? id - kCmdSaveModeFirst : id - kCmdLoadModeFirst;
      a->setText(QString::fromStdString(ModeName(m)));
    }
  }
  for (QAction* a : look_menu_->actions()) {
    const LookStyle& l = FindLook(CtrlId(a));
    a->setText(Tq(lang, l.zh, l.en));
  }
  if (auto* b = findChild<QToolButton*>(QStringLiteral("lookButton"))) {
    b->setText(Tq(lang, "样式", "Style"));
  }
  RebuildAppMenu();
}

void Ribbon::RebuildAppMenu() {
  app_menu_->clear();
  MakeAction(app_menu_, kCmdFileOpen)->setText(Tq(lang_, "打开(&O)", "Open(&O)"));
  MakeAction(app_menu_, kCmdFileSave)->setText(Tq(lang_, "保存(&S)", "Save(&S)"));
  app_menu_->addSeparator();
  app_menu_->addSection(Tq(lang_, "最近的文档", "Last documents"));
  for (int i = 0; i < recent_.size(); ++i) {
    QAction* a = MakeAction(app_menu_, kCmdRecentFirst + i);
    // The file name as it stands: an "&" in it is shown, not taken for a shortcut.
    const QString name = QFileInfo(recent_[i]).fileName().replace(QLatin1Char('&'), "&&");
    a->setText(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(name));
    a->setToolTip(recent_[i]);
  }
  app_menu_->addSeparator();
  MakeAction(app_menu_, kCmdAppExit)->setText(Tq(lang_, "退出(&X)", "Exit(&X)"));
}

void Ribbon::SetRecentFiles(const QStringList& files) {
  recent_ = files;
  RebuildAppMenu();
}

void Ribbon::SetActiveCategory(int category) { tabs_->setCurrentIndex(category); }

QWidget* Ribbon::Control(int id) const { return Find<QWidget>(id); }
QSlider* Ribbon::Slider(int id) const { return Find<QSlider>(id); }
QLabel* Ribbon::Caption(int id) const { return Find<QLabel>(id); }
QCheckBox* Ribbon::Check(int id) const { return Find<QCheckBox>(id); }
QToolButton* Ribbon::Button(int id) const { return Find<QToolButton>(id); }
QAction* Ribbon::Action(int id) const {
  if (QAction* a = FindCtrl<QAction>(this, id)) return a;
  return output_page_ ? FindCtrl<QAction>(output_page_.get(), id) : nullptr;
}

void Ribbon::SetSliderQuiet(int id, int value) {
  if (QSlider* s = Slider(id)) {
    const QSignalBlocker block(s);
    s->setValue(value);
  }
}

void Ribbon::SetCurrentMode(int mode) {
  for (QMenu* menu : mode_menus_) {
    for (QAction* a : menu->actions()) a->setChecked(ModeMenuChecked(mode, CtrlId(a)));
  }
}

int Ribbon::WheelTarget(const QPoint& global_pos) const {
  const int c = ActiveCategory();
  if (c != kCategoryInput && c != kCategoryOutput) return 0;
  const CategoryIds& ids = RibbonIds(c);
  for (int p = 0; p <= kPanelPitch; ++p) {
    QFrame* f = panels_[c][p];
    if (!f->isVisible() || !f->rect().contains(f->mapFromGlobal(global_pos))) continue;
    if (p < kLevelCount) return ids.slider[p];
    QSlider* gate = Slider(ids.gate_slider);
    if (gate->rect().contains(gate->mapFromGlobal(global_pos))) return ids.gate_slider;
    return ids.pitch_slider;
  }
  return 0;
}

void Ribbon::SetLook(int look) {
  // The same look again keeps what is shown.
  const bool same = look == look_ && look_applied_;
  look_ = look;
  const LookStyle& l = FindLook(look);
  for (QAction* a : look_menu_->actions()) a->setChecked(CtrlId(a) == l.id);
  if (same) return;
  look_applied_ = true;
  top_ = QColor(QLatin1String(l.top));
  bottom_ = QColor(QLatin1String(l.bottom));
  const QColor text(QLatin1String(l.text));
  // The panels' faces and everything written on them (captions, boxes) take the look's
  // colours; the buttons' captions too. The category tabs keep the system's.
  std::vector<QWidget*> panels;
  for (const auto& row : panels_) panels.insert(panels.end(), row.begin(), row.end());
  panels.push_back(edit_panel_);
  for (QWidget* panel : panels) {
    if (panel == nullptr) continue;
    SetRoleColour(panel, QPalette::Window, QColor(QLatin1String(l.panel)));
    SetRoleColour(panel, QPalette::WindowText, text);
  }
  QList<QToolButton*> buttons = findChildren<QToolButton*>();
  if (output_page_) buttons += output_page_->findChildren<QToolButton*>();
  for (QToolButton* b : buttons) {
    if (dynamic_cast<RibbonButton*>(b) != nullptr) SetRoleColour(b, QPalette::ButtonText, text);
  }
  update();
}

void Ribbon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, top_);
  g.setColorAt(1, bottom_);
  p.fillRect(rect(), g);
}

}  // namespace rb482
