// SPDX-License-Identifier: GPL-3.0-or-later
// The two language tables as shipped (GBK, CR LF), their lookups, the temporary table
// files and applying a table to a dialog.
#include "ui/app/language.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// The view points into b, which is gone when this returns. The table is used after that, so it
// must own the texts it keeps.
LangTable Parsed(int lang) {
  const QByteArray b = BuiltInTable(lang);
  LangTable t;
  t.Parse(std::string_view(b.constData(), size_t(b.size())));
  return t;
}

TEST(LanguageTables, AreGbkWithCrLfAndDecode) {
  for (int lang : {kChinese, kEnglish}) {
    const QByteArray b = BuiltInTable(lang);
    ASSERT_FALSE(b.isEmpty());
    // The section header has to be the very first bytes, which rules out a byte order mark.
    EXPECT_TRUE(b.startsWith("[String]\r\n"));
    // Every CR LF holds one LF, so equal counts leave no room for a bare LF.
    EXPECT_EQ(b.count("\n"), b.count("\r\n")) << "every line ends in CR LF";
    const std::string utf8 = GbkToUtf8(std::string_view(b.constData(), size_t(b.size())));
    // EF BF BD is U+FFFD in UTF-8, the character that a decoder puts in place of bytes it can't
    // read.
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "nothing undecodable";
    // Not UTF-8 on disk: the degree sign is the GBK pair A1 E3.
    EXPECT_TRUE(b.contains("180\xA1\xE3"));
  }
}

TEST(LanguageTables, HoldTheTextsOfBothLanguages) {
  // A null pointer and an empty string differ here: IDD385_1132 has no Chinese entry at all, while
  // IDD373_1624 is present in both tables with an empty text.
  struct Case {
    const char* key;
    const char* en;  // nullptr: no entry
    const char* zh;
  };
  const Case cases[] = {
      {"IDD335_1239", "Master vol and Music Input：", "主音量和输入源："},
      {"IDD385_1054", "Phase 180°", "相位180°"},
      {"IDD346_1077", "CH 5", "通道5"},
      {"IDD385_1132", "SRS 3D", nullptr},
      {"IDD385_1080", "Linked", "齐调"},
      {"IDD479_1080", "Learn", "遥控学习"},
      {"IDD333_1190", "High Freq ", "高频延时"},  // trailing blank kept
      {"IDD373_title", "Learn remoter control ", "遥控学习"},
      {"IDD484_1239", "", "请您确保此插座上的设备允许调节电压"},
      {"IDD373_1624", "", ""},
      {"idd522_1076", "CH 6", "通道6"},  // keys compare without regard to case
  };
  const LangTable en = Parsed(kEnglish);
  const LangTable zh = Parsed(kChinese);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto e = en.Lookup(c.key);
    const auto z = zh.Lookup(c.key);
    // These have to be ASSERTs, as the optionals are dereferenced below when a text is expected.
    ASSERT_EQ(e.has_value(), c.en != nullptr);
    ASSERT_EQ(z.has_value(), c.zh != nullptr);
    if (c.en) {
      EXPECT_EQ(*e, c.en);
    }
    if (c.zh) {
      EXPECT_EQ(*z, c.zh);
    }
  }
  // An empty entry counts as missing for a control.
  EXPECT_FALSE(en.Control(373, 1624).has_value());
  EXPECT_EQ(en.Title(521).value_or(""), "Connect IP");
}

// Of the lines given, one counts. The pair under [Other], the comment and the line without "=" are
// skipped, and of the two IDD1_2 pairs in [String] the first wins, with its trailing blanks.
TEST(LanguageTables, ReaderSkipsCommentsAndOtherSections) {
  LangTable t;
  t.Parse(
      "[Other]\r\nIDD1_2=no\r\n[String]\r\n//IDD_DIALOG_COMP\r\nnot a pair\r\n"
      "IDD1_2=yes  \r\nIDD1_2=second\r\n");
  EXPECT_EQ(t.Size(), 1u);
  EXPECT_EQ(t.Control(1, 2).value_or(""), "yes  ");
}

