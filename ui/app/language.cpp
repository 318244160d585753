// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/language.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QMetaProperty>
#include <QTranslator>
#include <cstdio>

#include "ui/app/ids.h"

// The tables are compiled into the static UI library; its resource initialiser has to be
// referenced or the linker drops it.
static void InitLanguageResources() { Q_INIT_RESOURCE(rb482); }

namespace rb482 {

bool SetControlText(QWidget* w, const QString& text) {
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(text);
    return true;
  }
  const QMetaObject* mo = w->metaObject();
  const int i = mo->indexOfProperty("text");
  if (i < 0 || !mo->property(i).isWritable()) return false;
  return w->setProperty("text", text);
}

namespace {

// The controls of one dialog: every descendant, through plain containers (group boxes,
// layouts' holder widgets), but not into a nested window with a template number of its own
// (the pages of a dialog): those take their texts from their own entries, and the same id
// often means another control there.
void ApplyToControls(const LangTable& table, QWidget* parent, int number) {
  for (QObject* o : parent->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child || TemplateId(child) != 0) continue;
    if (const int id = CtrlId(child); id != 0) {
      if (auto text = table.Control(number, id)) {
        SetControlText(child, QString::fromStdString(*text));
      }
    }
    ApplyToControls(table, child, number);
  }
}

}  // namespace

void ApplyLanguage(const LangTable& table, QWidget* window, int number) {
  if (!window || table.Empty()) return;
  if (auto title = table.Title(number)) window->setWindowTitle(QString::fromStdString(*title));
  ApplyToControls(table, window, number);
}

QByteArray BuiltInTable(int lang) {
  static const bool init = (InitLanguageResources(), true);
  (void)init;
  QFile f(lang == kEnglish ? QStringLiteral(":/lang/332") : QStringLiteral(":/lang/331"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

LanguageTables::~LanguageTables() = default;

bool LanguageTables::Load(int lang) {
  const QByteArray bytes = BuiltInTable(lang);
  const QString folder = folder_.isEmpty() ? QDir::tempPath() : folder_;
  const auto path = WriteTempTable(std::string_view(bytes.constData(), size_t(bytes.size())),
                                   QFile::encodeName(folder).toStdString());
  path_.clear();
  table_.Clear();
  if (!path || bytes.isEmpty()) {
    if (path) std::remove(path->c_str());
    return false;
  }
  // Lookups read what was written, not the resource: the file is the active table. It is
  // removed as soon as it is read, so that no way of ending the program leaves it behind.
  const auto text = ReadWholeFile(*path);
  std::remove(path->c_str());
  if (!text) return false;
  path_ = QFile::decodeName(QByteArray::fromStdString(*path));
  table_.Parse(*text);
  return true;
}

bool InstallToolkitTranslation(int lang) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  static const QString kName = QStringLiteral("rb482ToolkitTranslation");
  auto* current = app->findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly);
  if (lang != kChinese) {
    if (current != nullptr) {
      QCoreApplication::removeTranslator(current);
      delete current;
    }
    return true;
  }
  if (current != nullptr) return true;
  auto* t = new QTranslator(app);
  t->setObjectName(kName);
  if (!t->load(QStringLiteral("qtbase_zh_CN"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  return true;
}

void LanguageTables::ApplyToOpenWindows() const {
  for (QWidget* w : QApplication::allWidgets()) {
    const int number = TemplateId(w);
    if (number == 0) continue;
    Apply(w, number);
    QEvent ev(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &ev);
  }
}

}  // namespace rb482
