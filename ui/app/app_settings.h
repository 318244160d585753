// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user profile: an INI file under the XDG config folder, key "RB482 V1.0".
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

namespace rb482 {

inline constexpr const char* kAppKey = "RB482 V1.0";
inline constexpr int kRecentFileCount = 10;
inline constexpr int kDefaultLook = 215;  // blue ribbon look
inline constexpr int kDefaultIpPort = 30303;

class AppSettings {
 public:
  // The user's profile.
  AppSettings();
  // A profile in a given INI file (tests).
  explicit AppSettings(const QString& ini_path);

  int Language() const;  // "languagex", default 1 (English)
  void SetLanguage(int lang);
  QByteArray QtOption() const;  // 8 bytes, default 01 01 01 00 00 00 00 00
  void SetQtOption(const QByteArray& bytes);
  void ResetQtOption();
  static QByteArray DefaultQtOption();
  int ApplicationLook() const;
  void SetApplicationLook(int look);
  QString IpAddr() const;  // empty when never stored
  void SetIpAddr(const QString& addr);
  int IpPort() const;
  void SetIpPort(int port);

  // Most recent first, at most ten, only paths that were added.
  QStringList RecentFiles() const;
  void AddRecentFile(const QString& path);
  void RemoveRecentFile(const QString& path);

  QSettings& Raw() { return *s_; }
  void Sync() { s_->sync(); }

 private:
  void WriteRecent(const QStringList& files);
  std::unique_ptr<QSettings> s_;
};

}  // namespace rb482
