// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/room.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/catalogue/param_catalogue.h"
#include "core/link/commands.h"
#include "core/link/hid_backend.h"
#include "core/link/net_transport.h"
#include "core/link/senders.h"
#include "core/link/stop_signal.h"
#include "core/link/sync.h"
#include "core/link/usb_transport.h"
#include "core/model/input_sources.h"
#include "core/model/param_table.h"
#include "core/model/status_record.h"
#include "core/model/texts.h"
#include "core/modes/machine_modes.h"
#include "core/modes/mode_files.h"
#include "core/plugs/key_files.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/plug_procedures.h"
#include "core/plugs/zwave.h"
#include "core/settings/volume_limits.h"
#include "core/sync/push.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace rb482::service {

using nlohmann::json;

// Keeps one processor connected and its state published. A link thread opens the connection, reads
// everything, polls the status until the link drops, then starts again. Callers' operations run on
// their own threads: they are checked, sent, waited for and published, and are accepted only while
// the link thread has set `ready`. Both sides meet in the device model, guarded by its mutex, and
// in the last published state, against which new state is compared so that subscribers get
// differences only. After a mode load the caller waits for the link thread's full read.
const char* LinkPhaseName(LinkPhase p) {
  switch (p) {
    case LinkPhase::kConnecting:
      return "connecting";
    case LinkPhase::kConnected:
      return "connected";
    case LinkPhase::kReconnecting:
      return "reconnecting";
    case LinkPhase::kLost:
      return "lost";
  }
  return "lost";
}

namespace {

// Bounds how long a mode load waits for the link thread's full read, 30 seconds; the load's own
// answers are waited for separately, before it.
constexpr std::chrono::milliseconds kReadBackLimit{30000};

RoomResult Fail(RoomStatus s, std::string message) { return {s, nullptr, std::move(message)}; }

// What changed between two states of the snapshot's shape: top-level keys that differ,
// and inside "values" only the names that differ.
json StateDifference(const json& before, const json& after) {
  json d = json::object();
  for (auto it = after.begin(); it != after.end(); ++it) {
    if (it.key() == "values" && before.contains("values")) {
      json v = json::object();
      const json& old = before["values"];
      for (auto jt = it->begin(); jt != it->end(); ++jt) {
        if (!old.contains(jt.key()) || old[jt.key()] != *jt) v[jt.key()] = *jt;
      }
      if (!v.empty()) d["values"] = v;
    } else if (!before.contains(it.key()) || before[it.key()] != *it) {
      d[it.key()] = *it;
    }
  }
  return d;
}

// The processor's messages as the room needs them: error answers are counted (a refused
// write), the link's loss wakes the link thread.
class RoomView : public ViewSink {
 public:
  explicit RoomView(std::function<void()> wake) : wake_(std::move(wake)) {}
  void Post(int msg, intptr_t, intptr_t) override {
    // The flag is set before waking, so that the link thread finds it when it works out the error
    // text and how to disconnect. Other messages are ignored.
    if (msg == kMsgNetSilence || msg == kMsgPeerBusy) {
      if (msg == kMsgPeerBusy) peer_busy = true;
      wake_();
    }
  }
  void Send(int msg, intptr_t w, intptr_t l) override { Post(msg, w, l); }
  BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon) override {
    if (caption == "Error") {
      // The text is stored before the count rises: whoever sees a new count can already fetch the
      // text that belongs to it through LastError.
      std::lock_guard lk(mu_);
      last_error_ = text;
      ++errors;
    }
    // Nobody is there to be asked: a service never agrees to questions on its own.
    return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
  }
  void ShowInfo(const std::string&, int) override {}
  std::string LastError() const {
    std::lock_guard lk(mu_);
    return last_error_;
  }
  std::atomic<int> errors{0};
  std::atomic<bool> peer_busy{false};

 private:
  std::function<void()> wake_;
  mutable std::mutex mu_;
  std::string last_error_;
};

// What a named value is.
struct Named {
  enum Kind { kLevel, kMute, kPitch, kGate, kSource, kNone } kind = kNone;
  int level = -1;
};

Named FindName(const std::string& name) {
  // Gives the part after the prefix, or an empty string both when the prefix does not match and
  // when nothing follows it. "volume/" alone therefore names nothing.
  auto tail = [&](const char* prefix) -> std::string {
    const std::string p = prefix;
    return name.compare(0, p.size(), p) == 0 ? name.substr(p.size()) : std::string();
  };
  if (const std::string k = tail("volume/"); !k.empty() && FindLevel(k) >= 0)
    return {Named::kLevel, FindLevel(k)};
  if (const std::string k = tail("mute/"); !k.empty() && FindLevel(k) >= 0)
    return {Named::kMute, FindLevel(k)};
  if (name == "pitch") return {Named::kPitch};
  if (name == "gate") return {Named::kGate};
  if (name == "source") return {Named::kSource};
  return {};
}

