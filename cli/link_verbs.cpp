// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs that talk to a processor as a whole: the simulated processor itself, the identity
// read-back, a dump of the memory block and a single parameter write.
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/link/commands.h"
#include "core/link/net_transport.h"
#include "core/link/senders.h"
#include "core/link/sync.h"
#include "core/model/atomic_file.h"
#include "core/model/param_table.h"
#include "core/model/texts.h"
#include "core/model/value_range.h"
#include "core/plugs/plug_model.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace rb482::cli {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------

constexpr int kMaxDemoPlugs = 30;

// Demonstration plugs for `sim --plugs N`: nodes 2, 3, ... in turn a switch, a knob and an
// infrared plug (a switch that emits learned keys), and a "TV" scene that uses the first two.
void AddDemoPlugs(sim::ProcessorSim& processor, int count) {
  // Without plugs the scene is left out too, since it would name nodes that do not exist.
  if (count <= 0) return;
  sim::ZWaveModule& z = processor.ZWave();
  // The remainder i % 3 picks both name and type. With a count of 3, i = 0 gives node 2 "Switch
  // 2", i = 1 gives node 3 "Knob 3" and i = 2 gives node 4 "IR 4", which is stored with the switch
  // type.
  for (int i = 0; i < count; ++i) {
    const int node = kFirstNode + 1 + i;  // node 1 is the controller
    static constexpr const char* kNames[3] = {"Switch %d", "Knob %d", "IR %d"};
    z.AddNode(node);
    const uint32_t type = i % 3 == 1 ? kTypeKnob : kTypeSwitch;
    z.SetMemory(NodeRecordOffset(node),
                EncodeNodeRecord(MakeNodeRecord(type, Format(kNames[i % 3], node))));
  }
  Scene tv{};
  tv[0] = {uint8_t(kFirstNode + 1), kValueFull};
  // With a single plug there is no second node, so the scene keeps only its first entry.
  if (count > 1) tv[1] = {uint8_t(kFirstNode + 2), 50};
  z.SetMemory(SceneOffset(0), EncodeScene(tv));
}

