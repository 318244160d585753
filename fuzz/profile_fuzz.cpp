// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the per-user profile: every setting the editor reads comes back in its range.
#include <unistd.h>

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/app/app_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path =
      QStringLiteral("%1/rb482-profile-fuzz-%2.ini")
          .arg(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                         : QStringLiteral("/tmp"))
          .arg(qint64(::getpid()));
  // The file goes when the run ends, so that runs leave nothing behind.
  static const bool cleanup = [] { return std::atexit([] { QFile::remove(path); }) == 0; }();
  (void)cleanup;
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  rb482::AppSettings s(path);
  (void)s.Language();
  if (s.QtOption().size() != 8) __builtin_trap();
  (void)s.ApplicationLook();
  (void)s.IpAddr();
  (void)s.IpPort();
  if (s.RecentFiles().size() > rb482::kRecentFileCount) __builtin_trap();
  return 0;
}
