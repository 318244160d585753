// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/png_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

namespace rb482 {

QImage ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

void PreloadFlatStylePictures() {
  const QString path =
      QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  const QFileInfo info(path);
  if (!info.exists()) return;
  // The key as a pixmap read from a file is cached under: its path, time, size and kind,
  // each number's bytes in memory order and each byte low digit first.
  auto hex = [](auto value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    QString out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(value); ++i) {
      out += QLatin1Char(kDigits[bytes[i] & 0xf]);
      out += QLatin1Char(kDigits[bytes[i] >> 4]);
    }
    return out;
  };
  constexpr uint kPixmapKind = 0;  // a pixmap, not a bitmap
  const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
                      hex(uint(info.lastModified().toSecsSinceEpoch())) +
                      hex(quint64(info.size())) + hex(kPixmapKind);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return;
  const QImage picture = ReadPng(path);
  if (!picture.isNull()) QPixmapCache::insert(key, QPixmap::fromImage(picture));
}

}  // namespace rb482
