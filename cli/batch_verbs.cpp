// SPDX-License-Identifier: GPL-3.0-or-later
// batch: a script of verbs, every line checked before anything is sent, then run over one
// connection. `batch --check` only checks.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/model/texts.h"

namespace rb482::cli {
namespace {

// Runs a script of verbs from standard input in two passes. RunBatch splits the input into words,
// CheckLine tries each line as a dry run with its output captured, and only when no line is
// refused do they run in order over one shared Connection. Both passes go through RunBatchLine and
// differ in the Options they hand it. Each line keeps its number in the input, counting skipped
// lines, so messages point to the right place.
struct Line {
  int number;
  std::vector<std::string> words;
};

// Verbs a check does not run, because even a dry run of them writes files or runs on.
bool CheckedByNameOnly(const std::string& verb) {
  for (const char* v : {"eq export", "eq import", "default-block", "dump-block", "backup",
                        "restore", "mode", "diff"}) {
    // The added space makes this match whole words: "mode" covers "mode" and "mode x" but not
    // "modes".
    if (verb == v || verb.rfind(std::string(v) + " ", 0) == 0) return true;
  }
  return false;
}

// Words that start with a dash are passed over, so "--json mute" gives "mute". A line of options
// alone gives an empty verb, which CheckLine refuses as unknown.
std::string VerbOf(const std::vector<std::string>& words) {
  std::string v;
  for (const std::string& w : words) {
    if (!w.empty() && w[0] == '-') continue;
    v = w;
    break;
  }
  return v;
}

// Runs a line as a dry run with its output held back: does it parse, and are its values
// within the limits? A verb that gets as far as needing the processor has passed.
bool CheckLine(const Options& opt, const Line& l, std::string& why) {
  const std::string verb = VerbOf(l.words);
  if (verb == "batch" || verb == "sim") {
    why = verb + " cannot run inside a batch";
    return false;
  }
  bool known = false;
  for (const Verb& v : opt.verbs) {
    const std::string name = v.name;
    // The verb here is a single word while some names in the table have two, so "plug" is accepted
    // because of "plug set". Whether the second word is right is left to the dry run.
    known = known || name == verb || name.rfind(verb + " ", 0) == 0;
  }
  if (!known) {
    why = "unknown verb: " + verb;
    return false;
  }
  if (CheckedByNameOnly(verb)) return true;
  // A copy with no USB, host or shared connection, so the line has no link to use. A verb whose
  // arguments have passed reports that through reached_processor.
  Options check = opt;
  check.dry_run = true;
  check.usb = false;
  check.host.clear();
  check.json = false;
  check.shared = nullptr;
  bool reached = false;
  check.reached_processor = &reached;
  // Text still buffered must go out before the descriptors change, or it would end up in the
  // temporary files.
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  if (out == nullptr || err == nullptr || saved_out < 0 || saved_err < 0) {
    why = "cannot check the line (no temporary file)";
    return false;
  }
  // Redirected at the descriptor, so whatever the verb prints to either stream is caught without
  // the verb's help. This holds for the whole process until the saved descriptors are put back.
  dup2(fileno(out), STDOUT_FILENO);
  dup2(fileno(err), STDERR_FILENO);
  const int rc = RunBatchLine(check, l.words);
  // Flushed while the descriptors still lead to the temporary files; later, the verb's text would
  // appear as the batch's own output.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  std::rewind(err);
  std::string text;
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) text.append(buf, n);
  std::fclose(out);
  std::fclose(err);
  // A failing status still passes if the verb got as far as needing the processor, since its
  // arguments were accepted by then.
  if (rc == kExitOk || reached) return true;
  // The verb's own reason: its first "rb482ctl: " line.
  const size_t at = text.find("rb482ctl: ");
  // The prefix is 10 characters long. For "rb482ctl: bad value" the newline is at 19, so 19 - 0 -
  // 10 leaves the 9 characters "bad value".
  why = at == std::string::npos ? "refused" : text.substr(at + 10, text.find('\n', at) - at - 10);
  return false;
}

int RunBatch(const Options& opt, std::span<const std::string> args) {
  bool check_only = false;
  for (const std::string& a : args) {
    if (a == "--check")
      check_only = true;
    else
      return UsageError("batch reads its verbs from standard input (batch [--check] < FILE)");
  }
  // A shared connection is set only for lines run by a batch, so it marks a nested one.
  if (opt.shared != nullptr) return UsageError("a batch cannot run another batch");
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(std::cin, text); ++number) {
    Line l{number, {}};
    if (!SplitWords(text, l.words)) {
      std::fprintf(stderr, "rb482ctl: line %d: an unterminated quote; nothing was run\n", number);
      return kExitUsage;
    }
    if (l.words.empty() || l.words[0][0] == '#') continue;
    lines.push_back(std::move(l));
  }
  // Every line first: a typo on line 2 must not leave line 1 applied.
  int bad = 0;
  for (const Line& l : lines) {
    std::string why;
    if (!CheckLine(opt, l, why)) {
      std::fprintf(stderr, "rb482ctl: line %d: %s\n", l.number, why.c_str());
      ++bad;
    }
  }
  if (bad > 0) {
    std::fprintf(stderr, "rb482ctl: %d line%s refused; nothing was run\n", bad,
                 bad == 1 ? "" : "s");
    return kExitUsage;
  }
  // Comes before the test for a processor, so --check works without one being named.
  if (check_only) {
    if (opt.json)
      PrintJson(JsonObject().Bool("ok", true).Str("verb", "batch").Num("checked", lines.size()));
    else
      std::printf("batch: %zu line%s checked, nothing sent\n", lines.size(),
                  lines.size() == 1 ? "" : "s");
    return kExitOk;
  }
  if (!opt.HasProcessor())
    return UsageError("batch talks to a processor: use --host ADDR[:PORT], --usb or --dry-run");
  Connection connection;
  Options batch = opt;
  // Every line gets the same options and therefore the same connection, which is declared outside
  // the loop so that it lasts from the first line to the last.
  batch.shared = &connection;
  int done = 0;
  for (const Line& l : lines) {
    const int rc = RunBatchLine(batch, l.words);
    std::fflush(stdout);
    // The failing verb's own exit status becomes the batch's. Lines already run stay applied.
    if (rc != kExitOk) {
      std::fprintf(stderr, "rb482ctl: line %d (%s) failed; the lines after it were not run\n",
                   l.number, l.words[0].c_str());
      return rc;
    }
    ++done;
  }
  connection.Close();
  if (opt.json)
    PrintJson(JsonObject().Bool("ok", true).Str("verb", "batch").Num("lines", done));
  else
    std::printf(opt.dry_run ? "batch: %d verb%s shown, nothing sent\n" : "batch: %d verb%s done\n",
                done, done == 1 ? "" : "s");
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"batch", "[--host ADDR | --usb | --dry-run] batch [--check] < VERBS",
     "Runs one verb per line of standard input (blank lines and # comments are skipped).\n"
     "Every line is checked first, as a dry run with nothing sent (its verb, its arguments,\n"
     "the editor's ranges): when any line is refused, each is named and nothing runs. Then\n"
     "the lines run over one connection, reading the processor once; the first failure\n"
     "stops the batch and names its line. --check only checks (no processor needed).",
     RunBatch},
};

}  // namespace

std::span<const Verb> BatchVerbs() { return kVerbs; }

}  // namespace rb482::cli
