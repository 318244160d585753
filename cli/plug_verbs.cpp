// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs on the smart plugs: the plug list, one plug's value, and the scenes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/model/texts.h"
#include "core/plugs/key_files.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/plug_procedures.h"
#include "core/plugs/zwave.h"

namespace rb482::cli {
namespace {

// The documents folder the editor's key files live under.
std::string DocumentsFolder() {
  // A variable that is set but empty counts as unset. Without HOME either, the folder is looked
  // for under the current directory.
  if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d != nullptr && *d != '\0') return d;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/Documents";
}

// The name of key k of a plug, as the key file has it (a plug without a file has the
// default names). Nothing is created.
std::string KeyName(int node, int key) {
  const std::string docs = DocumentsFolder();
  std::error_code ec;
  // The overload with an error code does not throw, so a folder that cannot be examined simply
  // leads to the default name.
  if (std::filesystem::is_regular_file(
          docs + kKeyFolderSuffix + "/" + std::to_string(node) + ".xml", ec)) {
    return PlugKeyFiles(docs).GetKeyName(node, key);
  }
  // Keys count from 0 inside and from 1 in the default names: key 2 is called Key3.
  return Format("Key%d", key + 1);
}

std::string ValueText(int node, uint8_t v) {
  // Values in the emit range name an infrared key by its offset from the base. As the help text
  // numbers them, 130 is 128+2 and reads "key 2" followed by that key's name.
  if (v >= kValueEmitBase && v < kValueLearnBase) {
    return Format("key %d (%s)", v - kValueEmitBase, KeyName(node, v - kValueEmitBase).c_str());
  }
  // Only the levels 1 to 98 get a percent sign; values such as 0, 99 and 255 keep the text of
  // StepText as it is.
  if (v >= 1 && v <= 98) return StepText(kEnglish, uint8_t(node), v) + "%";
  return StepText(kEnglish, uint8_t(node), v);
}

// A plug session: the link (the batch's, inside `batch`; the Z-Wave handler is installed
// whenever a link opens), then the plug read.
struct PlugSession {
  explicit PlugSession(const Options& opt) : s(opt) {}
  bool OpenAndRead(const Options& opt) {
    // Opening does not read the whole processor. The plug read that follows fills in what these
    // verbs need.
    if (!s.OpenForWrite(opt)) return false;
    if (SynchronizeReadZWAVEThreadProc(s.dev, timing, stop)) return true;
    std::string model;
    {
      // The model name is copied out under the lock, because the message that uses it is built
      // after the lock is released.
      std::lock_guard lk(s.dev.model_mutex);
      model = s.dev.identity.ModelName();
    }
    std::fprintf(stderr, "rb482ctl: no answer from the plug controller: %s\n",
                 PlugReadFailedText(kEnglish, model).c_str());
    return false;
  }

  Session s;
  // One timing and one stop signal serve the plug read and the step or scene that follows in the
  // same session.
  PlugTiming timing;
  StopSignal stop;
};

bool ParseScene(const std::string& a, int& scene) {
  long n = 0;
  if (!ParseInt(a, n) || n < 1 || n > kSceneCount) return false;
  // Scenes are typed from 1 and held from 0, so `scene run 3` works on index 2. The output is left
  // alone when the word is refused.
  scene = int(n) - 1;
  return true;
}

int RunPlugs(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1 || args[0] != "list") return UsageError("plugs needs list");
  if (!RequireProcessor(opt, "plugs list")) return kExitUsage;
  PlugSession p(opt);
  if (!p.OpenAndRead(opt)) return kExitFailed;
  const auto plugs = PresentPlugs(p.s.dev);
  if (opt.json) {
    std::vector<std::string> items;
    for (int n : plugs) {
      const uint8_t v = NodeValue(p.s.dev, n);
      items.push_back(JsonObject()
                          .Num("node", n)
                          .Str("type", TypeName(kEnglish, NodeType(p.s.dev, n)))
                          .Str("name", NodeName(p.s.dev, n))
                          .Num("value", v)
                          .Str("text", ValueText(n, v))
                          .Text());
    }
    PrintJson(JsonObject().Bool("ok", true).Raw("plugs", JsonArray(items)));
    return kExitOk;
  }
  // Finding no plugs is a success: the text says so, the JSON form has an empty array, and both
  // exit with kExitOk.
  if (plugs.empty()) std::printf("no plugs\n");
  for (int n : plugs) {
    std::printf("%3d  %-7s %-14s %s\n", n, TypeName(kEnglish, NodeType(p.s.dev, n)).c_str(),
                NodeName(p.s.dev, n).c_str(), ValueText(n, NodeValue(p.s.dev, n)).c_str());
  }
  return kExitOk;
}

