// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/app_settings.h"

#include <QFileInfo>

namespace rb482 {

namespace {
constexpr const char* kRecentGroup = "Recent File List";
}  // namespace

AppSettings::AppSettings()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kAppKey)) {}

AppSettings::AppSettings(const QString& ini_path)
    : s_(std::make_unique<QSettings>(ini_path, QSettings::IniFormat)) {}

int AppSettings::Language() const {
  const int v = s_->value(QStringLiteral("Settings/languagex"), 1).toInt();
  return v == 0 ? 0 : 1;
}
void AppSettings::SetLanguage(int lang) {
  s_->setValue(QStringLiteral("Settings/languagex"), lang == 0 ? 0 : 1);
}

QByteArray AppSettings::DefaultQtOption() { return QByteArray::fromHex("0101010000000000"); }
QByteArray AppSettings::QtOption() const {
  QByteArray b = s_->value(QStringLiteral("Settings/QtOption"), DefaultQtOption()).toByteArray();
  // A damaged value (wrong length) is read as the default rather than half-used.
  if (b.size() != 8) b = DefaultQtOption();
  return b;
}
void AppSettings::SetQtOption(const QByteArray& bytes) {
  QByteArray b = bytes.left(8);
  b.append(QByteArray(8 - b.size(), '\0'));
  s_->setValue(QStringLiteral("Settings/QtOption"), b);
}
void AppSettings::ResetQtOption() { SetQtOption(DefaultQtOption()); }

int AppSettings::ApplicationLook() const {
  return s_->value(QStringLiteral("Settings/ApplicationLook"), kDefaultLook).toInt();
}
void AppSettings::SetApplicationLook(int look) {
  // Written at every start: a value the profile already holds is left as it is, so that a
  // start costs no write of the profile (two waits for the disk) before the window shows.
  const QString key = QStringLiteral("Settings/ApplicationLook");
  bool held = false;  // false too when the profile has no such value
  if (s_->value(key).toInt(&held) == look && held) return;
  s_->setValue(key, look);
}

QString AppSettings::IpAddr() const {
  return s_->value(QStringLiteral("Settings/IPAddr")).toString();
}
void AppSettings::SetIpAddr(const QString& addr) {
  s_->setValue(QStringLiteral("Settings/IPAddr"), addr);
}
int AppSettings::IpPort() const {
  return s_->value(QStringLiteral("Settings/IPPort"), kDefaultIpPort).toInt();
}
void AppSettings::SetIpPort(int port) { s_->setValue(QStringLiteral("Settings/IPPort"), port); }

QStringList AppSettings::RecentFiles() const {
  QStringList out;
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString v =
        s_->value(QStringLiteral("%1/File%2").arg(QLatin1String(kRecentGroup)).arg(i)).toString();
    if (!v.isEmpty()) out << v;
  }
  return out;
}

void AppSettings::WriteRecent(const QStringList& files) {
  s_->remove(QLatin1String(kRecentGroup));
  for (int i = 0; i < files.size() && i < kRecentFileCount; ++i) {
    s_->setValue(QStringLiteral("%1/File%2").arg(QLatin1String(kRecentGroup)).arg(i + 1), files[i]);
  }
}

void AppSettings::AddRecentFile(const QString& path) {
  const QString abs = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(abs);
  files.prepend(abs);
  while (files.size() > kRecentFileCount) files.removeLast();
  WriteRecent(files);
}

void AppSettings::RemoveRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  WriteRecent(files);
}

}  // namespace rb482
