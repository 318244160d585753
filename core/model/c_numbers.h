// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written and read with a decimal point whatever the user's LC_NUMERIC says. The
// editor's toolkit adopts the desktop's locale, under which plain snprintf writes "+6,0dB" and
// strtod reads "3.5" as 3; every number text of the program goes through these instead.
#pragma once

#include <cstdarg>
#include <string>

namespace rb482 {

// vsnprintf in the C locale, into a std::string.
std::string VFormatC(const char* fmt, va_list ap);

// strtod in the C locale: the number at the start of `s` (leading blanks skipped); `end`
// (when given) receives where it stopped, `s` itself when there was no number.
double StrtodC(const char* s, char** end);

// The number at the start of a typed text ("3.5dB" -> 3.5, "12.5ms" -> 12.5), 0 when there
// is none.
double LeadingNumberC(const std::string& s);

}  // namespace rb482
