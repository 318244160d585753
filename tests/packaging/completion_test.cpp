// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion of rb482ctl against the built program: it reads the verbs, their
// options and their file types from the program's help, so these cases follow the help.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace rb482::test {
namespace {

constexpr char kBashCompletion[] = "/usr/share/bash-completion/bash_completion";

// The words offered for the command line `line` (its last word is being completed), with
// `dir` as the working folder (the script goes into the folder above).
std::set<std::string> Complete(const std::string& dir, const std::string& line) {
  const std::string script = std::string("source ") + kBashCompletion + "; source " +
                             RB482_SOURCE_DIR "/packaging/rb482ctl.bash-completion; cd '" + dir +
                             "'; COMP_WORDS=(" + RB482_BINARY_DIR "/rb482ctl " + line +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"${COMP_" +
                             "WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; _rb482ctl; printf '%s\\n' " +
                             "\"${COMPREPLY[@]}\"";
  const std::string file = dir + "/../complete.sh";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  FILE* p = popen(("bash " + file + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  std::set<std::string> words;
  std::istringstream in(out);
  for (std::string w; std::getline(in, w);) {
    if (!w.empty()) words.insert(w);
  }
  return words;
}

TEST(Completion, OffersWhatTheProgramAccepts) {
  if (!std::filesystem::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion not installed";
  testing_support::TempDir top;
  const std::string work = top.File("work");
  std::filesystem::create_directories(work + "/sub");
  for (const char* name : {"a.mode", "M3 party.mode", "keys.remo", "notes.txt"}) {
    testing_support::WriteBytes(work + "/" + name, {1});
  }
  using Set = std::set<std::string>;
  const struct {
    const char* line;
    Set want;
  } cases[] = {
      {"e", {"encode", "eq", "eq-reset", "eq-copy"}},
      {"--",
       {"--device", "--dry-run", "--help", "--host", "--json", "--mqtt", "--mqtt-password-file",
        "--mqtt-tls", "--mqtt-user", "--port", "--timeout", "--usb", "--version"}},
      // The broker's options take their values; the verb comes after them.
      {"--mqtt broker.lan --mqtt-user u --mqtt-tls a.mode fl", {"fleet"}},
      {"--mqtt-password-file ''", {"a.mode", "M3 party.mode", "keys.remo", "notes.txt", "sub"}},
      // The verbs' own words.
      {"eq ''", {"export", "import"}},
      {"eq export ch", {"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8"}},
      {"--usb mute ''", {"mic", "effect", "reverb", "echo", "music"}},
      {"--usb mute echo ''", {"on", "off"}},
      {"--usb source HD", {"HDMI1", "HDMI2", "HDMI3", "HDMI4", "HDMI5"}},
      {"--timeout 3 --usb output 3 mu", {"mute", "music"}},
      {"--usb output 3 phase ''", {"on", "off"}},
      {"--usb output 3 role CH-S", {"CH-SL", "CH-SR", "CH-SUB", "CH-SBL", "CH-SBR"}},
      {"--host h --port 3 mo", {"mode"}},
      {"--usb mode ''", {"load", "save", "reset"}},
      {"--usb remote ''", {"get", "put"}},
      {"--usb remote put ''", {"keys.remo", "sub"}},
      {"--usb write ''", {"a.mode", "M3 party.mode", "sub"}},
      {"--usb read --out ''", {"a.mode", "M3 party.mode", "sub"}},
      {"--usb read -", {"--out", "--help"}},
      {"biquad 1 2 3 4 --", {"--fs", "--overall", "--help"}},
      {"biquad --fs ''", {}},
      {"dump-block --out ''", {"a.mode", "M3 party.mode", "keys.remo", "notes.txt", "sub"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Complete(work, c.line), c.want) << c.line;
  // Every verb of the help, and only those.
  const Set verbs = Complete(work, "''");
  for (const char* v : {"default-block", "sim", "info", "set", "read", "write", "remote"}) {
    EXPECT_EQ(verbs.count(v), 1u) << v;
  }
  EXPECT_EQ(verbs.count("--host"), 0u);
}

}  // namespace
}  // namespace rb482::test
