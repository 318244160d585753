// SPDX-License-Identifier: GPL-3.0-or-later
// `rb482ctl --complete VERB WORDS...`: the words that may come next, for the bash
// completion, which asks the program instead of keeping its own lists.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/catalogue/param_catalogue.h"
#include "core/model/input_sources.h"
#include "core/settings/volume_limits.h"

namespace rb482::cli {
namespace {

using Words = std::vector<std::string>;

Words Banks() {
  return {"mic-a", "mic-b", "echo-a", "echo-b", "reverb-a", "reverb-b", "music", "ch1",
          "ch2",   "ch3",   "ch4",    "ch5",    "ch6",      "ch7",      "ch8",   "record"};
}

Words Channels() {
  Words w;
  for (int i = 0; i < kLevelCount; ++i) w.push_back(Level(i).key);
  return w;
}

Words Sources() {
  Words w;
  for (int i = 0; i < kInputSourceCount; ++i) w.push_back(InputSourceName(i));
  return w;
}

Words Numbers(int from, int to) {
  Words w;
  for (int i = from; i <= to; ++i) w.push_back(std::to_string(i));
  return w;
}

// The words of an output's controls ("delay", "mute", ...) and what a control takes.
Words OutputWords() {
  return {"mute",  "phase",      "role",      "level", "delay",  "direct",  "reverb",  "echo",
          "music", "compressor", "threshold", "ratio", "attack", "release", "divider", "eq"};
}

Words OutputValues(const std::string& word) {
  if (word == "eq") return {"export", "import"};
  const std::string name = word == "phase"        ? "phase 180"
                           : word == "compressor" ? "compressor switch"
                                                  : word;
  const ParamEntry* e = FindParamByName("CH 1 " + name);
  if (e == nullptr) return {};
  if (e->kind == ParamKind::kSwitch) return {"on", "off"};
  return e->choices;
}

// What comes after `w` (the verb first, then its words so far).
Words Next(const Words& w) {
  if (w.empty()) return {};
  const std::string& v = w[0];
  const size_t n = w.size();  // words typed so far, the verb included
  if (v == "eq" && n == 1) return {"export", "import"};
  if ((v == "eq export" || v == "eq import" || v == "eq-reset") && n == 1) return Banks();
  if (v == "eq" && n == 2 && (w[1] == "export" || w[1] == "import")) return Banks();
  if (v == "volume" && n == 1) return Channels();
  if (v == "mute" && n == 1) return Channels();
  if (v == "mute" && n == 2) return {"on", "off"};
  if (v == "source" && n == 1) return Sources();
  if (v == "mode" && n == 1) return {"load", "save", "reset"};
  if (v == "mode" && n == 2) return Numbers(1, 4);
  if (v == "scene" && n == 1) return {"run", "show"};
  if (v == "scene" && n == 2) return Numbers(1, 6);
  if (v == "plugs" && n == 1) return {"list"};
  if (v == "plug" && n == 1) return {"set"};
  if (v == "remote" && n == 1) return {"get", "put"};
  if (v == "params" && n == 1) {
    return {"mic",  "echo", "reverb", "music", "CH 1",   "CH 2",    "CH 3",  "CH 4",
            "CH 5", "CH 6", "CH 7",   "CH 8",  "record", "exciter", "--lang"};
  }
  if (v == "params" && n == 2 && w[1] == "--lang") return {"en", "zh"};
  if (v == "output" && n == 1) return Numbers(1, 8);
  if (v == "output" && n == 2) return OutputWords();
  if (v == "output" && n == 3) return OutputValues(w[2]);
  return {};
}

}  // namespace

int RunComplete(const std::vector<std::string>& words) {
  for (const std::string& s : Next(words)) std::printf("%s\n", s.c_str());
  return 0;
}

}  // namespace rb482::cli
