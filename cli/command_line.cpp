// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "cli/json.h"
#include "core/model/texts.h"
#include "core/model/version.h"

namespace rb482::cli {
namespace {

// Verbs that work without a processor (or decide themselves whether they need one).
constexpr const char* kLinkFreeVerbs[] = {
    "sim",       "default-block", "encode", "decode", "biquad", "curve", "diff",
    "eq export", "eq import",     "batch",  "params", "probe",  "fleet", "fleet diff"};
// Verbs whose --json output is their own; the others are wrapped (see RunWrapped).
constexpr const char* kJsonVerbs[] = {
    "get",       "volume",    "mute",  "gate",   "pitch",   "source", "status",    "diff",
    "eq export", "eq import", "batch", "sim",    "params",  "set",    "output",    "info",
    "plugs",     "mode",      "probe", "backup", "restore", "fleet",  "fleet diff"};

// Verbs whose exit status 1 means "different", not failed.
constexpr const char* kComparingVerbs[] = {"diff", "fleet diff"};

// Exact match on the whole name, so a two-word verb such as "eq export" has to be listed in its
// joined form, the form FindVerb reports.
bool Listed(std::span<const char* const> list, const std::string& name) {
  for (const char* n : list) {
    if (name == n) return true;
  }
  return false;
}

void PrintHelp(std::span<const Verb> verbs) {
  std::printf(
      "usage: rb482ctl [GLOBAL OPTIONS] VERB [ARGS...]   (global options may also follow)\n"
      "       rb482ctl VERB --help\n"
      "       rb482ctl --version\n\n"
      "  --dry-run            connect nothing; print every payload that would be sent (USB "
      "form)\n"
      "  --host ADDR[:PORT]   talk to a processor over TCP (default port 30303)\n"
      "  --port N             the TCP port, when not given with --host\n"
      "  --usb                talk to a processor over USB\n"
      "  --json               print one JSON object per result; a failure is\n"
      "                       {\"ok\":false,\"exit\":N,\"message\":...}\n"
      "  --timeout SECONDS    give up (exit status 1) when the command is not done by then\n"
      "  --device PATH        with --usb: the processor to use (rb482ctl probe lists them)\n"
      "  --mqtt HOST[:PORT]   for fleet: the MQTT broker the rooms' services publish to\n"
      "                       (port 1883, 8883 with TLS)\n"
      "  --mqtt-user USER     the broker's user name\n"
      "  --mqtt-password-file FILE  the broker password, the file's first line (chmod 600)\n"
      "  --mqtt-tls CAFILE    TLS to the broker, whose certificate must chain to CAFILE\n"
      "  --version            print the program version and the command set it speaks\n"
      "Options take their value as the next word or after '='. Exit status: 0 done,\n"
      "1 failed, 2 usage error.\n\nverbs:\n");
  for (const Verb& v : verbs) std::printf("  %s\n", v.usage);
}

// "--name=value" becomes "--name" "value".
std::vector<std::string> ExpandEquals(const std::vector<std::string>& in) {
  // Only the first '=' splits, and only after "--" and at least one more character: "--port=5000"
  // gives "--port" and "5000", "--x=a=b" gives "--x" and "a=b", while "--=x", "-p=1" and "gain=3"
  // stay whole.
  std::vector<std::string> out;
  for (const std::string& a : in) {
    const size_t eq = a.find('=');
    if (a.size() > 2 && a[0] == '-' && a[1] == '-' && eq != std::string::npos && eq > 2) {
      out.push_back(a.substr(0, eq));
      out.push_back(a.substr(eq + 1));
    } else {
      out.push_back(a);
    }
  }
  return out;
}

// Writes to opt only what has passed its check; opt.port keeps its former value when v names no
// port.
bool SetHost(const std::string& v, Options& opt, std::string& error) {
  std::string host = v;
  const size_t colon = v.rfind(':');
  // A port is split off only when the text holds exactly one colon: "amp:4000" gives host "amp"
  // and port 4000. With several colons, as in an IPv6 address, the whole text is the host.
  if (colon != std::string::npos && v.find(':') == colon) {
    long port = 0;
    if (!ParseInt(v.substr(colon + 1), port) || port < 1 || port > 65535) {
      error = "bad port in --host " + v;
      return false;
    }
    host = v.substr(0, colon);
    opt.port = int(port);
  }
  if (host.empty()) {
    error = "--host needs an address";
    return false;
  }
  opt.host = host;
  return true;
}

struct Parsed {
  Options opt;
  std::vector<std::string> words;  // the verb, then its arguments
  bool help = false;               // --help before the verb
  bool version = false;
  // RunBatchLine refuses a line that sets this, because a batch runs over the connection it
  // already has; --device sets it too.
  bool link_option = false;  // --dry-run, --usb, --host or --port was given
};

// Takes the global options out of the words, wherever they stand (not after "--").
bool ParseGlobal(const std::vector<std::string>& raw, Parsed& p, std::string& error) {
  const std::vector<std::string> args = ExpandEquals(raw);
  bool verb_seen = false;
  bool rest = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (rest) {
      p.words.push_back(a);
      continue;
    }
    if (a == "--") {
      rest = true;
      // Before the verb the "--" is dropped; after it the marker stays among the words, so that
      // RunParsedVerb knows where to stop looking for --help.
      if (verb_seen) p.words.push_back(a);
      continue;
    }
    if (a == "--dry-run") {
      p.opt.dry_run = p.link_option = true;
    } else if (a == "--usb") {
      p.opt.usb = p.link_option = true;
    } else if (a == "--json") {
      p.opt.json = true;
    } else if (a == "--version") {
      p.version = true;
    } else if (a == "--timeout" || a == "--device") {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Stepping i here consumes the value, so the loop never examines it as an option, even when
      // it begins with '-'. The reference a still names the option.
      const std::string& v = args[++i];
      if (a == "--device") {
        p.opt.device = v;
        // A timeout passes when it is a number above 0 and at most 86400, the seconds of a day;
        // ParseDouble stores it straight into the options.
        p.link_option = true;
      } else if (!ParseDouble(v, p.opt.timeout_s) || p.opt.timeout_s <= 0 ||
                 p.opt.timeout_s > 86400) {
        error = "--timeout is a number of seconds above 0: " + v;
        return false;
      }
    } else if (a == "--mqtt") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "--mqtt needs HOST[:PORT]";
        return false;
      }
      p.opt.mqtt = args[++i];
    } else if (a == "--mqtt-user" || a == "--mqtt-password-file" || a == "--mqtt-tls") {
      // Unlike --device, these options refuse an empty value as well as an absent one, so
      // "--mqtt-user=" is an error.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + (a == "--mqtt-tls" ? " needs CAFILE" : " needs a value");
        return false;
      }
      // Picks the option's own field by reference, so that one assignment serves all three.
      std::string& v = a == "--mqtt-user"            ? p.opt.mqtt_user
                       : a == "--mqtt-password-file" ? p.opt.mqtt_password_file
                                                     : p.opt.mqtt_ca_file;
      v = args[++i];
    } else if (a == "--host" || a == "--port") {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      const std::string& v = args[++i];
      p.link_option = true;
      if (a == "--host") {
        if (!SetHost(v, p.opt, error)) return false;
      } else {
        long port = 0;
        // 0 is for `sim`: it picks a free port.
        if (!ParseInt(v, port) || port < 0 || port > 65535) {
          error = "bad port: " + v;
          return false;
        }
        p.opt.port = int(port);
      }
    } else if (!verb_seen && (a == "--help" || a == "-h")) {
      p.help = true;
    } else if (!verb_seen && !a.empty() && a[0] == '-') {
      // Only words ahead of the verb are refused for a leading '-'. After it they pass to the
      // verb, which lets an argument such as "-5" or a verb's own option through.
      error = "unknown option: " + a;
      return false;
    } else {
      verb_seen = true;
      p.words.push_back(a);
    }
  }
  return true;
}