bool WholeNumber(const json& v, long lo, long hi, long& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The round trip through long rejects fractions: 3.0 passes as 3, 3.5 fails. Both ends of the
  // range are allowed, and `out` is written only on success.
  if (d != double(long(d)) || d < lo || d > hi) return false;
  out = long(d);
  return true;
}

}  // namespace

struct Room::Impl {
  explicit Impl(RoomOptions o)
      : opt(std::move(o)), view([this] { Wake(); }), read_timing{}, plug_timing{} {
    dev.view = &view;
    dev.language = kEnglish;
    // The hook only leaves a request and wakes the link thread, which does the reading in
    // PollWhileConnected. Reading right here would hold up whoever called the hook.
    dev.hooks.start_read_back = [this] {
      read_back_wanted = true;
      Wake();
    };
    InstallZWaveHook(dev);
    // Starting from an empty object makes the first publication carry the complete state.
    published = json::object();
  }
  ~Impl() {
    // The link thread must be gone before the hooks are removed, because it uses the device until
    // it is joined.
    StopAll();
    UninstallZWaveHook(dev);
    dev.hooks.start_read_back = nullptr;
  }

  void Log(const std::string& line) const {
    if (opt.log) opt.log(line);
  }

  void Wake() {
    {
      // The flag is set under the mutex WaitFor holds while it tests it, so a wake that comes just
      // before the wait is not lost: the next WaitFor returns at once.
      std::lock_guard lk(wake_mu);
      woken = true;
    }
    wake_cv.notify_all();
  }
  // Waits up to d, or until woken or stopped.
  void WaitFor(std::chrono::milliseconds d) {
    std::unique_lock lk(wake_mu);
    wake_cv.wait_for(lk, d, [&] { return woken || stopping.load(); });
    // Consumes the wake. Several wakes before one wait count as one, so a woken thread has to look
    // at the state itself to learn what happened.
    woken = false;
  }

  // --- link ---------------------------------------------------------------------------

  bool Open(std::string& error) {
    dev.link.synchronised = true;
    dev.link.status_polling = false;
    // Forgets the busy answer of the previous attempt; otherwise a later failure would be reported
    // as another host's connection.
    view.peer_busy = false;
    if (opt.target == RoomOptions::Target::kUsb) {
      if (!hid) hid = std::make_unique<UdevHidBackend>();
      usb = std::make_unique<UsbTransport>(dev, *hid);
      dev.link.network_mode = false;
      if (usb->ConnectUsb(&view)) return true;
      // Separates a device that is present but may not be opened from one that is not there, since
      // only the first is cured by the udev rule.
      if (const auto problem = usb->AccessProblem())
        error = "the processor is at " + problem->path + " but cannot be opened (" +
                std::strerror(problem->error) + "): install the udev rule";
      else
        error = "no processor found on USB";
      usb.reset();
      return false;
    }
    std::string host = opt.host;
    int port = opt.port;
    if (opt.target == RoomOptions::Target::kSimulate) {
      // The simulator is made once and kept over reconnects, so it keeps its state as a real
      // processor would. If its server cannot start, both objects are dropped and the next attempt
      // builds them anew.
      if (!sim) {
        sim = std::make_unique<sim::ProcessorSim>();
        server = std::make_unique<sim::SimTcpServer>(*sim);
        if (!server->Start(0, error)) {
          server.reset();
          sim.reset();
          return false;
        }
        Log(Format("simulated processor on 127.0.0.1:%u", unsigned(server->Port())));
      }
      host = "127.0.0.1";
      // The server was started with port 0, so the port to connect to has to be asked from it.
      port = server->Port();
    }
    net = std::make_unique<NetTransport>(dev);
    dev.link.network_mode = true;
    // The transport is set in the link before connecting and must be cleared again on failure,
    // before `net` is destroyed, or the link would keep a dangling pointer.
    dev.link.transport = net.get();
    const NetConnectResult r = net->NetConnect(host, uint16_t(port));
    if (r.Connected()) return true;
    dev.link.transport = nullptr;
    net.reset();
    error = Format(
        "cannot connect to %s:%d (%s)", host.c_str(), port,
        r.outcome == NetConnectOutcome::kLookupFailed ? "unknown host" : std::strerror(r.error));
    return false;
  }

  void Close() {
    // Cleared first, so that new operations are turned away before the transport is taken down.
    // Either transport may be absent: Close also runs after an Open that failed.
    ready = false;
    if (net) {
      net->NetDisconnect(!view.peer_busy);
      dev.link.transport = nullptr;
      net.reset();
    }
    if (usb) {
      usb->DisconnectUsb(true);
      usb.reset();
    }
    dev.link.network_mode = false;
  }

  bool FullRead() {
    // Status queries are held back while the full read runs and are switched on afterwards even
    // when it failed. Passing `stop` lets StopAll cut the read short.
    dev.link.status_polling = false;
    const bool ok = ReadAll(dev, read_timing, &stop);
    {
      std::lock_guard lk(dev.model_mutex);
      // Clears the status record, so that what is shown next comes from a status answer after this
      // read and not from before it.
      dev.status.fill(0);
    }
    dev.link.status_polling = true;
    return ok;
  }

