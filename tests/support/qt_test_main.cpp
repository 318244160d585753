// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test program, on the offscreen platform, with the profile,
// runtime and temporary folders of its own so no test touches the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "ui/app/editor_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  const QByteArray h = home.path().toLocal8Bit();
  qputenv("XDG_CONFIG_HOME", h + "/config");
  qputenv("XDG_RUNTIME_DIR", h + "/run");
  qputenv("XDG_DOCUMENTS_DIR", h + "/docs");
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QApplication app(argc, argv);
  rb482::InstallFontSubstitutions();
  return RUN_ALL_TESTS();
}
