// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated processor's Z-Wave controller module and plug memory. It speaks the Serial
// API frames the program tunnels (node list, set value with callbacks, controller reset,
// inclusion and exclusion with their status sequences, stop and abort), acknowledges every
// good frame, answers a bad one with NAK, sends a frame again when the host answers NAK,
// and plays the plugs: switch and lamp plugs take values, infrared plugs learn and emit keys
// and report the learning statuses. Frames travel as the USB form of the tunnel, 0x12,
// length, frame; the TCP front end turns them into channel-0x80 frames.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rb482::sim {

using Payload = std::vector<uint8_t>;
using SimClock = std::chrono::steady_clock;

struct ZWaveTiming {
  std::chrono::milliseconds reply{5};    // a callback after its request
  std::chrono::milliseconds press{60};   // the user presses a plug's button
  std::chrono::milliseconds report{40};  // an infrared plug reports after its callback
  std::chrono::milliseconds learn{80};   // the user presses the remote's key
};

class ZWaveModule {
 public:
  ZWaveModule();

  // 0x12, length, frame (zeros may follow, as in a USB report). Returns what the module
  // says at once, each as 0x12, length, frame; later frames are queued.
  std::vector<Payload> HandleTunnel(std::span<const uint8_t> payload, SimClock::time_point now);
  // 0x13 offset high, offset low, length, data / 0x14 offset high, offset low, length.
  std::vector<Payload> HandleMemory(std::span<const uint8_t> payload);
  // Frames whose time has come, in due order.
  std::vector<Payload> TakeDue(SimClock::time_point now);
  std::optional<SimClock::time_point> NextDue() const;

  // The scene of a test or a demonstration.
  void SetFitted(bool fitted);  // without a module the tunnel stays silent
  void SetTiming(const ZWaveTiming& t);
  // A plug in the controller's network; unreachable ones never acknowledge (status 1).
  void AddNode(int id, bool reachable = true);
  void RemoveNode(int id);
  std::vector<int> Nodes() const;
  // The node whose button the user presses during an exclusion: 0 (default) is a plug of no
  // network, which the controller reports as node 0.
  void SetExclusionTarget(int id);
  void FailNextExclusion();             // status 7 instead of 6
  void FailNextInclusion();             // status 7 instead of 2 and 5
  void SetLearnResult(uint8_t status);  // 3 (learned) by default; 4 or 5 fail
  void CorruptNextFrame();              // the next frame to the host has a wrong checksum
  uint8_t NodeValue(int id) const;
  bool KeyLearned(int node, int key) const;

  std::vector<uint8_t> Memory() const;
  void SetMemory(size_t offset, std::span<const uint8_t> bytes);

  // Both directions in order: "H 01 03 00 02 FE" from the host, "M 06" from the module.
  std::vector<std::string> Log() const;
  // Frames from the host (control bytes included), as hex.
  std::vector<std::string> HostFrames() const;
  int NaksReceived() const;
  void ClearLog();

 private:
  struct Node {
    int id = 0;
    bool reachable = true;
    uint8_t value = 0;
    std::bitset<64> learned;
  };
  struct Due {
    SimClock::time_point at;
    Payload frame;   // a bare frame
    int kind = 0;    // 0 plain, 1 inclusion, 2 exclusion (stop cancels them)
    int joins = 0;   // the node that joins the network when this frame goes out
    int leaves = 0;  // the node that leaves it
  };

  Payload Out(Payload frame);  // frame -> 0x12, length, frame (corrupting when asked)
  void Queue(SimClock::time_point at, Payload frame, int kind = 0);
  void HandleData(std::span<const uint8_t> f, SimClock::time_point now, std::vector<Payload>& out);
  Node* FindLocked(int id);
  int FreeIdLocked() const;

  mutable std::mutex mu_;
  bool fitted_ = true;
  ZWaveTiming timing_;
  std::vector<Node> nodes_;
  int exclusion_target_ = 0;
  bool fail_exclusion_ = false;
  bool fail_inclusion_ = false;
  uint8_t learn_result_ = 3;
  bool corrupt_next_ = false;
  Payload last_sent_;  // the last data frame, for a NAK
  std::vector<Due> due_;
  std::vector<uint8_t> memory_;
  std::vector<std::string> log_;
  std::vector<std::string> host_frames_;
  int naks_ = 0;
};

// The Serial API frame 0x01, length, type, function, data, checksum.
Payload ZWaveFrame(uint8_t type, uint8_t function, std::span<const uint8_t> data);

}  // namespace rb482::sim
