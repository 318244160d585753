// rb482ctl: the command line on the core alone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"

namespace rb482::cli {

std::vector<Verb> AllVerbs() {
  std::vector<Verb> all;
  for (auto list : {ModelVerbs(), EqVerbs(), LinkVerbs(), ModeVerbs(), PlugVerbs()})
    all.insert(all.end(), list.begin(), list.end());
  for (auto list : {NamedVerbs(), DiffVerbs(), EqTextVerbs(), PushVerbs()})
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace rb482::cli

int main(int argc, char** argv) {
  const std::vector<rb482::cli::Verb> verbs = rb482::cli::AllVerbs();
  return rb482::cli::RunCommandLine(verbs, argc, argv);
}