  void ReadPlugs() {
    if (!opt.read_plugs) return;
    // Plugs are optional: a failure is logged and the connection goes on, with Scene and Plug
    // answering by themselves when there is no plug data.
    if (!SynchronizeReadZWAVEThreadProc(dev, plug_timing, stop))
      Log("the plug controller did not answer: no plugs");
  }

  void Run() {
    auto pause = opt.first_retry;
    int failed = 0;
    bool ever = false;
    while (!stopping) {
      // The first attempt of all is "connecting". After that it is "reconnecting" until the
      // failures in a row reach attempts_before_lost, then "lost". Attempts go on in every phase
      // until the room is stopped.
      SetPhase(!ever && failed == 0                 ? LinkPhase::kConnecting
               : failed >= opt.attempts_before_lost ? LinkPhase::kLost
                                                    : LinkPhase::kReconnecting);
      std::string error;
      bool up = Open(error);
      // An open transport is not enough: the connection counts only when the full read completed.
      // The reasons are tried from the most specific to the general one, and the command set is
      // blamed only if its version was really read.
      if (up && !FullRead()) {
        std::lock_guard lk(dev.model_mutex);
        error = view.peer_busy ? "the processor is connected to another host"
                : dev.identity.CommandSetVersion() != kAcceptedCommandSet &&
                        dev.read.Has(ReadItem::kCmdVersion)
                    ? Format("the processor speaks command set %d, not %d",
                             int(dev.identity.CommandSetVersion()), kAcceptedCommandSet)
                    : "the full read did not complete: " + dev.read.Describe();
        up = false;
      }
      if (!up) {
        Close();
        ++failed;
        Log("connection attempt failed: " + error +
            Format("; next in %lld ms", (long long)pause.count()));
        // Reported before the pause, so that subscribers need not wait for the next attempt to
        // hear of it.
        if (failed >= opt.attempts_before_lost) SetPhase(LinkPhase::kLost);
        WaitFor(pause);
        // The pause doubles up to max_retry: from 1 s with a limit of 5 s the waits are 1, 2, 4,
        // 5, 5 s. A success sets it back to first_retry, and a wake can end any wait early.
        pause = std::min(pause * 2, opt.max_retry);
        continue;
      }
      failed = 0;
      pause = opt.first_retry;
      ever = true;
      ever_read = true;
      ReadPlugs();
      // Set after the plugs were read and before the connected phase is published, so that a
      // subscriber told of the connection finds the room accepting writes.
      ready = true;
      {
        std::lock_guard lk(dev.model_mutex);
        Log("connected to " + dev.identity.ModelName() + ", mode " + ModeName(dev.current_mode));
      }
      SetPhase(LinkPhase::kConnected);
      PollWhileConnected();
      ready = false;
      if (!stopping) Log("the processor went away; reconnecting");
      Close();
      ++read_back_seq;  // a load waiting for its read-back stops waiting
      read_back_cv.notify_all();
    }
  }

  void PollWhileConnected() {
    while (!stopping && dev.link.connected) {
      // The exchange takes the request and clears it in one step; a request that arrives during
      // the read below stays set and causes another round.
      if (read_back_wanted.exchange(false)) {
        // The model is rewritten by the full read, so operations are refused until it is complete
        // again.
        ready = false;
        stop.Sleep(read_timing.before);
        const bool ok = FullRead();
        ready = ok;
        Log(ok ? "full read after a mode change" : "the full read after a mode change failed");
        {
          std::lock_guard lk(read_back_mu);
          // Counted up only after `ready` and together with read_back_ok, under the mutex: the
          // caller waiting in Mode then sees the outcome of this read.
          ++read_back_seq;
          read_back_ok = ok;
        }
        read_back_cv.notify_all();
        Publish();
        // Leaving the loop makes Run close the link and connect afresh, rather than go on with a
        // model that was only partly read.
        if (!ok) return;
        continue;
      }
      if (usb) usb->PollDeviceChanges(0);
      if (dev.link.status_polling && dev.link.connected) {
        SendCommand(dev, {+Cmd::kQueryStatus, -1});
        // The status record's answer comes back on the receive thread; publish on the next
        // round so the new record is in.
      }
      Publish();
      WaitFor(opt.status_poll);
    }
  }

  void SetPhase(LinkPhase p) {
    // The exchange yields the old phase, so setting the same phase again neither logs nor
    // publishes. The caller must not hold the model mutex, which Publish takes.
    const LinkPhase old = phase.exchange(p);
    if (old != p) {
      Log(std::string("link ") + LinkPhaseName(p));
      Publish();
    }
  }

  // --- state ----------------------------------------------------------------------------

  // Every value of the parameter catalogue, in its order (ReadParam takes the model lock
  // itself).
  std::vector<double> CatalogueValues() const {
    // Because each ReadParam locks for itself, the caller must not hold the model mutex, and the
    // values are not one atomic picture: a write may fall between two of them.
    std::vector<double> v;
    v.reserve(ParamCatalogue().size());
    for (const ParamEntry& e : ParamCatalogue()) v.push_back(ReadParam(dev, e));
    return v;
  }