// Runs in three stages: the options are parsed into cfg, faults and port; the signals are blocked
// and the server is started; then the main thread sleeps in sigwait until it is told to end. Usage
// errors all return before the processor or the server exists.
int RunSim(const Options& opt, std::span<const std::string> args) {
  sim::SimConfig cfg;
  sim::SimFaults faults;
  long port = opt.port;
  struct IntFlag {
    const char* name;
    int* target;
  };
  // The flag table writes through int pointers, so the version is parsed into this local, preset
  // with the default, and copied back into cfg after the loop.
  int cmd_version = cfg.cmd_version;
  int plugs = 0;
  const IntFlag flags[] = {
      {"--cmd-version", &cmd_version},
      {"--drop-answer", &faults.drop_answer},
      {"--bad-checksum", &faults.corrupt_checksum},
      {"--split", &faults.split_chunk},
      {"--merge", &faults.merge_answers},
      {"--silent-after", &faults.silent_after},
      {"--close-after", &faults.close_after},
      {"--lose-piece", &faults.lose_piece},
      {"--lose-piece-times", &faults.lose_piece_times},
      {"--no-answers", &faults.no_answers},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option takes a value, so a name in last place is refused here, whether it is known or
    // not. That is why --no-answers is written with a 1.
    if (i + 1 >= args.size()) return UsageError(a + ": unknown option or missing value");
    const std::string& v = args[++i];
    if (a == "--plugs") {
      long n = 0;
      if (!ParseInt(v, n) || n < 0 || n > kMaxDemoPlugs)
        return UsageError(Format("--plugs is 0 to %d: ", kMaxDemoPlugs) + v);
      plugs = int(n);
      continue;
    }
    // The model name is handled before the number parsing below because its value is free text.
    if (a == "--model") {
      if (v.empty()) return UsageError("--model needs a name");
      cfg.model = v;
      continue;
    }
    long n = 0;
    if (!ParseInt(v, n)) return UsageError("bad number for " + a + ": " + v);
    if (a == "--port") {
      // 0 is allowed and lets the system pick a free port.
      if (n < 0 || n > 65535) return UsageError("bad port: " + v);
      port = n;
      continue;
    }
    bool known = false;
    for (const IntFlag& f : flags) {
      if (a != f.name) continue;
      known = true;
      // The command-set version is held to 0..255; the fault counters share a limit of one
      // million.
      if (n < 0 || n > (a == "--cmd-version" ? 255 : 1000000))
        return UsageError("out of range for " + a + ": " + v);
      *f.target = int(n);
    }
    if (!known) return UsageError("unknown option: " + a);
  }
  cfg.cmd_version = cmd_version;

  // Ctrl+C and SIGTERM are taken by sigwait below, never by a thread of the server.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // A new thread inherits the signal mask of the one that creates it, so the block has to be in
  // place before the server starts. A Ctrl+C that arrives between here and sigwait stays pending
  // and is not lost.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  sim::ProcessorSim processor(cfg);
  AddDemoPlugs(processor, plugs);
  // The server refers to the processor and is declared after it, so it is also destroyed first.
  sim::SimTcpServer server(processor, faults);
  std::string error;
  if (!server.Start(uint16_t(port), error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  // The port is asked from the server after Start, not taken from the option: with --port 0 only
  // the server knows the number.
  if (opt.json)
    std::printf("{\"port\":%u}\n", unsigned(server.Port()));
  else
    std::printf("PORT %u\n", unsigned(server.Port()));
  // Into a pipe stdout is buffered in blocks. Without the flush a script waiting for the port
  // would see nothing while this thread sleeps in sigwait.
  std::fflush(stdout);
  // The line for people goes to stderr, so stdout carries nothing but the port line.
  std::fprintf(stderr, "simulated processor %s (command set %d) on 127.0.0.1:%u; Ctrl+C ends it\n",
               cfg.model.c_str(), cfg.cmd_version, unsigned(server.Port()));
  int sig = 0;
  sigwait(&set, &sig);
  server.Stop();
  return kExitOk;
}

int RunInfo(const Options& opt, std::span<const std::string> args) {
  if (!args.empty()) return UsageError("info takes no arguments");
  if (!RequireProcessor(opt, "info")) return kExitUsage;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return kExitFailed;
  std::string model, mcu, dsp;
  int version;
  {
    // The four values are copied under one lock, so they belong to the same state of the identity.
    // The printing below works on the copies and does not hold the mutex.
    std::lock_guard lk(s.dev.model_mutex);
    model = s.dev.identity.ModelName();
    mcu = s.dev.identity.McuVersion();
    dsp = s.dev.identity.DspVersion();
    version = s.dev.identity.CommandSetVersion();
  }
  if (opt.json) {
    PrintJson(JsonObject()
                  .Bool("ok", true)
                  .Str("model", model)
                  .Num("command_set", version)
                  .Str("mcu", mcu)
                  .Str("dsp", dsp)
                  .Str("mode", Format("M%d", s.dev.current_mode.load() + 1)));
  } else {
    // current_mode counts from 0 and people count from 1: a stored 2 is shown as M3. It is read
    // through its own load(), outside the lock.
    std::printf("model: %s\ncommand-set: %d\nmcu: %s\ndsp: %s\nmode: M%d\n", model.c_str(), version,
                mcu.c_str(), dsp.c_str(), s.dev.current_mode.load() + 1);
  }
  s.Close();
  return kExitOk;
}

int RunDumpBlock(const Options& opt, std::span<const std::string> args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    // An --out in last place has no file name and falls to the error branch. When --out is given
    // twice the last one counts.
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      return UsageError("dump-block: unexpected argument " + args[i]);
    }
  }
  if (out.empty()) return UsageError("dump-block needs --out FILE");
  if (!RequireProcessor(opt, "dump-block")) return kExitUsage;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return kExitFailed;
  // The block is copied whole under the lock. That lets the session be closed before the file is
  // written, so a slow or failing output does not keep the connection open.
  std::array<uint8_t, kBlockSize> block;
  {
    std::lock_guard lk(s.dev.model_mutex);
    block = s.dev.param.block;
  }
  s.Close();
  std::string error;
  if (!WriteOutput(out, block, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  // With "-" the block itself went to stdout, so the summary moves to stderr to keep it out of the
  // binary data.
  std::fprintf(out == "-" ? stderr : stdout, "%zu bytes written to %s\n", block.size(),
               out == "-" ? "standard output" : out.c_str());
  return kExitOk;
}

const Verb kLinkVerbs[] = {
    {"sim", "sim [--port N] [--model NAME] [--cmd-version V] [--plugs N] [faults...]",
     "Runs the simulated processor on 127.0.0.1 until interrupted; prints PORT <n> first\n"
     "(--port 0 picks a free port). --plugs N adds N demonstration plugs (nodes 2.., in\n"
     "turn a switch, a knob and an infrared plug) and a TV scene, for plugs list, plug set\n"
     "and scene run. Faults, each off by default:\n"
     "  --drop-answer N   never answer the N-th request\n"
     "  --bad-checksum N  send the N-th answer with a wrong checksum\n"
     "  --split N         write answers in pieces of at most N bytes\n"
     "  --merge N         write up to N answers in one chunk\n"
     "  --silent-after N  send nothing after N requests, heartbeats included\n"
     "  --close-after N   hang up after answering N requests\n"
     "  --lose-piece N    lose the answers to requests for block piece N (1..70) ...\n"
     "  --lose-piece-times K  ... the first K of them (default 1)\n"
     "  --no-answers 1    answer nothing, send heartbeats only\n"
     "A host that sends nothing for 5 s (not even a heartbeat answer) is dropped.",
     RunSim},
    {"info", "--host ADDR [--port N] info",
     "Connects, runs the read-back and prints the model, command-set version, MCU and DSP\n"
     "versions and the current machine mode. Exit status 1 when the connection fails or the\n"
     "processor's command set is not 23.",
     RunInfo},
    {"dump-block", "--host ADDR [--port N] dump-block --out FILE",
     "Reads the processor's complete state and writes its 3910-byte memory block to FILE.",
     RunDumpBlock},
};

}  // namespace

// The span points into a static table and stays valid for the whole run. AddVerbs keeps the first
// verb of a name, so these entries win over equal names in the lists added after them.
std::span<const Verb> LinkVerbs() { return kLinkVerbs; }

}  // namespace rb482::cli
