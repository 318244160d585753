// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's error lines: one English line after "rb482ctl: ", whatever text the
// core or a box of the editor would show (the editor keeps its own texts).
#pragma once

#include <string>

#include "core/modes/mode_files.h"

namespace rb482::cli {

// "Errcode=2,Can't write to file:\n/x/y\nProbaby ..." -> "cannot write /x/y: No such file or
// directory"; "Mode file version not support!" -> what the file is not; the command-set
// mismatch in English; any other text with its line breaks joined by "; ".
std::string OneLineError(const std::string& text);

// The command-set mismatch: model and version the processor reported.
std::string CommandSetMismatchText(const std::string& model, int version);
// A file whose header is not a mode file of the command set this program speaks.
std::string NotAModeFileText(const std::string& path);
// A mode file refused by its size, version or body check, named by its path.
std::string ModeFileRefusalLine(const std::string& path, ModeFileCheck check);
// A file that could not be written: errno or kErrNotRegularFile.
std::string CannotWriteText(int err, const std::string& path);

}  // namespace rb482::cli
