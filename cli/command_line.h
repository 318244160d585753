// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing and running one command line: global options before or after the verb,
// "--name=value" forms, --version, the verb's own --help, and the --json form of verbs
// that print for people only.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace rb482::cli {

// Runs argv[1..] against the verb table. Exit status 0, 1 (failed) or 2 (usage).
int RunCommandLine(std::span<const Verb> verbs, int argc, char** argv);

// Runs one verb line inside a batch: `words` is the verb and its arguments (global link
// options are refused there: the batch's connection is used).
int RunBatchLine(const Options& batch, const std::vector<std::string>& words);

// The --json failure object: {"verb":...,"ok":false,"exit":N,"message":...} on stdout.
void PrintFailure(const std::string& verb, int status, const std::string& message);

// `--complete VERB WORDS...`: prints the words that may follow, one a line (bash completion).
int RunComplete(const std::vector<std::string>& words);

// Splits a line into words: blanks separate, '...' and "..." quote, \ escapes in "...".
// False on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace rb482::cli