TEST(LanguageTables, EachLoadReadsANewTemporaryFileOfTheTableAndRemovesIt) {
  QTemporaryDir dir;
  LanguageTables lt;
  lt.SetFolder(dir.path());
  ASSERT_TRUE(lt.Load(kEnglish));
  const QString first = lt.Path();
  ASSERT_TRUE(lt.Load(kChinese));
  const QString second = lt.Path();
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo(second).fileName().startsWith("482"));
  EXPECT_EQ(QFileInfo(second).absolutePath(), QDir(dir.path()).absolutePath());
  // Gone once read: a program ended by a signal leaves nothing behind.
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_FALSE(QFileInfo::exists(second));
  // Looks at the whole folder, so a leftover file under some other name would be found too.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // The table lives on in memory after its file is gone.
  EXPECT_EQ(lt.Table().Control(385, 1054).value_or(""), "相位180°");
}

TEST(LanguageTables, ApplyingSetsCaptionAndKnownControlsOnly) {
  QTemporaryDir dir;
  LanguageTables lt;
  lt.SetFolder(dir.path());
  ASSERT_TRUE(lt.Load(kEnglish));
  QWidget dlg;
  dlg.setWindowTitle("template caption");
  auto* known = new QPushButton("尝试连接", &dlg);
  SetCtrlId(known, 1);
  auto* unknown = new QLabel("通信端口：", &dlg);  // 1007 has no entry in dialog 521
  SetCtrlId(unknown, 1007);
  // Without a control id there is nothing to look up, so the label keeps its text.
  auto* no_id = new QLabel("keep", &dlg);
  lt.Apply(&dlg, 521);
  EXPECT_EQ(dlg.windowTitle(), "Connect IP");
  EXPECT_EQ(known->text(), "Connect");
  EXPECT_EQ(unknown->text(), QString::fromUtf8("通信端口："));
  EXPECT_EQ(no_id->text(), "keep");
  // The second table is applied over texts that the first one has already changed, as happens when
  // the language is switched in an open dialog.
  ASSERT_TRUE(lt.Load(kChinese));
  lt.Apply(&dlg, 521);
  EXPECT_EQ(known->text(), QString::fromUtf8("尝试连接"));
  EXPECT_EQ(unknown->text(), QString::fromUtf8("通信端口："));
}

// The same control number means different things in the two templates, so a walk that went on into
// the page would label its Save button "Plug list".
TEST(LanguageTables, ANestedPageKeepsItsOwnTexts) {
  // The plug dialog 479 hosts its pages (482 here); both have a control 1074.
  QTemporaryDir dir;
  LanguageTables lt;
  lt.SetFolder(dir.path());
  ASSERT_TRUE(lt.Load(kEnglish));
  QWidget dlg;
  SetTemplateId(&dlg, 479);
  auto* holder = new QWidget(&dlg);  // a plain container is walked through
  auto* plug_list = new QPushButton("插座列表", holder);
  SetCtrlId(plug_list, 1074);
  auto* page = new QWidget(&dlg);
  SetTemplateId(page, 482);
  auto* save = new QPushButton("保存列表", page);
  SetCtrlId(save, 1074);
  lt.Apply(&dlg, 479);
  EXPECT_EQ(plug_list->text(), "Plug list");
  // Applying 479 stops at the page, because that widget has a template id of its own. Its button
  // still has the text it was made with.
  EXPECT_EQ(save->text(), QString::fromUtf8("保存列表"));
  // Now the page gets the texts of its own template 482. The second round shows that applying
  // again changes nothing. The dialog is not shown in this test, so hidden windows have to be
  // covered as well.
  for (int round = 0; round < 2; ++round) {
    lt.ApplyToOpenWindows();
    EXPECT_EQ(plug_list->text(), "Plug list");
    EXPECT_EQ(save->text(), "Save");
  }
}

TEST(LanguageTables, AFailedTableFileChangesNoText) {
  LanguageTables lt;
  // No temporary file can be made in a folder that doesn't exist, which makes the load fail.
  lt.SetFolder("/nonexistent/folder");
  EXPECT_FALSE(lt.Load(kEnglish));
  EXPECT_TRUE(lt.Path().isEmpty());
  QWidget dlg;
  auto* b = new QPushButton("尝试连接", &dlg);
  SetCtrlId(b, 1);
  // Applying is still allowed after the failed load. With no entries to be found, the control must
  // keep its text and not go blank.
  lt.Apply(&dlg, 521);
  EXPECT_EQ(b->text(), QString::fromUtf8("尝试连接"));
}

}  // namespace
}  // namespace rb482::test
