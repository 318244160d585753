// rb482ctl: the command line on the core alone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace rb482::cli {
namespace {

std::vector<Verb> AllVerbs() {
  std::vector<Verb> all;
  for (auto list : {ModelVerbs(), EqVerbs(), LinkVerbs(), ModeVerbs(), PlugVerbs()})
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

void PrintHelp(const std::vector<Verb>& verbs) {
  std::printf(
      "usage: rb482ctl [--dry-run | --host ADDR [--port N] | --usb] VERB [ARGS...]\n"
      "       rb482ctl VERB --help\n\n"
      "  --dry-run    connect nothing; print every payload that would be sent (USB form)\n"
      "  --host ADDR  talk to a processor over TCP (default port 30303)\n"
      "  --usb        talk to a processor over USB\n\nverbs:\n");
  for (const Verb& v : verbs) std::printf("  %s\n", v.usage);
}

int Main(int argc, char** argv) {
  const std::vector<Verb> verbs = AllVerbs();
  Options opt;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dry-run") {
      opt.dry_run = true;
    } else if (a == "--usb") {
      opt.usb = true;
    } else if (a == "--host" || a == "--port") {
      if (i + 1 >= argc) return UsageError(a + " needs a value");
      const std::string v = argv[++i];
      if (a == "--host") {
        opt.host = v;
      } else {
        long port = 0;
        if (!ParseInt(v, port) || port < 1 || port > 65535) return UsageError("bad port: " + v);
        opt.port = int(port);
      }
    } else if (a == "--help" || a == "-h") {
      PrintHelp(verbs);
      return kExitOk;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option: " + a);
    } else {
      break;
    }
  }
  if (i >= argc) {
    PrintHelp(verbs);
    return kExitUsage;
  }
  if (int(opt.dry_run) + int(opt.usb) + int(!opt.host.empty()) > 1)
    return UsageError("choose one of --dry-run, --host and --usb");
  const std::string name = argv[i++];
  std::vector<std::string> args(argv + i, argv + argc);
  for (const Verb& v : verbs) {
    if (name != v.name) continue;
    for (const std::string& a : args) {
      if (a == "--help" || a == "-h") {
        std::printf("usage: rb482ctl %s\n%s\n", v.usage, v.help);
        return kExitOk;
      }
    }
    return v.run(opt, args);
  }
  return UsageError("unknown verb: " + name + " (try --help)");
}

}  // namespace
}  // namespace rb482::cli

int main(int argc, char** argv) { return rb482::cli::Main(argc, argv); }