  // The state with the catalogue's values by their English names.
  json State() const {
    json s = StateWithoutCatalogue();
    json params = json::object();
    const std::vector<double> v = CatalogueValues();
    for (size_t i = 0; i < v.size(); ++i) params[ParamCatalogue()[i].en] = v[i];
    s["params"] = std::move(params);
    return s;
  }

  json StateWithoutCatalogue() const {
    json s = json::object();
    s["link"] = LinkPhaseName(phase);
    // Until the first full read the values are the program's defaults, not the processor's.
    s["values_known"] = ever_read.load();
    std::lock_guard lk(dev.model_mutex);
    // Identity fields are given only once the command set version was read; before that they are
    // empty or 0.
    const bool have = dev.read.Has(ReadItem::kCmdVersion);
    s["model"] = have ? dev.identity.ModelName() : "";
    s["command_set"] = have ? int(dev.identity.CommandSetVersion()) : 0;
    s["mcu"] = have ? dev.identity.McuVersion() : "";
    s["dsp"] = have ? dev.identity.DspVersion() : "";
    s["mode"] = ModeName(dev.current_mode);
    s["input"] = InputFormatName(dev.status);
    json meters = json::array();
    for (uint8_t m : StatusMeters(dev.status)) meters.push_back(int(m));
    s["meters"] = meters;
    json v = json::object();
    for (int i = 0; i < kLevelCount; ++i) {
      const LevelControl& l = Level(i);
      v[std::string("volume/") + l.key] = int(DecodedInt(dev.param, l.module, l.param));
      v[std::string("mute/") + l.key] = LevelMuted(dev.param, i);
    }
    v["pitch"] = dev.param.decoded.music_pitch;
    v["gate"] = int(DecodedInt(dev.param, kGateModule, kGateParam));
    v["source"] = InputSourceName(int(DecodedInt(dev.param, kSourceModule, kSourceParam)));
    s["values"] = v;
    json maxima = json::object();
    // Uses the same names as "values", so that a reader can look up the limit of a value by its
    // own name. Only these two levels have one here.
    maxima["volume/mic"] = LevelMaximum(kLevelMic, dev.settings.received);
    maxima["volume/music"] = LevelMaximum(kLevelMusic, dev.settings.received);
    s["maxima"] = maxima;
    json sources = json::array();
    for (int i = 0; i < kInputSourceCount; ++i) {
      if (InputSourceOffered(dev.identity.ModelName(), dev.identity.extra, i))
        sources.push_back(InputSourceName(i));
    }
    s["sources"] = sources;
    json plugs = json::array();
    json scenes = json::array();
    // Without valid plug data the list is empty. The scenes below are listed regardless, since
    // their names come from the program.
    if (dev.plug.data_valid) {
      for (int n : PresentPlugsLocked()) {
        plugs.push_back({{"node", n},
                         {"name", NodeNameLocked(n)},
                         {"type", TypeName(kEnglish, NodeTypeLocked(n))},
                         {"value", int(dev.plug.nodes[size_t(n)].value)}});
      }
    }
    for (int i = 0; i < kSceneCount; ++i)
      scenes.push_back({{"scene", i + 1}, {"name", SceneName(kEnglish, i)}});
    s["plugs"] = plugs;
    s["scenes"] = scenes;
    return s;
  }

