// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/zwave_module.h"

#include <algorithm>

#include "core/link/commands.h"
#include "core/link/device.h"
#include "core/link/recording_transport.h"

namespace rb482::sim {

namespace {

// Plays the Z-Wave controller at the far end of the tunnel. A host frame enters through
// HandleTunnel, which deals with the control bytes itself and passes a checked data frame to
// HandleData. Answers due at once are returned; callbacks and reports wait in due_ until the
// caller collects them with TakeDue, and NextDue says when that is worthwhile. Data frames to the
// host, prompt or late, go through Out, which keeps a copy for a resend, logs them and adds the
// tunnel header. Methods called from outside lock mu_; the private helpers expect it to be held
// already.
constexpr uint8_t kRequest = 0x00;
constexpr uint8_t kResponse = 0x01;
constexpr uint8_t kFnInitData = 0x02;
constexpr uint8_t kFnReport = 0x04;
constexpr uint8_t kFnSendData = 0x13;
constexpr uint8_t kFnSetDefault = 0x42;
constexpr uint8_t kFnAdd = 0x4A;
constexpr uint8_t kFnRemove = 0x4B;
constexpr uint8_t kModeAny = 0x01;
constexpr uint8_t kModeStop = 0x05;
constexpr uint8_t kBasic = 0x20;
constexpr uint8_t kBasicReport = 0x03;
constexpr int kController = 1;
constexpr int kMaxNode = 232;
// One bit for each possible node: 29 * 8 = 232 = kMaxNode.
constexpr size_t kBitmapBytes = 29;
constexpr int kKindInclusion = 1;
constexpr int kKindExclusion = 2;
// Infrared plug reports.
constexpr uint8_t kLearnReady = 2;
constexpr uint8_t kEmitDone = 6;
constexpr uint8_t kEmitFailed = 7;

// The length byte counts itself, type, function and data, but neither the start byte nor the
// checksum, so a frame takes len + 2 bytes; bytes after that are allowed. For 01 03 00 02 FE the
// sum runs FF, FC, FC, FE and matches the last byte.
bool Valid(std::span<const uint8_t> f) {
  if (f.size() < 5 || f[0] != kZWaveSof) return false;
  const size_t len = f[1];
  if (len < 3 || len + 2 > f.size()) return false;
  uint8_t sum = 0xFF;
  for (size_t i = 1; i <= len; ++i) sum ^= f[i];
  return sum == f[len + 1];
}

// Control bytes bypass Out, so a NAK from the host never repeats one and CorruptNextFrame waits
// for a data frame.
Payload Control(uint8_t b) { return Payload{+Cmd::kZWave, 0x01, b}; }

}  // namespace

// The length is data plus three, so with no data, type 00 and function 02 the result is 01 03 00
// 02 FE. It must fit one byte: data may hold at most 252 bytes.
Payload ZWaveFrame(uint8_t type, uint8_t function, std::span<const uint8_t> data) {
  // Reserved, then appended: g++ 12 at -O3 warns (wrongly) about inserting into a vector
  // built from a brace list.
  Payload f;
  f.reserve(data.size() + 5);
  for (uint8_t b : {kZWaveSof, uint8_t(data.size() + 3), type, function}) f.push_back(b);
  f.insert(f.end(), data.begin(), data.end());
  uint8_t sum = 0xFF;
  for (size_t i = 1; i < f.size(); ++i) sum ^= f[i];
  f.push_back(sum);
  return f;
}

// The controller is a node of its own network, so the node list is never empty.
ZWaveModule::ZWaveModule() : memory_(kPlugMemorySize, 0) {
  nodes_.push_back(Node{kController, true, 0, {}});
}

Payload ZWaveModule::Out(Payload frame) {
  // Stored before the checksum is spoiled, so that a NAK brings the good frame.
  last_sent_ = frame;
  if (corrupt_next_) {
    corrupt_next_ = false;
    frame.back() ^= 0x5A;
  }
  log_.push_back("M " + HexBytes(frame));
  Payload p;
  p.reserve(frame.size() + 2);
  p.push_back(+Cmd::kZWave);
  p.push_back(uint8_t(frame.size()));
  p.insert(p.end(), frame.begin(), frame.end());
  return p;
}

void ZWaveModule::Queue(SimClock::time_point at, Payload frame, int kind) {
  due_.push_back({at, std::move(frame), kind, 0, 0});
}

// The pointer leads into nodes_ and is good only until a node is added or erased.
ZWaveModule::Node* ZWaveModule::FindLocked(int id) {
  for (Node& n : nodes_)
    if (n.id == id) return &n;
  return nullptr;
}

// Gives the lowest unused id: with nodes 1, 2 and 4 it is 3. A full network gives 0, which TakeDue
// does not treat as a joining node.
int ZWaveModule::FreeIdLocked() const {
  for (int id = kController + 1; id <= kMaxNode; ++id) {
    if (std::none_of(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.id == id; }))
      return id;
  }
  return 0;
}

