// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/errors.h"

#include <cstdlib>
#include <cstring>

#include "core/model/atomic_file.h"
#include "core/model/texts.h"
#include "core/model/version.h"
#include "core/modes/mode_files.h"

namespace rb482::cli {

// An empty model name is shown as "model unknown". The version is printed in decimal, although the
// core's text that OneLineError reads carries it in hexadecimal.
std::string CommandSetMismatchText(const std::string& model, int version) {
  return Format("the processor (%s) speaks command set %d; this program speaks %d",
                model.empty() ? "model unknown" : model.c_str(), version, kAcceptedCommandSet);
}

std::string NotAModeFileText(const std::string& path) {
  return Format("%s is not a mode file of command set %d", path.c_str(), kAcceptedCommandSet);
}

// A wrong version gets the command line's own wording. Other refusals use the core's English text,
// which OneLineError brings onto one line.
std::string ModeFileRefusalLine(const std::string& path, ModeFileCheck check) {
  if (check == ModeFileCheck::kWrongVersion) return NotAModeFileText(path);
  return OneLineError(path + ": " + ModeFileRefusalText(kEnglish, check));
}

// kErrNotRegularFile has to be caught before strerror, which is meant for errno values.
std::string CannotWriteText(int err, const std::string& path) {
  if (err == kErrNotRegularFile) return "cannot write " + path + ": not a regular file";
  return "cannot write " + path + ": " + std::strerror(err);
}

std::string OneLineError(const std::string& text) {
  if (text.rfind("Errcode=", 0) == 0) {
    // "Errcode=%d,Can't write to file:\n%s\nProbaby it is write protected."
    const int err = std::atoi(text.c_str() + 8);
    // The path stands between the first and the second line break. If either is missing, the text
    // falls through to the general joining below.
    const size_t a = text.find('\n');
    const size_t b = a == std::string::npos ? a : text.find('\n', a + 1);
    if (a != std::string::npos && b != std::string::npos)
      return CannotWriteText(err, text.substr(a + 1, b - a - 1));
  }
  if (text == "Mode file version not support!")
    return Format("the file is not a mode file of command set %d", kAcceptedCommandSet);
  if (text.find("通信版本不匹配") != std::string::npos) {
    // "E:%s_%02x 通信版本不匹配!"
    const size_t us = text.rfind('_');
    // Cuts off the leading "E:" and stops at the last underscore: "E:ABC_17" has it at 5, so three
    // characters from 2 give "ABC". The digits after it are hexadecimal, so 17 becomes 23.
    const std::string model =
        text.size() > 2 && us != std::string::npos ? text.substr(2, us - 2) : std::string();
    const int version =
        us == std::string::npos ? 0 : int(std::strtol(text.c_str() + us + 1, nullptr, 16));
    return CommandSetMismatchText(model, version);
  }
  // Line breaks at the start or the very end add nothing: "a\r\nb\n" becomes "a; b".
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && i + 1 < text.size()) out += "; ";
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace rb482::cli
