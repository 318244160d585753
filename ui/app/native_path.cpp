// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/native_path.h"

namespace rb482 {

namespace {

constexpr char16_t kKeptFirst = 0xDC80;
constexpr char16_t kKeptLast = 0xDCFF;

bool IsKept(char16_t u) { return u >= kKeptFirst && u <= kKeptLast; }

// The length of the valid UTF-8 sequence at `i` and its code point; 0 when there is none.
int Utf8Sequence(const QByteArray& b, qsizetype i, char32_t& cp) {
  const auto at = [&](qsizetype k) { return uint8_t(b[k]); };
  const uint8_t c = at(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  int len;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > b.size()) return 0;
  for (int k = 1; k < len; ++k) {
    const uint8_t t = at(i + k);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

QString PathFromNative(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const int len = Utf8Sequence(bytes, i, cp);
    if (len == 0) {
      out.append(QChar(char16_t(0xDC00 + uint8_t(bytes[i]))));
      ++i;
      continue;
    }
    if (QChar::requiresSurrogates(cp)) {
      out.append(QChar(QChar::highSurrogate(cp)));
      out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
      out.append(QChar(char16_t(cp)));
    }
    i += len;
  }
  return out;
}

QByteArray NativeFromPath(const QString& path) {
  QByteArray out;
  out.reserve(path.size());
  qsizetype run = 0;  // the start of the text not taken yet
  const auto flush = [&](qsizetype end) {
    if (end > run) out += QStringView(path).mid(run, end - run).toUtf8();
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t u = path[i].unicode();
    // A low surrogate after a high one is half of a pair, not a kept byte.
    const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
    if (!IsKept(u) || paired) continue;
    flush(i);
    out += char(u - 0xDC00);
    run = i + 1;
  }
  flush(path.size());
  return out;
}

bool PathHasRawBytes(const QString& path) {
  for (qsizetype i = 0; i < path.size(); ++i) {
    const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
    if (IsKept(path[i].unicode()) && !paired) return true;
  }
  return false;
}

QString PathForDisplay(const QString& path) {
  if (!PathHasRawBytes(path)) return path;
  QString out;
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t u = path[i].unicode();
    const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
    if (IsKept(u) && !paired) {
      out += QStringLiteral("\\x") +
             QString::number(uint(u - 0xDC00), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace rb482