// Needs at least one word; the callers check for that before RunParsed. Returns null for an
// unknown verb and leaves the words as they were.
const Verb* FindVerb(std::span<const Verb> verbs, std::vector<std::string>& words) {
  if (words.size() >= 2) {
    // The two-word form is tried first, otherwise "fleet diff" would be found as "fleet" with the
    // argument "diff".
    const std::string two = words[0] + " " + words[1];
    for (const Verb& v : verbs) {
      if (two == v.name) {
        // Joins the two words in place, so the arguments start at words[1] for either kind of
        // verb: {"eq", "export", "music"} becomes {"eq export", "music"}.
        words.erase(words.begin());
        words[0] = two;
        return &v;
      }
    }
  }
  for (const Verb& v : verbs) {
    if (words[0] == v.name) return &v;
  }
  return nullptr;
}

// Runs a verb that prints for people and gives its output as
// {"verb":..., "ok":..., "exit":..., "lines":[...]}. Errors stay on stderr.
int RunWrapped(const Verb& v, const Options& opt, std::span<const std::string> args) {
  // Empties the stdio buffer while descriptor 1 is still the real stdout; text left in it would
  // otherwise land in the temporary file.
  std::fflush(stdout);
  FILE* tmp = std::tmpfile();
  const int saved = dup(STDOUT_FILENO);
  // Without a temporary file or a saved descriptor the verb still runs, but its output goes out as
  // plain text and not as an object.
  if (tmp == nullptr || saved < 0) {
    if (tmp != nullptr) std::fclose(tmp);
    if (saved >= 0) close(saved);
    return v.run(opt, args);
  }
  dup2(fileno(tmp), STDOUT_FILENO);
  const int rc = v.run(opt, args);
  // The verb's last output may still sit in the stdio buffer and has to reach the temporary file
  // before descriptor 1 is switched back.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // The descriptor duplicated for stdout shares its file position with tmp, which therefore stands
  // at the end of the output until it is rewound.
  std::rewind(tmp);
  std::vector<std::string> lines;
  std::string line;
  int c;
  while ((c = std::fgetc(tmp)) != EOF) {
    if (c == '\n') {
      lines.push_back(JsonString(line));
      line.clear();
    } else {
      line += char(c);
    }
  }
  // Keeps a last line that has no newline; output ending in a newline adds no empty entry.
  if (!line.empty()) lines.push_back(JsonString(line));
  std::fclose(tmp);
  // A failed verb's captured lines are dropped here, and RunParsed prints the failure object, so
  // stdout carries a single object.
  if (rc != kExitOk) return rc;  // the failure object follows
  PrintJson(JsonObject()
                .Str("verb", v.name)
                .Bool("ok", rc == 0)
                .Num("exit", rc)
                .Raw("lines", JsonArray(lines)));
  return rc;
}