  // The plug helpers take the model lock themselves; these read under the lock held.
  std::vector<int> PresentPlugsLocked() const {
    std::vector<int> v;
    for (int n = kFirstPlug; n <= kLastNode; ++n)
      if (dev.plug.nodes[size_t(n)].id == n) v.push_back(n);
    return v;
  }
  std::string NodeNameLocked(int n) const {
    return Utf16ToUtf8(
        DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize>(
                             dev.plugs.data() + NodeRecordOffset(n), kPlugRecordSize))
            .name);
  }
  uint32_t NodeTypeLocked(int n) const {
    return DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize>(
                                dev.plugs.data() + NodeRecordOffset(n), kPlugRecordSize))
        .type;
  }

  // Publishes what changed since the last publication to every subscriber.
  // The catalogue is compared as numbers: building and comparing its JSON on every write
  // would cost more than the write.
  void Publish() {
    // Held from the comparison to the last callback, so that changes go out whole and in the order
    // of their versions whichever thread publishes.
    std::lock_guard pl(publish_mu);
    json now = StateWithoutCatalogue();
    json change = StateDifference(published, now);
    std::vector<double> values = CatalogueValues();
    json params = json::object();
    for (size_t i = 0; i < values.size(); ++i) {
      // On the first publication there are no old values, so every parameter is sent. Two NaNs
      // count as equal here, because NaN never equals itself and would otherwise be published in
      // each round.
      if (i < published_catalogue.size() &&
          (published_catalogue[i] == values[i] ||
           (std::isnan(published_catalogue[i]) && std::isnan(values[i]))))
        continue;
      params[ParamCatalogue()[i].en] = values[i];
    }
    if (!params.empty()) change["params"] = std::move(params);
    if (change.empty()) return;
    // The new state replaces the old one only when something differed, and before the callbacks
    // run. The version rises by one for each change sent.
    published = std::move(now);
    published_catalogue = std::move(values);
    change["version"] = ++version;
    // Under the lock, so that no callback runs after its Unsubscribe returned.
    std::lock_guard lk(sub_mu);
    // Callbacks run on the publishing thread under publish_mu and sub_mu. One that calls Snapshot,
    // Subscribe, Unsubscribe or a write of the same room would block on a mutex its own thread
    // holds.
    for (auto& [id, f] : subscribers) f(change);
  }

  // --- writes ---------------------------------------------------------------------------

  // Waits for the answers to what was sent since `mark`; the result for the caller.
  RoomStatus Answered(const AnswerMark& mark, int errors_before) {
    if (!AwaitAnswers(dev, mark))
      return dev.link.connected ? RoomStatus::kNoAnswer : RoomStatus::kNoProcessor;
    if (view.errors.load() != errors_before) return RoomStatus::kRefused;
    return RoomStatus::kOk;
  }

  RoomResult WriteNamed(const std::string& name, const json& value) {
    // The short names go first; anything else is tried as a catalogue name, which has its own
    // checks in WriteCatalogue.
    const Named n = FindName(name);
    if (n.kind == Named::kNone) {
      if (const ParamEntry* e = FindParamByName(name)) return WriteCatalogue(*e, value);
      return Fail(RoomStatus::kNotFound, "no value named " + name);
    }
    // The value is checked before anything else, so that a bad one never reaches the wire.
    long whole = 0;
    bool mute = false;
    int source = -1;
    switch (n.kind) {
      case Named::kLevel:
        if (!WholeNumber(value, kLevelMin, kLevelMax, whole))
          return Fail(RoomStatus::kBadValue, Format("%s must be a whole number from %d to %d",
                                                    name.c_str(), kLevelMin, kLevelMax));
        break;
      case Named::kMute:
        if (!value.is_boolean())
          return Fail(RoomStatus::kBadValue, name + " must be true or false");
        mute = value.get<bool>();
        break;
      case Named::kPitch:
        if (!WholeNumber(value, kPitchMin, kPitchMax, whole))
          return Fail(RoomStatus::kBadValue,
                      Format("pitch must be a whole number from %d to %d", kPitchMin, kPitchMax));
        break;
      case Named::kGate:
        if (!WholeNumber(value, kGateMin, kGateMax, whole))
          return Fail(RoomStatus::kBadValue,
                      Format("gate must be a whole number from %d to %d", kGateMin, kGateMax));
        break;
      case Named::kSource:
        if (value.is_string()) source = FindInputSource(value.get<std::string>());
        // Covers both a value that is not a string and a name that is not known, as `source` stays
        // at -1 in the first case.
        if (source < 0)
          return Fail(RoomStatus::kBadValue, "source must be an input name such as HDMI1");
        break;
      case Named::kNone:
        break;
    }
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    std::string lowered;
    {
      std::lock_guard lk(dev.model_mutex);
      // Whether an input is offered depends on the connected model, so this check has to come
      // after the one for `ready`.
      if (n.kind == Named::kSource &&
          !InputSourceOffered(dev.identity.ModelName(), dev.identity.extra, source)) {
        return Fail(RoomStatus::kBadValue,
                    Format("the %s has no input %s", dev.identity.ModelName().c_str(),
                           InputSourceName(source)));
      }
      if (n.kind == Named::kLevel) {
        // A level above the limit in the settings record is not an error: the lowered value is
        // sent and the result is kOk, with the limit text as its message.
        const LimitedLevel l = LimitLevel(n.level, int(whole), dev.settings.received);
        whole = l.value;
        if (l.lowered) lowered = LevelLimitText(kEnglish, n.level);
      }
    }
    std::lock_guard wl(write_mu);  // one mark at a time: answers are counted per link
    dev.error_shown = false;
    // Taken before the mark and before anything is sent, so that an error answer to this write
    // cannot slip in uncounted.
    const int errors = view.errors.load();
    const AnswerMark mark = MarkAnswers(dev);
    bool sent = true;
    switch (n.kind) {
      case Named::kLevel:
        sent = SetDspParameter(dev, Level(n.level).module, Level(n.level).param, double(whole));
        break;
      case Named::kMute:
        sent =
            SetDspParameter(dev, Level(n.level).module, Level(n.level).mute_param, MuteValue(mute));
        break;
      case Named::kGate:
        sent = SetDspParameter(dev, kGateModule, kGateParam, double(whole));
        break;
      case Named::kSource:
        sent = SetDspParameter(dev, kSourceModule, kSourceParam, double(source));
        break;
      case Named::kPitch: {
        {
          std::lock_guard lk(dev.model_mutex);
          // The state reports pitch from this decoded field, while the processor gets the encoded
          // word, so both have to be set. The model mutex is released before the word goes to
          // StoreDspWords.
          dev.param.decoded.music_pitch = int(whole);
        }
        const uint32_t word[1] = {PitchWord(int(whole))};
        StoreDspWords(dev, kPitchModule, kPitchParam, word);
        break;
      }
      case Named::kNone:
        break;
    }
    if (!sent) return Fail(RoomStatus::kBadValue, "nothing was sent");
    const RoomStatus st = Answered(mark, errors);
    // Published before the outcome is examined, so subscribers hear what the model holds after a
    // failed write too.
    Publish();
    if (st == RoomStatus::kRefused) return Fail(st, "the processor refused: " + view.LastError());
    if (st != RoomStatus::kOk) return Fail(st, "no answer from the processor");
    RoomResult r;
    {
      std::lock_guard pl(publish_mu);
      // The value returned is the one just published, not the one asked for, so a lowered level
      // comes back as lowered.
      r.value = published["values"][name];
    }
    r.message = lowered;
    return r;
  }

  // A write by the catalogue's name, with its range, step and maximum volumes.
  RoomResult WriteCatalogue(const ParamEntry& e, const json& value) {
    std::optional<double> v;
    if (value.is_number()) {
      v = value.get<double>();
    } else if (value.is_boolean() && e.kind == ParamKind::kSwitch) {
      // A boolean is taken for switches only, as 1 or 0. Strings go to the entry's own parser, and
      // whatever gives no number is refused below.
      v = value.get<bool>() ? 1 : 0;
    } else if (value.is_string()) {
      v = ParseParamValue(e, value.get<std::string>());
    }
    if (!v) return Fail(RoomStatus::kBadValue, e.en + ": not a value it takes");
    std::array<uint8_t, kSettingsSize> received;
    {
      std::lock_guard lk(dev.model_mutex);
      // Copied so that the check can run without the model mutex.
      received = dev.settings.received;
    }
    const WriteCheck c = CheckParamWrite(e, *v, received);
    if (!c.ok) return Fail(RoomStatus::kBadValue, c.reason);
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    std::lock_guard wl(write_mu);
    dev.error_shown = false;
    const int errors = view.errors.load();
    const AnswerMark mark = MarkAnswers(dev);
    if (!WriteParam(dev, e, c.value)) return Fail(RoomStatus::kNoProcessor, "nothing was sent");
    const RoomStatus st = Answered(mark, errors);
    Publish();
    if (st == RoomStatus::kRefused) return Fail(st, "the processor refused: " + view.LastError());
    if (st != RoomStatus::kOk) return Fail(st, "no answer from the processor");
    return {RoomStatus::kOk, ReadParam(dev, e), c.lowered ? c.reason : ""};
  }

  RoomResult Mode(int mode, bool load) {
    if (mode < 1 || mode > kModeCount) return Fail(RoomStatus::kNotFound, "modes are M1 to M4");
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    // op_mu comes before write_mu, here and in PushFile. The reverse order in one place could
    // leave two operations waiting for each other.
    std::lock_guard ol(op_mu);
    std::lock_guard wl(write_mu);
    const int errors = view.errors.load();
    const AnswerMark mark = MarkAnswers(dev);
    uint64_t seq;
    {
      std::lock_guard lk(read_back_mu);
      // Noted before the load is sent: if the link thread finished its read before the wait
      // begins, the number already differs and the wait ends at once.
      seq = read_back_seq;
    }
    if (!load) {
      // The service has no one to ask: saving stores what the processor holds now.
      SaveMachineMode(dev, mode - 1,
                      ModeDelays{std::chrono::milliseconds(50), std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(20)});
      const RoomStatus st = Answered(mark, errors);
      if (st != RoomStatus::kOk) return Fail(st, "the processor did not store the mode");
      return {RoomStatus::kOk, ModeName(mode - 1), ""};
    }
    dev.link.settings_changed = false;  // the load replaces what was changed: no question
    LoadMachineMode(dev, mode - 1);
    const RoomStatus st = Answered(mark, errors);
    if (st != RoomStatus::kOk) {
      // After a failed load no full read can be counted on to switch polling on again, so it is
      // done here.
      dev.link.status_polling = true;
      return Fail(st, "the processor did not load the mode");
    }
    std::unique_lock lk(read_back_mu);
    // Both operation mutexes stay held during this wait, so the link thread must never take either
    // of them.
    if (!read_back_cv.wait_for(lk, kReadBackLimit, [&] { return read_back_seq != seq; }))
      return Fail(RoomStatus::kNoAnswer, "the full read after the load did not finish");
    // A lost link also ends the wait without setting read_back_ok, which may then still be true
    // from an earlier read; `ready` catches that case.
    if (!read_back_ok || !ready) return Fail(RoomStatus::kNoAnswer, "the full read failed");
    return {RoomStatus::kOk, ModeName(dev.current_mode), ""};
  }

  RoomResult Scene(int scene) {
    if (scene < 1 || scene > kSceneCount)
      return Fail(RoomStatus::kNotFound, Format("scenes are 1 to %d", kSceneCount));
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    if (!dev.plug.data_valid) return Fail(RoomStatus::kNoProcessor, "no plug controller");
    std::lock_guard ol(op_mu);
    const SceneRunReport r = rb482::RunScene(dev, scene - 1, plug_timing, stop);
    Publish();
    if (r.stopped) return Fail(RoomStatus::kNoProcessor, "the processor went away");
    // kOk means that the scene ran to its end, not that each plug answered. Two absent plugs and
    // one refused give "skipped": 3, and the caller has to look at the counts.
    json v = {{"sent", r.sent},
              {"done", r.completed},
              {"timed_out", r.timed_out},
              {"skipped", r.skipped_absent + r.skipped_hdmi + r.refused}};
    return {RoomStatus::kOk, v, ""};
  }

  RoomResult Plug(int node, int value) {
    const bool emit = value >= kValueEmitBase && value < kValueLearnBase;
    // Refuses the gap between full on and the key codes, and the learn codes up to 254. By the
    // limits in the message 100 is refused, while 255 passes as on.
    if (value < 0 || value > 255 || (value > kValueFull && value < kValueEmitBase) ||
        (value >= kValueLearnBase && value < 255))
      return Fail(RoomStatus::kBadValue,
                  "value must be 0 (off), 1..98 (level), 99 or 255 (on) or 128+k (emit key k)");
    // Presence can be judged only with a connection and valid plug data. Without them a valid
    // number passes here and gets the more fitting kNoProcessor below.
    if (!ValidPlug(node) || (ready && dev.plug.data_valid && !NodePresent(dev, node)))
      return Fail(RoomStatus::kNotFound, Format("there is no plug %d", node));
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    if (!dev.plug.data_valid) return Fail(RoomStatus::kNoProcessor, "no plug controller");
    std::lock_guard ol(op_mu);
    // Both are reset before the value is sent, so that the end of an earlier step is not taken for
    // the answer to this one.
    dev.plug.step_done = false;
    dev.plug.send_status = -1;
    SetNodeValue(dev, node, uint8_t(value));
    const bool done = WaitForStep(dev, plug_timing, stop);
    Publish();
    if (!done || dev.plug.send_status == 1)
      return Fail(RoomStatus::kNoAnswer, Format("plug %d: set timeout", node));
    if (emit) {
      // For an emitted key a completed step is not yet success: the value the node holds
      // afterwards is translated into a report, and only one with close_now set counts.
      const KeyReport k = KeyReportFor(NodeValue(dev, node));
      if (k.text == nullptr || !k.close_now)
        return Fail(RoomStatus::kRefused, k.text != nullptr ? k.text : "no report");
    }
    return {RoomStatus::kOk, value, ""};
  }

  RoomResult GetModeFile(std::vector<uint8_t>& file) const {
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    // One lock over the whole build, so that the identity, block and image in the file belong
    // together.
    std::lock_guard lk(dev.model_mutex);
    const auto f = BuildModeFile(dev.identity, dev.param.block, dev.param.image);
    file.assign(f.begin(), f.end());
    return {};
  }

  // The file is checked, then the processor is made to hold its block: only the records
  // that differ are sent, and what was sent is read back and compared.
  RoomResult PushFile(const std::vector<uint8_t>& file) {
    if (!ready) return Fail(RoomStatus::kNoProcessor, "no processor connected");
    std::lock_guard ol(op_mu);
    std::lock_guard wl(write_mu);
    ParamModel wanted;
    {
      std::lock_guard lk(dev.model_mutex);
      // The file is applied to a copy. A refused file leaves the model untouched, and PushBlock
      // can compare the wanted block with what the device holds.
      wanted = dev.param;
      const ModeFileCheck check = ApplyModeFileBytes(wanted, dev.identity.ModelName(), file);
      if (check != ModeFileCheck::kApplied)
        return Fail(RoomStatus::kBadValue, ModeFileRefusalText(kEnglish, check));
    }
    // Keeps status queries out of the push; switched on again straight after it, before any
    // return.
    dev.link.status_polling = false;
    const PushResult r = PushBlock(dev, wanted.block);
    dev.link.status_polling = true;
    Publish();
    if (r.outcome == PushOutcome::kNoAnswer)
      return Fail(dev.link.connected ? RoomStatus::kNoAnswer : RoomStatus::kNoProcessor,
                  "the processor did not take the file");
    const auto namer = [](uint8_t module, uint8_t param, int lang) {
      const ParamEntry* e = FindParam(module, param);
      return e == nullptr ? std::string() : lang == kEnglish ? e->en : e->zh;
    };
    // What the processor holds that the file does not, in the editor's words.
    json differs = json::array();
    // Differences that stayed and those that cannot be sent are listed together. The result is
    // still kOk, so a caller has to check that "differs" is empty to know that the file was taken
    // over completely.
    for (const Difference& d : r.remaining)
      differs.push_back(DescribeDifference(d, kEnglish, namer));
    for (const Difference& d : r.unsendable)
      differs.push_back(DescribeDifference(d, kEnglish, namer));
    return {
        RoomStatus::kOk,
        {{"differs", differs}, {"changed", r.differences.size()}, {"records_sent", r.records_sent}},
        ""};
  }

  void StartAll() {
    // A second start while the thread exists does nothing.
    if (thread.joinable()) return;
    stopping = false;
    stop.Reset();
    thread = std::thread([this] { Run(); });
  }

  void StopAll() {
    // Set before the signals below, so that the thread, whichever wait it is roused from, finds it
    // and leaves. This must not run on the link thread, for instance in a callback, as that would
    // join itself.
    stopping = true;
    stop.Stop();
    dev.link.ack.Abort();
    Wake();
    if (thread.joinable()) thread.join();
    // Last, because the link thread may still be talking to the simulator while it closes its
    // connection.
    if (server) server->Stop();
  }

  RoomOptions opt;
  // Declared ahead of the transports, which are built on it: members are destroyed in reverse
  // order, so the device outlives them.
  Device dev;
  RoomView view;
  SyncTiming read_timing;
  PlugTiming plug_timing;
  std::unique_ptr<sim::ProcessorSim> sim;
  // Works on `sim` by reference and therefore has to be declared after it.
  std::unique_ptr<sim::SimTcpServer> server;
  std::unique_ptr<HidBackend> hid;
  std::unique_ptr<UsbTransport> usb;
  std::unique_ptr<NetTransport> net;

  std::thread thread;
  StopSignal stop;
  std::atomic<bool> stopping{false};
  // Written by the link thread alone; operations only read it. It can change right after the
  // check, so they still handle a missing answer.
  std::atomic<bool> ready{false};
  std::atomic<bool> ever_read{false};
  std::atomic<LinkPhase> phase{LinkPhase::kConnecting};
  std::atomic<bool> read_back_wanted{false};
  std::mutex wake_mu;
  std::condition_variable wake_cv;
  bool woken = false;

  std::mutex read_back_mu;
  std::condition_variable read_back_cv;
  uint64_t read_back_seq = 0;
  bool read_back_ok = false;

  std::mutex op_mu;     // one long operation at a time (mode, scene, plug, file)
  std::mutex write_mu;  // one answer mark at a time
  // Taken before the model mutex and before sub_mu, so neither of those may be held when calling
  // Publish or Snapshot.
  mutable std::mutex publish_mu;
  json published;  // the state last published, without the catalogue
  std::vector<double> published_catalogue;
  uint64_t version = 0;
  std::mutex sub_mu;
  std::map<int, std::function<void(const json&)>> subscribers;
  // Counts up and is not reset, so an old handle cannot remove a newer subscriber.
  int next_id = 1;
};

