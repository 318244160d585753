// SPDX-License-Identifier: GPL-3.0-or-later
// One language per screen: every page (with its sub-pages) and every dialog of the page
// table, the ribbon with its menus and the status bar, in both languages. An English screen
// shows no Chinese character; a Chinese screen shows no English word except units, channel
// codes and the names that are English in both languages.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "core/model/param_model.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/plugs/plug_ids.h"

namespace rb482::test {
namespace {

// What a person sees of the widgets under `root` that are on screen: captions, button and
// box texts, drop-down entries, table cells and headers, tab texts, menu entries.
// `with_views`: also the cells of list and table views (a file dialog's views list the
// files of the machine, which are not the program's texts).
QStringList VisibleTexts(QWidget* root, bool with_views = true) {
  QStringList out;
  auto model_texts = [&](QAbstractItemModel* m) {
    if (m == nullptr) return;
    for (int r = 0; r < m->rowCount(); ++r) {
      for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
    }
  };
  std::function<void(QMenu*)> menu_texts = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      out << a->text();
      if (a->menu()) menu_texts(a->menu());
    }
  };
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    if (w->isWindow()) out << w->windowTitle();
    if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      const auto* tb = qobject_cast<QToolButton*>(w);
      if (!(tb && tb->toolButtonStyle() == Qt::ToolButtonIconOnly)) out << b->text();
      if (tb && tb->menu()) menu_texts(tb->menu());
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text();
    if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
    }
    if (!with_views && (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w))) {
      continue;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w);
        v && !qobject_cast<QComboBox*>(w->parent())) {
      model_texts(v->model());
    }
    if (auto* h = qobject_cast<QHeaderView*>(w)) {
      QAbstractItemModel* m = h->model();
      const int n = h->orientation() == Qt::Horizontal ? m->columnCount() : m->rowCount();
      for (int i = 0; i < n; ++i) out << m->headerData(i, h->orientation()).toString();
    }
  }
  out.removeAll(QString());
  return out;
}

bool IsChinese(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Words that are English on both screens: units, channel and speaker codes, filter and
// format codes, and the names the program gives in English in both languages.
const QSet<QString>& BothLanguages() {
  static const QSet<QString> words = {
      // units
      "dB", "Hz", "kHz", "ms", "m",
      // channels, speakers, inputs
      "CH", "FL", "FR", "SL", "SR", "SBL", "SBR", "CEN", "SUB", "L", "R", "LFE", "USB", "HDMI",
      "AUX", "DVD", "SPDIF", "BGM", "KTV", "CD", "TV", "COAX", "Android",
      // filter types and equaliser words the tables keep in English
      "EQ", "PEQ", "LP", "HP", "LS", "HS", "Q", "OFF", "ON", "BW", "LR", "BU", "BE",
      // codecs, versions, models
      "AC", "DTS", "LPCM", "DOLBY", "HD", "HR", "MCU", "DSP", "IP", "TCP", "Controler", "V", "M",
      "ID", "Z", "Wave", "Peak"};
  return words;
}

class ScriptTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    BuildDefaultBlock(dev_.param);
    DecodeDeviceBlock(dev_.param);
  }

  // The texts of the wrong script in `texts`, for the language shown.
  static QStringList WrongScript(int lang, const QStringList& texts) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // A menu's "(&O)" is its access key, not a word.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    QStringList bad;
    for (QString t : texts) {
      t.remove(mnemonic);
      if (t == QStringLiteral("中/EN")) continue;  // the language button names both
      if (lang == kEnglish) {
        if (std::any_of(t.begin(), t.end(), IsChinese)) bad << t;
        continue;
      }
      for (auto it = word.globalMatch(t); it.hasNext();) {
        const QString w = it.next().captured();
        if (!BothLanguages().contains(w)) {
          bad << t + QStringLiteral("  [") + w + QLatin1Char(']');
          break;
        }
      }
    }
    return bad;
  }

  void CheckScreen(int lang, const QString& where, QWidget* root) {
    const QStringList bad = WrongScript(lang, VisibleTexts(root));
    EXPECT_TRUE(bad.isEmpty()) << "lang " << lang << ", " << where.toStdString() << ":\n  "
                               << bad.join(QStringLiteral("\n  ")).toStdString();
  }

  void WalkEverything(int lang) {
    ASSERT_EQ(dev_.language.load(), lang);
    for (const PageDescriptor& p : EditorPageTable().Pages()) {
      for (int sub = 0; sub < p.sub_pages; ++sub) {
        frame_->View()->ShowEditorPage(p.template_id, sub);
        CheckScreen(lang, QStringLiteral("page %1/%2").arg(p.template_id).arg(sub), frame_.get());
      }
    }
    for (const DialogDescriptor& d : EditorPageTable().Dialogs()) {
      frame_->OnCommand(d.command_id);
      QWidget* dlg = frame_->Dialogs().Find(d.command_id);
      if (dlg == nullptr) {
        ADD_FAILURE() << "command " << d.command_id << " opened no dialog";
        continue;
      }
      CheckScreen(lang, QStringLiteral("dialog %1").arg(d.command_id), dlg);
      dlg->hide();
    }
    // The smart plug dialog's pages and small windows.
    if (QWidget* plugs = frame_->Dialogs().Find(kCmdSmartPlug)) {
      for (int part : {kTplPlugList, kTplScene, kTplPlugKeys, kTplPlugWait}) {
        QWidget* shown = nullptr;
        ASSERT_TRUE(QMetaObject::invokeMethod(plugs, "ShowPart", Q_RETURN_ARG(QWidget*, shown),
                                              Q_ARG(int, part)));
        if (shown == nullptr) {
          ADD_FAILURE() << "plug window " << part << " was not shown";
          continue;
        }
        CheckScreen(lang, QStringLiteral("plug window %1").arg(part), shown);
        if (shown != plugs) shown->hide();
      }
      plugs->hide();
    }
    // The about box is modal: read while it is open.
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        CheckScreen(lang, QStringLiteral("about box"), box);
        box->close();
      }
    });
    frame_->OnCommand(kCmdAbout);
  }
};

TEST_F(ScriptTest, EveryPageAndDialogShowsOneLanguage) {
  MakeFrame(true);
  WalkEverything(kEnglish);
  frame_->OnCommand(kCmdLanguage);
  WalkEverything(kChinese);
}

// The toolkit's own boxes and file dialogs follow the language too (Qt's translation).
TEST_F(ScriptTest, TheToolkitsOwnTextsFollowTheLanguage) {
  MakeFrame(false);
  for (int lang : {kEnglish, kChinese}) {
    if (lang == kChinese) frame_->OnCommand(kCmdLanguage);
    ASSERT_EQ(dev_.language.load(), lang);
    QMessageBox box(QMessageBox::Question, QStringLiteral("x"), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, frame_.get());
    box.show();
    CheckScreen(lang, QStringLiteral("message box"), &box);
    static const QRegularExpression key(QStringLiteral("\\(&.\\)|&"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(key),
              lang == kChinese ? QString::fromUtf8("是") : QStringLiteral("Yes"));
    QFileDialog files(frame_.get(), QString(), dir_.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    QStringList texts = VisibleTexts(&files, false);
    texts.removeIf([](const QString& t) { return t.startsWith(QLatin1Char('/')); });  // paths
    const QStringList bad = WrongScript(lang, texts);
    EXPECT_TRUE(bad.isEmpty()) << "file dialog, lang " << lang << ":\n  "
                               << bad.join(QStringLiteral("\n  ")).toStdString();
  }
}

}  // namespace
}  // namespace rb482::test
