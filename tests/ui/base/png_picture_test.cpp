// SPDX-License-Identifier: GPL-3.0-or-later
// Shipped pictures read as PNG, and the flat style's group box frame drawn without the image
// plugins loaded.
#include "ui/base/png_picture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTemporaryDir>

namespace rb482 {
namespace {

TEST(PngPicture, ReadsAPngAndNothingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage red(7, 5, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QString png = dir.filePath(QStringLiteral("red.png"));
  ASSERT_TRUE(red.save(png, "PNG"));
  // The same picture saved in another format under a PNG name is not read as one.
  const QString bmp = dir.filePath(QStringLiteral("bmp.png"));
  ASSERT_TRUE(red.save(bmp, "BMP"));

  const QImage read = ReadPng(png);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), QSize(7, 5));
  EXPECT_EQ(read.pixelColor(3, 2), QColor(Qt::red));
  EXPECT_TRUE(ReadPng(bmp).isNull());
  EXPECT_TRUE(ReadPng(dir.filePath(QStringLiteral("missing.png"))).isNull());
}

// True when an image format plugin is mapped into this process.
bool ImagePluginLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// A titled group box painted in the flat style, as the pages have them.
void PaintFlatGroupBox() {
  qApp->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QGroupBox box(QStringLiteral("Mic 1"));
  box.resize(160, 90);
  (void)box.grab();
}

bool MachineHasImagePlugins() {
  const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                     QStringLiteral("/imageformats"));
  return !plugins.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty();
}

// Each test runs in a process of its own, so neither sees what the other loaded.
TEST(PngPicture, WithoutThePreloadTheFrameLoadsTheImagePlugins) {
  if (!MachineHasImagePlugins()) GTEST_SKIP() << "no image plugins on this machine";
  ASSERT_FALSE(ImagePluginLoaded());
  PaintFlatGroupBox();
  if (!ImagePluginLoaded()) GTEST_SKIP() << "this Qt reads the frame without its plugins";
  SUCCEED();
}

TEST(PngPicture, PreloadedFrameIsDrawnWithoutAnyImagePlugin) {
  if (!MachineHasImagePlugins()) GTEST_SKIP() << "no image plugins on this machine";
  ASSERT_FALSE(ImagePluginLoaded());
  PreloadFlatStylePictures();
  PaintFlatGroupBox();
  EXPECT_FALSE(ImagePluginLoaded());
}

}  // namespace
}  // namespace rb482