// Holds what a verb writes on stderr while it runs (for the failure object of --json) and
// passes it on when done.
class StderrCapture {
 public:
  // The flush keeps earlier text out of the capture. If the file or the duplicate cannot be had,
  // stderr stays as it is and the message remains empty.
  StderrCapture() {
    std::fflush(stderr);
    tmp_ = std::tmpfile();
    saved_ = dup(STDERR_FILENO);
    if (tmp_ != nullptr && saved_ >= 0) dup2(fileno(tmp_), STDERR_FILENO);
  }
  // Restores stderr even when the scope is left without a call to Finish; after such a call this
  // does nothing more.
  ~StderrCapture() { Finish(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Restores stderr, writes the collected text to it and returns the message of the last
  // "rb482ctl: " line.
  std::string Finish() {
    // Taken when the capture never started and on a second call. Both members are reset, so
    // nothing is closed twice, and the message found earlier is returned again.
    if (tmp_ == nullptr || saved_ < 0) {
      if (tmp_ != nullptr) std::fclose(tmp_);
      if (saved_ >= 0) close(saved_);
      tmp_ = nullptr;
      saved_ = -1;
      return message_;
    }
    // Pushes what is still buffered into the temporary file before descriptor 2 points to the real
    // stderr again.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::rewind(tmp_);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, tmp_)) > 0) text.append(buf, n);
    std::fclose(tmp_);
    tmp_ = nullptr;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(pos, end - pos);
      // The prefix is 10 characters long, hence substr(10). Each later match overwrites the
      // former, so "rb482ctl: a" followed by "rb482ctl: b" yields "b".
      if (line.rfind("rb482ctl: ", 0) == 0) message_ = line.substr(10);
      pos = end + 1;
    }
    return message_;
  }

 private:
  FILE* tmp_ = nullptr;
  int saved_ = -1;
  std::string message_;
};

int RunParsedVerb(std::span<const Verb> verbs, Parsed& p);

}  // namespace

void PrintFailure(const std::string& verb, int status, const std::string& message) {
  JsonObject o;
  // The field is left out when no verb is known, as when the global options could not be parsed.
  if (!verb.empty()) o.Str("verb", verb);
  PrintJson(o.Bool("ok", false).Num("exit", status).Str("message", message));
}

