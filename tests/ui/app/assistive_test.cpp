// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology and the keyboard reach in the main window: the page buttons as
// one exclusive group whose actions switch the page, the ribbon sliders' names and keys, and
// the band table as a single tab stop.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/controls/eq_band_group.h"

namespace rb482::test {
namespace {

using AssistiveTest = FrameFixture;

QAccessibleInterface* Acc(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

TEST_F(AssistiveTest, PageButtonsAreOneExclusiveGroupAndTheirActionsSwitchThePage) {
  MakeFrame(false);
  MainView* v = frame_->View();
  const struct {
    int tpl;     // the page the buttons are on
    int button;  // the button pressed
    QString action;
    int want_tpl;  // the page it shows
    int want_sub;
  } cases[] = {
      {kTplMusic, 1069, QAccessibleActionInterface::pressAction(), kTplMusic, 1},
      {kTplMusic, 1070, QAccessibleActionInterface::toggleAction(), kTplMusic, 2},
      {kTplOutput, 1072, QAccessibleActionInterface::pressAction(), kTplOutput, 1},
      {kTplOutput, 1075, QAccessibleActionInterface::toggleAction(), kTplComp, 0},
      {kTplRecord, 1073, QAccessibleActionInterface::pressAction(), kTplSurround, 0},
  };
  for (const auto& c : cases) {
    v->ShowEditorPage(c.tpl, 0);
    auto* b = FindCtrl<QPushButton>(v->CurrentPage(), c.button);
    ASSERT_NE(b, nullptr) << c.button;
    QAccessibleInterface* acc = Acc(b);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->role(), QAccessible::RadioButton) << c.button;
    EXPECT_TRUE(acc->state().checkable);
    EXPECT_FALSE(acc->state().checked) << c.button;
    EXPECT_EQ(acc->text(QAccessible::Name), b->text());
    ASSERT_NE(acc->actionInterface(), nullptr);
    acc->actionInterface()->doAction(c.action);
    EXPECT_EQ(v->CurrentPage()->Template(), c.want_tpl) << c.button;
    EXPECT_EQ(v->CurrentPage()->SubPage(), c.want_sub) << c.button;
  }
  // The shown page's own button is the one checked of its group.
  v->ShowEditorPage(kTplMusic, 1);
  int checked = 0;
  for (int id : {1068, 1069, 1070}) {
    auto* b = FindCtrl<QPushButton>(v->CurrentPage(), id);
    if (Acc(b)->state().checked) checked = id;
  }
  EXPECT_EQ(checked, 1069);
}

TEST_F(AssistiveTest, RibbonSlidersCarryTheirPanelsNamesAndPageByATenth) {
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  for (int lang : {kEnglish, kChinese}) {
    if (dev_.language.load() != lang) frame_->OnCommand(kCmdLanguage);
    for (int c : {kCategoryInput, kCategoryOutput}) {
      const CategoryIds& ids = RibbonIds(c);
      for (int p = 0; p < kLevelCount; ++p) {
        EXPECT_EQ(Acc(r->Slider(ids.slider[p]))->text(QAccessible::Name),
                  r->PanelCaption(c, p)->text());
      }
      EXPECT_EQ(Acc(r->Slider(ids.pitch_slider))->text(QAccessible::Name),
                r->PanelCaption(c, kPanelPitch)->text());
      EXPECT_FALSE(Acc(r->Slider(ids.gate_slider))->text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(Acc(r->Button(kCmdAbout))->text(QAccessible::Name),
              lang == kEnglish ? QString("About") : QString::fromUtf8("关于"));
  }
  // Mic volume 0..99: Page Up moves nine steps, End to the top.
  QSlider* mic = r->Slider(RibbonIds(kCategoryInput).slider[0]);
  r->SetActiveCategory(kCategoryInput);
  r->SetSliderQuiet(RibbonIds(kCategoryInput).slider[0], 10);
  mic->setFocus();
  QTest::keyClick(mic, Qt::Key_PageUp);
  EXPECT_EQ(mic->value(), 19);
  QTest::keyClick(mic, Qt::Key_End);
  EXPECT_EQ(mic->value(), 99);
  QTest::keyClick(mic, Qt::Key_Home);
  EXPECT_EQ(mic->value(), 0);
}

TEST_F(AssistiveTest, TheIconOnlyButtonsShowTheirPictures) {
  // The application button and the about button carry no caption: without their pictures
  // (images of the program's resources) they would be blank.
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  const struct {
    QToolButton* button;
    int size;
  } buttons[] = {{r->findChild<QToolButton*>(QStringLiteral("appButton")), 28},
                 {r->Button(kCmdAbout), 18}};
  for (const auto& b : buttons) {
    ASSERT_NE(b.button, nullptr);
    const QImage face = b.button->icon().pixmap(b.size, b.size).toImage();
    ASSERT_EQ(face.size(), QSize(b.size, b.size));
    EXPECT_EQ(face.pixelColor(0, 0).alpha(), 0);  // round, on a clear ground
    const QColor middle = face.pixelColor(b.size / 2 - 4, b.size / 2);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_GT(middle.blue(), middle.red());  // the blue badge
  }
}

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double Contrast(QColor a, QColor b) {
  auto lum = [](QColor c) {
    auto ch = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a caption's ink against the face it is drawn on: the commonest colour of
// the widget as the window shows it.
double FaceContrast(QWidget* w, QColor ink) {
  QWidget* top = w->window();
  const QImage img = top->grab(QRect(w->mapTo(top, QPoint()), w->size())).toImage();
  std::map<QRgb, int> count;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y)];
  }
  QRgb face = 0;
  int most = -1;
  for (const auto& [c, n] : count) {
    if (n > most) std::tie(face, most) = std::tie(c, n);
  }
  return Contrast(ink, QColor(face));
}

TEST_F(AssistiveTest, EveryLookKeepsTheRibbonsCaptionsReadable) {
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  QCheckBox* mute = r->Check(RibbonIds(kCategoryInput).mute[0]);
  QToolButton* load = r->Button(RibbonIds(kCategoryInput).load_file);
  for (const LookDef& look : ApplicationLooks()) {
    frame_->OnCommand(look.id);
    QTest::mouseMove(r, QPoint(r->width() - 2, r->height() - 2));
    QTest::qWait(5);
    // A box's caption is drawn in its window text colour, a button's in its button text.
    EXPECT_GE(FaceContrast(mute, mute->palette().color(QPalette::WindowText)), 4.5) << look.name;
    EXPECT_GE(FaceContrast(load, load->palette().color(QPalette::ButtonText)), 4.5) << look.name;
    // Hovered: the button's face keeps its caption readable.
    QTest::mouseMove(load, load->rect().center());
    QTest::qWait(5);
    ASSERT_TRUE(load->underMouse()) << look.name;
    EXPECT_GE(FaceContrast(load, load->palette().color(QPalette::ButtonText)), 4.5)
        << look.name << " hovered";
  }
}

TEST_F(AssistiveTest, TheBandTableIsOneTabStop) {
  MakeFrame(false);
  MainView* v = frame_->View();
  v->ShowEditorPage(kTplMusic, 0);
  auto* table = FindCtrl<BandTable>(v->CurrentPage(), kIdBandTable);
  ASSERT_NE(table, nullptr);
  frame_->activateWindow();
  table->setFocus();
  table->SetCurrentCell(0, kColGain);
  ASSERT_TRUE(table->hasFocus());
  QTest::keyClick(table, Qt::Key_Down);  // the arrows move inside
  EXPECT_EQ(table->CurrentRow(), 1);
  EXPECT_TRUE(table->hasFocus());
  QTest::keyClick(table, Qt::Key_Tab);  // Tab leaves it
  EXPECT_FALSE(table->hasFocus());
  EXPECT_EQ(table->CurrentRow(), 1);
}

}  // namespace
}  // namespace rb482::test