std::vector<Payload> ZWaveModule::HandleTunnel(std::span<const uint8_t> payload,
                                               SimClock::time_point now) {
  std::lock_guard lk(mu_);
  if (payload.size() < 3) return {};
  // The length byte cuts off the padding of a USB report, and the payload's real size limits a
  // length that claims too much.
  const size_t len = std::min<size_t>(payload[1], payload.size() - 2);
  const auto f = payload.subspan(2, len);
  host_frames_.push_back(HexBytes(f));
  // Logged before the fitted_ test, so the log shows what the host sent even when no module
  // answers.
  log_.push_back("H " + HexBytes(f));
  if (!fitted_ || f.empty()) return {};
  std::vector<Payload> out;
  if (f[0] == kZWaveAck || f[0] == kZWaveCan) return out;
  if (f[0] == kZWaveNak) {
    // The host did not take our last frame: the controller sends it again.
    ++naks_;
    if (!last_sent_.empty()) out.push_back(Out(last_sent_));
    return out;
  }
  // A bad frame changes nothing but the logs: it is refused before HandleData sees it.
  if (!Valid(f)) {
    log_.push_back("M 15");
    out.push_back(Control(kZWaveNak));
    return out;
  }
  log_.push_back("M 06");
  out.push_back(Control(kZWaveAck));
  // Trimmed to exactly one frame, since HandleData finds the end of the data by counting back from
  // the end of the span.
  HandleData(f.first(size_t(f[1]) + 2), now, out);
  return out;
}

