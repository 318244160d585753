// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl: the command line on the core alone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"

namespace rb482::cli {

// A verb named twice is the first one's: the later lists hold older forms that a newer
// file replaces.
void AddVerbs(std::vector<Verb>& all, std::span<const Verb> list) {
  for (const Verb& v : list) {
    bool known = false;
    for (const Verb& a : all) known = known || std::string(a.name) == v.name;
    if (!known) all.push_back(v);
  }
}

std::vector<Verb> AllVerbs() {
  std::vector<Verb> all;
  for (auto list : {ModelVerbs(), EqVerbs(), LinkVerbs(), ModeVerbs(), PlugVerbs()})
    AddVerbs(all, list);
  for (auto list : {ParamVerbs(), BatchVerbs(), ProbeVerbs(), BackupVerbs(), NamedVerbs(),
                    DiffVerbs(), EqTextVerbs(), PushVerbs(), FleetVerbs()})
    AddVerbs(all, list);
  return all;
}

}  // namespace rb482::cli

int main(int argc, char** argv) {
  const std::vector<rb482::cli::Verb> verbs = rb482::cli::AllVerbs();
  return rb482::cli::RunCommandLine(verbs, argc, argv);
}
