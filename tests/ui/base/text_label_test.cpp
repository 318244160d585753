// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line label gives the sizes QLabel gives, for the labels it measures itself and
// for those it leaves to QLabel, and measures again when what it measured changes.
#include "ui/base/text_label.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>

#include "ui/base/fonts.h"

namespace rb482 {
namespace {

// Takes a stock QLabel as the reference for TextLabel: both get the same text and setup and must
// give equal size hints, so no pixel count is written down here. One test runs a table of cases
// through ExpectSameSizes. The other piles changes onto a single TextLabel and compares it after
// each with a QLabel built anew. A setup takes a QLabel reference, so one function serves both
// labels.
struct Case {
  const char* name;
  const char* text;
  std::function<void(QLabel&)> setup;
};

void ExpectSameSizes(const Case& c) {
  SCOPED_TRACE(c.name);
  // Declared before the labels so that it is destroyed after them: a parent deletes the children
  // it still has, and these live on the stack.
  QWidget host;  // a buddy needs a widget beside the label
  QLabel plain(QString::fromUtf8(c.text), &host);
  TextLabel ours(QString::fromUtf8(c.text), &host);
  // Calling an empty std::function throws, and the cases with nullptr have nothing to set up.
  if (c.setup) {
    c.setup(plain);
    c.setup(ours);
  }
  EXPECT_EQ(ours.sizeHint(), plain.sizeHint());
  EXPECT_EQ(ours.minimumSizeHint(), plain.minimumSizeHint());
}

TEST(TextLabel, GivesTheSizesQLabelGives) {
  auto bold24 = [](QLabel& l) {
    QFont f = NamedFont(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setBold(true);
    l.setFont(f);
  };
  const Case cases[] = {
      {"latin", "Mic Vol", nullptr},
      {"chinese", "话筒音量", nullptr},
      {"mixed with digits", "输入 2 EQ 100%", nullptr},
      {"two lines", "Line one\nand two", nullptr},
      {"ampersand without a buddy", "Load & Save", nullptr},
      {"bold 24", "12", bold24},
      {"centred", "Value", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
      {"right bottom", "Value",
       [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"margin", "Gate", [](QLabel& l) { l.setMargin(3); }},
      {"indent", "Gate",
       [](QLabel& l) {
         // The indent counts at each edge the text is aligned to, so left and top together test it
         // in the width and in the height.
         l.setIndent(7);
         l.setAlignment(Qt::AlignLeft | Qt::AlignTop);
       }},
      {"frame, no indent", "Boxed",
       [](QLabel& l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); }},
      {"frame and margins", "Boxed",
       [](QLabel& l) {
         l.setFrameStyle(QFrame::Panel | QFrame::Sunken);
         l.setLineWidth(2);
         // Unequal margins add 1 + 3 = 4 pixels to the width and 2 + 4 = 6 to the height, so mixed
         // up axes would show.
         l.setContentsMargins(1, 2, 3, 4);
       }},
      {"minimum size", "x", [](QLabel& l) { l.setMinimumSize(56, 30); }},
      {"minimum width only", "wider than the minimum", [](QLabel& l) { l.setMinimumWidth(20); }},
      // Left to QLabel:
      {"word wrap", "a long caption that wraps over lines", [](QLabel& l) { l.setWordWrap(true); }},
      {"rich text", "<b>bold</b> text", nullptr},
      {"selectable", "copy me",
       [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
      {"focusable", "focus", [](QLabel& l) { l.setFocusPolicy(Qt::StrongFocus); }},
      {"buddy", "&Name", [](QLabel& l) { l.setBuddy(new QLineEdit(l.parentWidget())); }},
      {"empty", "", nullptr},
  };
  for (const Case& c : cases) ExpectSameSizes(c);
}

TEST(TextLabel, MeasuresAgainWhenWhatItMeasuredChanges) {
  TextLabel ours(QStringLiteral("Mute"));
  // Asked once before the first change, so that a label keeping its sizes has old ones it must
  // drop.
  ASSERT_EQ(ours.sizeHint(), QLabel(QStringLiteral("Mute")).sizeHint());
  const std::function<void(QLabel&)> changes[] = {
      [](QLabel& l) { l.setText(QStringLiteral("静音 and a longer text")); },
      [](QLabel& l) {
        QFont f = l.font();
        f.setPixelSize(30);
        l.setFont(f);
      },
      [](QLabel& l) { l.setMargin(5); },
      [](QLabel& l) { l.setContentsMargins(4, 4, 4, 4); },
      [](QLabel& l) { l.setMinimumHeight(90); },
      [](QLabel& l) { l.setWordWrap(true); },
  };
  // Against a QLabel made with every change so far: QLabel itself keeps the sizes it
  // measured when only its minimum size changes.
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    changes[i](ours);
    QLabel fresh(QStringLiteral("Mute"));
    // Replays changes 0 to i before the first measurement. At i = 2 the fresh label has the new
    // text, the 30 pixel font and the margin of 5, as ours has by then.
    for (size_t k = 0; k <= i; ++k) changes[k](fresh);
    EXPECT_EQ(ours.sizeHint(), fresh.sizeHint());
    EXPECT_EQ(ours.minimumSizeHint(), fresh.minimumSizeHint());
  }
}

}  // namespace
}  // namespace rb482