namespace {

// With --json every failure ends in one object on stdout: {"ok":false,"exit":N,...}.
int RunParsed(std::span<const Verb> verbs, Parsed& p) {
  if (!p.opt.json) return RunParsedVerb(verbs, p);
  // The name for the failure object is worked out before the verb runs, since FindVerb rewrites
  // the words. An unknown verb is reported by its first word as typed.
  const std::string first = p.words.empty() ? "" : p.words[0];
  std::string verb = first;
  if (p.words.size() > 1) {
    for (const Verb& v : verbs) {
      if (first + " " + p.words[1] == v.name) verb = v.name;
    }
  }
  StderrCapture capture;
  const int rc = RunParsedVerb(verbs, p);
  // stderr has to be restored and the message collected before the failure object can be printed.
  const std::string message = capture.Finish();
  // For the comparing verbs, as for diff(1), exit status 1 is an answer ("they differ") that
  // their own object carries; only 2 is trouble.
  const bool compared = Listed(kComparingVerbs, verb) && rc == kExitFailed;
  if (rc != kExitOk && !compared) PrintFailure(verb, rc, message);
  return rc;
}

int RunParsedVerb(std::span<const Verb> verbs, Parsed& p) {
  const Verb* v = FindVerb(verbs, p.words);
  if (v == nullptr) return UsageError("unknown verb: " + p.words[0] + " (try --help)");
  std::vector<std::string> args(p.words.begin() + 1, p.words.end());
  // The verb's help comes before the checks for a processor, so "status --help" works with nothing
  // connected. A --help after "--" is an ordinary argument.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::printf("usage: rb482ctl %s\n%s\n", v->usage, v->help);
      return kExitOk;
    }
  }
  const std::string name = v->name;
  if (!Listed(kLinkFreeVerbs, name) && !p.opt.HasProcessor()) {
    return UsageError(name + " talks to a processor: use --host ADDR[:PORT] or --usb");
  }
  // ParseGlobal lets port 0 through for sim; together with a host to connect to it is refused
  // here.
  if (!p.opt.host.empty() && p.opt.port == 0) return UsageError("bad port: 0");
  // Verbs outside kJsonVerbs print plain lines, which are wrapped into one object when --json is
  // given.
  if (p.opt.json && !Listed(kJsonVerbs, name)) return RunWrapped(*v, p.opt, args);
  return v->run(p.opt, args);
}

// --timeout: when the command is not done in time, says so and ends the program with exit
// status 1, whatever it waits for (a processor that never answers, a name service, a read).
class Watchdog {
 public:
  Watchdog(double seconds, bool json) : json_(json) {
    // With no limit no thread is started, and the destructor sees that from thread_ not being
    // joinable.
    if (seconds <= 0) return;
    // Duplicates are taken now, before StderrCapture or RunWrapped redirect the descriptors, so
    // the timeout message reaches the real streams and not a temporary file.
    out_ = dup(STDOUT_FILENO);
    err_ = dup(STDERR_FILENO);
    thread_ = std::thread([this, seconds] {
      std::unique_lock lk(mu_);
      const auto limit = std::chrono::duration<double>(seconds);
      // The predicate is tested before waiting and after each wakeup, so a command that ends
      // before this thread starts waiting is noticed, and a spurious wakeup does not count as a
      // timeout.
      if (cv_.wait_for(lk, limit, [this] { return done_; })) return;
      const std::string text =
          "the command did not finish within " + JsonNumber(seconds) + " s (--timeout)";
      // dprintf writes to the descriptor directly, so nothing depends on the stdio buffers, which
      // the exit below does not flush.
      dprintf(err_, "rb482ctl: %s\n", text.c_str());
      if (json_) {
        const std::string o =
            JsonObject().Bool("ok", false).Num("exit", kExitFailed).Str("message", text).Text();
        dprintf(out_, "%s\n", o.c_str());
      }
      // Ends the process at once, without destructors or exit handlers, because the main thread
      // may be blocked in a call that never returns.
      std::_Exit(kExitFailed);
    });
  }
  ~Watchdog() {
    if (!thread_.joinable()) return;
    {
      // done_ changes under the mutex; otherwise the change could fall between the thread's test
      // and its wait, and the wakeup would be lost.
      std::lock_guard lk(mu_);
      done_ = true;
    }
    cv_.notify_all();
    // The thread uses out_ and err_, so it has to be finished before they are closed.
    thread_.join();
    close(out_);
    close(err_);
  }

