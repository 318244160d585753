// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the language table of the current language and applying it to dialogs.
#pragma once

#include <QString>
#include <QWidget>

#include "core/model/texts.h"
#include "ui/app/lang_table.h"

namespace rb482 {

// The code-side pair as a QString.
inline QString Tq(int lang, const char* zh, const char* en) {
  return QString::fromUtf8(Tx(lang, zh, en));
}

// Sets the text a control shows: a group box's title, otherwise its "text" property
// (labels, buttons, check boxes, line edits). False when the widget has no text.
bool SetControlText(QWidget* w, const QString& text);

// Sets the caption of `window` from "IDD<number>_title" and the text of every descendant
// that carries a control id from "IDD<number>_<id>", leaving alone nested windows that
// carry a template number of their own. A missing or empty entry changes nothing.
void ApplyLanguage(const LangTable& table, QWidget* window, int number);

// The toolkit's own texts (message box buttons, file dialogs, context menus) in the language:
// Qt's Chinese translation is installed for 0 and removed for 1. False when the translation
// is not installed on this machine (the toolkit's texts then stay English).
bool InstallToolkitTranslation(int lang);

class LanguageTables {
 public:
  LanguageTables() = default;
  ~LanguageTables();
  LanguageTables(const LanguageTables&) = delete;
  LanguageTables& operator=(const LanguageTables&) = delete;

  // Copies the table of `lang` (0 Chinese, 1 English) byte for byte into a new temporary
  // file named "482…", reads it as the active table and removes it. False when the file could not
  // be written: the active table is then empty, so every lookup keeps the texts as they are.
  bool Load(int lang);
  const LangTable& Table() const { return table_; }
  // The temporary file the active table was read from (already removed).
  const QString& Path() const { return path_; }
  // Where the temporary files go; the system temporary folder unless set (tests).
  void SetFolder(const QString& folder) { folder_ = folder; }

  // ApplyLanguage with the active table.
  void Apply(QWidget* window, int number) const { ApplyLanguage(table_, window, number); }
  // Re-applies the table to every open window that carries a template number and tells it
  // the language changed (QEvent::LanguageChange), so texts built in code follow.
  void ApplyToOpenWindows() const;

 private:
  LangTable table_;
  QString path_;
  QString folder_;
};

// The raw bytes of a built-in table: resource 331 (Chinese) or 332 (English).
QByteArray BuiltInTable(int lang);

}  // namespace rb482