void ZWaveModule::HandleData(std::span<const uint8_t> f, SimClock::time_point now,
                             std::vector<Payload>& out) {
  const uint8_t function = f[3];
  const auto d = f.subspan(4, f.size() - 5);
  auto at = [&](size_t i) -> uint8_t { return i < d.size() ? d[i] : 0; };
  const auto reply = now + timing_.reply;
  switch (function) {
    case kFnInitData: {
      std::vector<uint8_t> data{0x05, 0x08, uint8_t(kBitmapBytes)};
      data.resize(3 + kBitmapBytes, 0);
      // Node 10 is bit (10 - 1) % 8 = 1 of bitmap byte (10 - 1) / 8 = 1, so it sets 0x02 there.
      for (const Node& n : nodes_) data[3 + size_t(n.id - 1) / 8] |= uint8_t(1 << ((n.id - 1) % 8));
      data.push_back(0x05);  // chip type and version
      data.push_back(0x00);
      out.push_back(Out(ZWaveFrame(kResponse, function, data)));
      break;
    }
    case kFnSendData: {
      // node, length, command..., tx options, callback id. Shorter: an abort, nothing to send.
      const uint8_t node = at(0), len = at(1);
      // Two bytes stand before the command and two after it. With len 3 that makes 7 bytes: the
      // value is d[4] and the callback id d[6].
      if (d.size() < 4u + len || len < 3) break;
      const uint8_t value = d[2 + len - 1];
      const uint8_t callback = d[3 + len];
      const uint8_t ok[] = {0x01};
      out.push_back(Out(ZWaveFrame(kResponse, function, ok)));
      Node* n = FindLocked(node);
      const bool acked = n != nullptr && n->reachable && node != kController;
      const uint8_t cb[] = {callback, uint8_t(acked ? 0 : 1)};
      Queue(reply, ZWaveFrame(kRequest, function, cb));
      // A node that does not acknowledge keeps its old value and sends no reports; the host gets
      // only the callback with status 1.
      if (!acked) break;
      n->value = value;
      auto report = [&](SimClock::time_point when, uint8_t status) {
        const uint8_t r[] = {0x00, node, 0x03, kBasic, kBasicReport, status};
        Queue(when, ZWaveFrame(kRequest, kFnReport, r));
      };
      // The value carries the key number: 0x85 emits key 5 and 0xC5 learns key 5. 0xFF stays out
      // of the learning range and is simply stored as a value.
      if (value >= 0x80 && value < 0xC0) {
        const int key = value - 0x80;
        report(reply + timing_.report, n->learned[size_t(key)] ? kEmitDone : kEmitFailed);
      } else if (value >= 0xC0 && value < 0xFF) {
        const int key = value - 0xC0;
        report(reply + timing_.report, kLearnReady);
        // With the default timing, ready goes out 45 ms after the request and the result at 125
        // ms.
        report(reply + timing_.report + timing_.learn, learn_result_);
        if (learn_result_ == 3) n->learned[size_t(key)] = true;
      }
      break;
    }
    case kFnSetDefault: {
      nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                  [](const Node& n) { return n.id != kController; }),
                   nodes_.end());
      const uint8_t cb[] = {at(0)};
      Queue(reply, ZWaveFrame(kRequest, function, cb));
      break;
    }
    case kFnAdd:
    case kFnRemove: {
      const int kind = function == kFnAdd ? kKindInclusion : kKindExclusion;
      const uint8_t mode = at(0), callback = at(1);
      if (mode == kModeStop) {
        // Stop drops the queued statuses of its own kind, and with them the join or leave they
        // carry. Plain callbacks and the other operation stay queued.
        due_.erase(
            std::remove_if(due_.begin(), due_.end(), [&](const Due& e) { return e.kind == kind; }),
            due_.end());
        break;
      }
      if (mode != kModeAny) break;
      auto status = [&](SimClock::time_point when, uint8_t st, uint8_t node) {
        const uint8_t s[] = {callback, st, node, 0x00};
        Queue(when, ZWaveFrame(kRequest, function, s), kind);
      };
      const auto pressed = reply + timing_.press;
      // By default the statuses fall 5, 65 and 70 ms after the request: ready, plug found, done.
      status(reply, 1, 0);
      if (kind == kKindInclusion) {
        if (fail_inclusion_) {
          fail_inclusion_ = false;
          status(pressed, 7, 0);
          break;
        }
        const int id = FreeIdLocked();
        status(pressed, 2, 0);
        status(pressed + timing_.reply, 5, uint8_t(id));
        // Marks the entry that status() has just appended, so nothing may be queued between the
        // two lines.
        due_.back().joins = id;
      } else {
        if (fail_exclusion_) {
          fail_exclusion_ = false;
          status(pressed, 7, 0);
          break;
        }
        const int id = exclusion_target_;
        status(pressed, 2, 0);
        status(pressed + timing_.reply, 6, uint8_t(id));
        due_.back().leaves = id;
        // The target serves one exclusion; the next one reports node 0 unless it is set again.
        exclusion_target_ = 0;
      }
      break;
    }
    default:
      break;
  }
}

std::vector<Payload> ZWaveModule::HandleMemory(std::span<const uint8_t> p) {
  std::lock_guard lk(mu_);
  auto arg = [&](size_t i) -> uint8_t { return i < p.size() ? p[i] : 0; };
  const size_t addr = size_t(arg(1)) * 256 + arg(2);
  if (arg(0) == +Cmd::kWritePlugMem) {
    // The stated length is held to the data bytes that really came, and the copy below stops at
    // the end of the memory.
    const size_t len = std::min<size_t>(arg(3), p.size() > 4 ? p.size() - 4 : 0);
    if (addr < memory_.size()) {
      const size_t n = std::min(len, memory_.size() - addr);
      std::copy_n(p.begin() + 4, n, memory_.begin() + long(addr));
    }
    // The answer is the command byte alone, also when the address lay outside the memory and
    // nothing was stored.
    return {Payload{arg(0)}};
  }
  size_t len = arg(3);
  len = addr < memory_.size() ? std::min(len, memory_.size() - addr) : 0;
  Payload a{+Ans::kPlugMem, arg(1), arg(2), uint8_t(len)};
  a.insert(a.end(), memory_.begin() + long(addr), memory_.begin() + long(addr + len));
  return {a};
}

std::vector<Payload> ZWaveModule::TakeDue(SimClock::time_point now) {
  std::lock_guard lk(mu_);
  // A stable sort keeps frames with equal times in the order they were queued.
  std::stable_sort(due_.begin(), due_.end(),
                   [](const Due& a, const Due& b) { return a.at < b.at; });
  std::vector<Payload> out;
  auto it = due_.begin();
  for (; it != due_.end() && it->at <= now; ++it) {
    // A node joins or leaves when the controller says so, not when the operation starts:
    // an operation stopped before its end changes nothing.
    if (it->joins > kController && FindLocked(it->joins) == nullptr)
      nodes_.push_back(Node{it->joins, true, 0, {}});
    if (it->leaves > kController) {
      const int id = it->leaves;
      nodes_.erase(
          std::remove_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.id == id; }),
          nodes_.end());
    }
    // Wrapped only now, so last_sent_ and the log follow the order of sending, not of queueing.
    out.push_back(Out(std::move(it->frame)));
  }
  due_.erase(due_.begin(), it);
  return out;
}

