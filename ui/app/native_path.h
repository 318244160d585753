// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system holds them: bytes, usually but not always UTF-8. Qt's own
// decoding turns every byte that is not UTF-8 into U+FFFD, after which the file cannot be
// found again. Here each such byte becomes a lone low surrogate U+DC80..U+DCFF instead, which
// no valid UTF-8 decodes to, so that the name goes back to exactly its bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace rb482 {

// The name's bytes as a string: UTF-8 decoded, every other byte kept as U+DC00 + byte.
QString PathFromNative(const QByteArray& bytes);
// The bytes again: kept bytes as they were, everything else UTF-8.
QByteArray NativeFromPath(const QString& path);
inline std::string NativePathString(const QString& path) {
  return NativeFromPath(path).toStdString();
}
// True when the name holds bytes that are not UTF-8 (it cannot be stored as text as it is).
bool PathHasRawBytes(const QString& path);
// The name for people: every kept byte shown as \xHH.
QString PathForDisplay(const QString& path);

}  // namespace rb482