int RunPlug(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 3 || args[0] != "set") return UsageError("plug needs set NODE VALUE");
  long node = 0, value = 0;
  if (!ParseInt(args[1], node) || !ValidPlug(int(node)))
    return UsageError("NODE must be a plug, 2 to 232: " + args[1]);
  if (!ParseInt(args[2], value) || value < 0 || value > 255)
    return UsageError("bad value: " + args[2]);
  // Remembered because an emitted key is judged differently at the end, by the report that the
  // node sends back.
  const bool emit = value >= kValueEmitBase && value < kValueLearnBase;
  // Refuses the two gaps between the valid groups. By the help text's numbers 100 to 127 and 192
  // to 254 are refused, while 255 passes as a second way to say on.
  if ((value > kValueFull && value < kValueEmitBase) || (value >= kValueLearnBase && value < 255))
    return UsageError(
        "VALUE must be 0 (off), 1..98 (level), 99 or 255 (on) or 128+k (emit key k): " + args[2]);
  if (opt.dry_run) {
    // The tunnel payload is printed; nobody answers.
    Device dev;
    std::string error;
    std::unique_ptr<Link> link = OpenLink(opt, dev, error);
    if (!link) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
    // Sent without reading the plugs first, so a dry run does not check that the node exists.
    SetNodeValue(dev, int(node), uint8_t(value));
    link->Close();
    return kExitOk;
  }
  PlugSession p(opt);
  if (!p.OpenAndRead(opt)) return kExitFailed;
  // This can be tested only after the plug read, and it comes before the write, so nothing is sent
  // to an absent node.
  if (!NodePresent(p.s.dev, int(node))) {
    std::fprintf(stderr, "rb482ctl: there is no plug %ld\n", node);
    return kExitFailed;
  }
  // Both fields are reset before the value is sent. Done afterwards, the reset could wipe out an
  // answer that had already arrived, and without it an earlier step's result could be taken for
  // this one.
  p.s.dev.plug.step_done = false;
  p.s.dev.plug.send_status = -1;
  SetNodeValue(p.s.dev, int(node), uint8_t(value));
  const bool done = WaitForStep(p.s.dev, p.timing, p.stop);
  const std::string name = NodeName(p.s.dev, int(node));
  // A wait that ran out and a send status of 1 are reported alike, as a timeout.
  if (!done || p.s.dev.plug.send_status == 1) {
    std::fprintf(stderr, "rb482ctl: plug %ld (%s): set timeout\n", node, name.c_str());
    return kExitFailed;
  }
  if (emit) {
    // The node's report is its value in the node table: 6 sent, 7 failed.
    const KeyReport r = KeyReportFor(NodeValue(p.s.dev, int(node)));
    std::printf("plug %ld (%s): %s: %s\n", node, name.c_str(),
                ValueText(int(node), uint8_t(value)).c_str(), r.text != nullptr ? r.text : "?");
    // Success needs a known report that also has close_now set; an unknown value prints a question
    // mark and fails.
    return r.text != nullptr && r.close_now ? kExitOk : kExitFailed;
  }
  std::printf("plug %ld (%s): %s\n", node, name.c_str(),
              ValueText(int(node), uint8_t(value)).c_str());
  return kExitOk;
}