std::optional<SimClock::time_point> ZWaveModule::NextDue() const {
  std::lock_guard lk(mu_);
  if (due_.empty()) return std::nullopt;
  SimClock::time_point t = due_.front().at;
  // Entries are appended in any time order and sorted only by TakeDue, so the front need not be
  // the earliest.
  for (const Due& d : due_) t = std::min(t, d.at);
  return t;
}

// Silences HandleTunnel only: plug memory still answers, and frames already queued still come out
// of TakeDue.
void ZWaveModule::SetFitted(bool fitted) {
  std::lock_guard lk(mu_);
  fitted_ = fitted;
}

void ZWaveModule::SetTiming(const ZWaveTiming& t) {
  std::lock_guard lk(mu_);
  timing_ = t;
}

// For a node already present only reachability changes; its value and learned keys stay. Ids
// outside 2 to 232 are ignored.
void ZWaveModule::AddNode(int id, bool reachable) {
  std::lock_guard lk(mu_);
  if (id <= kController || id > kMaxNode) return;
  if (Node* n = FindLocked(id)) {
    n->reachable = reachable;
    return;
  }
  nodes_.push_back(Node{id, reachable, 0, {}});
}

void ZWaveModule::RemoveNode(int id) {
  std::lock_guard lk(mu_);
  if (id == kController) return;
  nodes_.erase(
      std::remove_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.id == id; }),
      nodes_.end());
}

std::vector<int> ZWaveModule::Nodes() const {
  std::lock_guard lk(mu_);
  std::vector<int> out;
  for (const Node& n : nodes_) out.push_back(n.id);
  std::sort(out.begin(), out.end());
  return out;
}

void ZWaveModule::SetExclusionTarget(int id) {
  std::lock_guard lk(mu_);
  exclusion_target_ = id;
}

// A failed exclusion does not use up the exclusion target, which then serves the following one.
void ZWaveModule::FailNextExclusion() {
  std::lock_guard lk(mu_);
  fail_exclusion_ = true;
}

void ZWaveModule::FailNextInclusion() {
  std::lock_guard lk(mu_);
  fail_inclusion_ = true;
}

void ZWaveModule::SetLearnResult(uint8_t status) {
  std::lock_guard lk(mu_);
  learn_result_ = status;
}

void ZWaveModule::CorruptNextFrame() {
  std::lock_guard lk(mu_);
  corrupt_next_ = true;
}

// 0 can mean an unknown node as well as a value of 0.
uint8_t ZWaveModule::NodeValue(int id) const {
  std::lock_guard lk(mu_);
  for (const Node& n : nodes_)
    if (n.id == id) return n.value;
  return 0;
}

bool ZWaveModule::KeyLearned(int node, int key) const {
  std::lock_guard lk(mu_);
  if (key < 0 || key >= 64) return false;
  for (const Node& n : nodes_)
    if (n.id == node) return n.learned[size_t(key)];
  return false;
}

std::vector<uint8_t> ZWaveModule::Memory() const {
  std::lock_guard lk(mu_);
  return memory_;
}

void ZWaveModule::SetMemory(size_t offset, std::span<const uint8_t> bytes) {
  std::lock_guard lk(mu_);
  if (offset >= memory_.size()) return;
  std::copy_n(bytes.begin(), std::min(bytes.size(), memory_.size() - offset),
              memory_.begin() + long(offset));
}

std::vector<std::string> ZWaveModule::Log() const {
  std::lock_guard lk(mu_);
  return log_;
}

std::vector<std::string> ZWaveModule::HostFrames() const {
  std::lock_guard lk(mu_);
  return host_frames_;
}

int ZWaveModule::NaksReceived() const {
  std::lock_guard lk(mu_);
  return naks_;
}

// Leaves the NAK count and the frame kept for a resend as they are.
void ZWaveModule::ClearLog() {
  std::lock_guard lk(mu_);
  log_.clear();
  host_frames_.clear();
}

}  // namespace rb482::sim