Room::Room(RoomOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Impl's destructor stops once more; by then the thread is joined and that step is skipped.
Room::~Room() { Stop(); }
void Room::Start() { impl_->StartAll(); }
void Room::Stop() { impl_->StopAll(); }

json Room::Snapshot() const {
  // Keeps a publication from running in between: the state is at least as new as the version given
  // with it. A value that moved since the last publication may already be in it and is announced
  // again later.
  std::lock_guard pl(impl_->publish_mu);
  json s = impl_->State();
  s["version"] = impl_->version;
  return s;
}

LinkPhase Room::Phase() const { return impl_->phase; }

RoomResult Room::Write(const std::string& name, const json& value) {
  return impl_->WriteNamed(name, value);
}
bool Room::Knows(const std::string& name) const {
  return FindName(name).kind != Named::kNone || FindParamByName(name) != nullptr;
}
RoomResult Room::LoadMode(int mode) { return impl_->Mode(mode, true); }
RoomResult Room::SaveMode(int mode) { return impl_->Mode(mode, false); }
RoomResult Room::RunScene(int scene) { return impl_->Scene(scene); }
RoomResult Room::SetPlug(int node, int value) { return impl_->Plug(node, value); }
RoomResult Room::ModeFile(std::vector<uint8_t>& file) const { return impl_->GetModeFile(file); }
RoomResult Room::PushModeFile(const std::vector<uint8_t>& file) { return impl_->PushFile(file); }

// A new subscriber gets later changes only and has to take a Snapshot for the state so far.
// Subscribing first and reading afterwards leaves no gap.
int Room::Subscribe(std::function<void(const json&)> callback) {
  std::lock_guard lk(impl_->sub_mu);
  const int id = impl_->next_id++;
  impl_->subscribers[id] = std::move(callback);
  return id;
}

void Room::Unsubscribe(int id) {
  // Waits for a publication that is calling the subscribers, so once this returns the callback's
  // captures may be destroyed. An unknown id is ignored.
  std::lock_guard lk(impl_->sub_mu);
  impl_->subscribers.erase(id);
}

uint16_t Room::SimulatorPort() const { return impl_->server ? impl_->server->Port() : uint16_t(0); }

}  // namespace rb482::service