 private:
  bool json_;
  int out_ = -1, err_ = -1;  // the program's own streams, whatever a verb redirects
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

int RunCommandLine(std::span<const Verb> verbs, int argc, char** argv) {
  // Checked ahead of ParseGlobal, which would take options among the words being completed as its
  // own.
  if (argc >= 2 && std::strcmp(argv[1], "--complete") == 0)
    return RunComplete(std::vector<std::string>(argv + 2, argv + argc));
  Parsed p;
  std::string error;
  if (!ParseGlobal(std::vector<std::string>(argv + 1, argv + argc), p, error)) {
    const int rc = UsageError(error);
    // Parsing stops at the first bad word, so a --json standing after it has not been seen; the
    // raw arguments are searched instead.
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--json") == 0) {
        PrintFailure("", rc, error);
        break;
      }
    }
    return rc;
  }
  // Kept in the options so that RunBatchLine can find the verb table from the batch's options
  // alone.
  p.opt.verbs = verbs;
  if (p.version) {
    if (p.opt.json) {
      PrintJson(JsonObject()
                    .Str("program", "rb482ctl")
                    .Str("version", kProgramVersion)
                    .Num("command_set", kAcceptedCommandSet));
    } else {
      std::printf("%s\n", VersionText("rb482ctl").c_str());
    }
    return kExitOk;
  }
  if (p.help) {
    PrintHelp(verbs);
    return kExitOk;
  }
  // A call without a verb prints the same help as --help but counts as a usage error.
  if (p.words.empty()) {
    PrintHelp(verbs);
    return kExitUsage;
  }
  // --device names a USB processor: it implies --usb.
  if (!p.opt.device.empty() && !p.opt.dry_run && p.opt.host.empty()) p.opt.usb = true;
  // push --dry-run reads the processor it names and only leaves out the sending.
  const bool reading_dry_run = p.words[0] == "push" && p.opt.dry_run;
  // Counts the ways of reaching a processor that were chosen; at most one may be. "--dry-run --usb
  // status" counts 2 and is refused, while "push --dry-run --usb" counts 1, because there the dry
  // run still needs a processor to read.
  if (int(p.opt.dry_run && !reading_dry_run) + int(p.opt.usb) + int(!p.opt.host.empty()) > 1) {
    const std::string why = !p.opt.device.empty() ? "--device goes with --usb only"
                                                  : "choose one of --dry-run, --host and --usb";
    const int rc = UsageError(why);
    // RunParsed is not reached on this path, so the failure object is printed here.
    if (p.opt.json) PrintFailure(p.words[0], rc, why);
    return rc;
  }
  // The simulated processor runs until interrupted: no limit applies to it.
  Watchdog watchdog(p.words[0] == "sim" ? 0 : p.opt.timeout_s, p.opt.json);
  return RunParsed(verbs, p);
}

// Runs through the same ParseGlobal and RunParsed as a whole command line, but starts no Watchdog
// of its own.
int RunBatchLine(const Options& batch, const std::vector<std::string>& words) {
  Parsed p;
  std::string error;
  if (!ParseGlobal(words, p, error)) return UsageError(error);
  if (p.link_option) return UsageError("a batch line cannot name a processor: give it to batch");
  if (p.help || p.version) return UsageError("--help and --version do not go in a batch");
  if (p.words.empty()) return UsageError("no verb");
  const bool json = p.opt.json || batch.json;
  // The batch's options replace the whole set parsed from the line; only --json is merged, and it
  // applies when either the batch or the line asks for it.
  p.opt = batch;
  p.opt.json = json;
  return RunParsed(batch.verbs, p);
}

bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::string w;
  // Tells an empty quoted word from no word at all: the line eq "" gives two words, the second one
  // empty, while trailing blanks add none.
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (in_word) words.push_back(w);
      w.clear();
      in_word = false;
    } else if (c == '\'' || c == '"') {
      // A quote opens or continues a word without ending it, so a"b c"d becomes the single word ab
      // cd.
      in_word = true;
      size_t j = i + 1;
      for (; j < line.size() && line[j] != c; ++j) {
        // Within double quotes a backslash is skipped and the next character taken as it is, so \"
        // gives a quote and \n the letter n. In single quotes a backslash is ordinary.
        if (c == '"' && line[j] == '\\' && j + 1 < line.size()) ++j;
        w += line[j];
      }
      if (j >= line.size()) return false;
      // Leaves i on the closing quote, which the loop's own increment then steps over.
      i = j;
    } else {
      in_word = true;
      w += c;
    }
  }
  if (in_word) words.push_back(w);
  return true;
}

}  // namespace rb482::cli