int RunScene(const Options& opt, std::span<const std::string> args) {
  int scene = 0;
  // The words are checked before the number, and ParseScene fills in scene only when it accepts,
  // so the index is within range from here on.
  if (args.size() != 2 || (args[0] != "run" && args[0] != "show") || !ParseScene(args[1], scene))
    return UsageError("scene needs run|show N (1..6)");
  if (!RequireProcessor(opt, "scene")) return kExitUsage;
  PlugSession p(opt);
  if (!p.OpenAndRead(opt)) return kExitFailed;
  Device& dev = p.s.dev;
  const std::string title = Format("scene %d (%s)", scene + 1, SceneName(kEnglish, scene).c_str());
  if (args[0] == "show") {
    std::printf("%s\n", title.c_str());
    int row = 0;
    for (const SceneStep& st : GetScene(dev, scene)) {
      // The first empty step ends the scene, so row also tells whether there was any step at all.
      if (st.node == kStepEmpty) break;
      ++row;
      std::string name;
      if (st.node == kStepDelay) {
        name = "Delay";
      } else if (st.node == kStepHdmi) {
        name = "HDMI";
      } else if (NodePresent(dev, st.node) && st.node != kFirstNode) {
        name = NodeName(dev, st.node);
      } else {
        name = Format("node %d (absent)", int(st.node));
      }
      // A delay must not go through ValueText, which would read its value as a plug's: 5 would
      // gain a percent sign and 130 would turn into an infrared key.
      std::printf("%3d  %-16s %s\n", row, name.c_str(),
                  st.node == kStepDelay ? StepText(kEnglish, st.node, st.value).c_str()
                                        : ValueText(st.node, st.value).c_str());
    }
    if (row == 0) std::printf("empty\n");
    return kExitOk;
  }
  // Runs on the calling thread and returns when the scene has ended or stopped. The counts are
  // printed in either case, before the exit status is chosen.
  const SceneRunReport r = SceneThreadProc(dev, scene, p.timing, p.stop);
  std::printf("%s: %d sent, %d done, %d timed out, %d absent skipped, %d s of delays\n",
              title.c_str(), r.sent, r.completed, r.timed_out, r.skipped_absent, r.delay_seconds);
  if (r.stopped) {
    std::fprintf(stderr, "rb482ctl: the processor went away during the scene\n");
    return kExitFailed;
  }
  // A step that timed out makes the verb fail although the scene ran on; skipped absent plugs do
  // not.
  return r.timed_out == 0 ? kExitOk : kExitFailed;
}

constexpr Verb kVerbs[] = {
    {"plugs", "[--host ADDR | --usb] plugs list",
     "Reads the plug controller's node list and the plug memory, then prints every plug:\n"
     "node, type, name and the last value sent or reported. Exit status 1 when the\n"
     "controller does not answer within 6 s.",
     RunPlugs},
    {"plug", "[--dry-run | --host ADDR | --usb] plug set NODE VALUE",
     "Sets a plug (node 2..232): VALUE 0 off, 1..98 level, 99 or 255 on, 128+k emits the\n"
     "learned infrared key k (k = 0..63). Waits for the plug's answer (6 s at most); a key\n"
     "emit waits for the plug's report. With --dry-run prints the tunnel payload.",
     RunPlug},
    {"scene", "[--host ADDR | --usb] scene run|show N",
     "Scene N: 1 TV, 2 Movie, 3 Karaoke, 4 Music, 5 PowerON, 6 PowerOFF. show prints its\n"
     "steps; run applies them in order (delays wait, absent plugs are skipped, a plug that\n"
     "does not answer is given up after 6 s) and prints what happened.",
     RunScene},
};

}  // namespace

// The span points into the constant table above, which exists for the whole run, so callers may
// keep it.
std::span<const Verb> PlugVerbs() { return kVerbs; }

}  // namespace rb482::cli
