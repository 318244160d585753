// SPDX-License-Identifier: GPL-3.0-or-later
// The room: one processor held by the service, its state as named values, and the
// operations staff use. Everything that talks to rb482d's processor (the HTTP API, the
// WebSocket, the MQTT bridge) goes through this class; none of them touches the Device.
//
// Usage:
//   rb482::service::Room room(options);
//   room.Start();                                   // connects, reads, polls, reconnects
//   nlohmann::json s = room.Snapshot();             // {"link":"connected","model":...,
//                                                   //  "values":{"volume/music":40,...}}
//   int id = room.Subscribe([](const nlohmann::json& change) { ... });
//   RoomResult r = room.Write("volume/music", 55);  // returns after the processor answered
//   if (r.status == RoomStatus::kOk) use(r.value);  // the value the processor now holds
//   room.Unsubscribe(id);
//   room.Stop();
//
// A change is a JSON object shaped like the snapshot holding only what differs from the
// state last published ({"values":{"volume/music":55}}, {"link":"reconnecting"},
// {"meters":[...]}); it is published after a write from any client, a status poll that
// found something new (the processor's own changes: its pitch, its mode), a full read (a
// mode load, a reconnection). Callbacks run on the room's threads, must return quickly and
// must not call Subscribe or Unsubscribe; they may call Snapshot and queue a Write
// elsewhere.
//
// Named values (the keys of "values"): "volume/mic", "volume/effect", "volume/reverb",
// "volume/echo", "volume/music" (0..99, the microphone and music volumes limited to the
// maxima of the settings record), "mute/<channel>" (true / false), "pitch" (-5..5),
// "gate" (0..100), "source" ("HDMI1".. as offered by the model).
//
// The snapshot's "params" holds every value of the parameter catalogue by its English
// name ("Music Vol", "CH 1 delay"); Write takes those names (English or Chinese) too, with
// a number, true / false for a switch, or a text the catalogue reads ("on", a choice).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rb482::service {

// Result codes, numbered like the HTTP statuses the API answers with.
enum class RoomStatus : int {
  kOk = 200,
  kBadValue = 400,     // nothing was sent; `message` says why
  kNotFound = 404,     // no such name, mode, scene or plug
  kRefused = 409,      // the processor answered with an error
  kNoProcessor = 503,  // no processor connected (or its full read has not finished)
  kNoAnswer = 504,     // the processor did not answer in time
};

struct [[nodiscard]] RoomResult {
  RoomStatus status = RoomStatus::kOk;
  nlohmann::json value;  // kOk: what the processor holds now (a write's value, a diff ...)
  std::string message;   // English, for the log and the API's error body
  bool Ok() const { return status == RoomStatus::kOk; }
};

// Where the processor is.
enum class LinkPhase { kConnecting, kConnected, kReconnecting, kLost };
const char* LinkPhaseName(LinkPhase p);  // "connecting", "connected", "reconnecting", "lost"

struct RoomOptions {
  enum class Target { kSimulate, kHost, kUsb } target = Target::kSimulate;
  std::string host = "127.0.0.1";
  int port = 30303;
  std::chrono::milliseconds status_poll{500};  // as the editor polls
  std::chrono::milliseconds first_retry{250};  // growing pause between connection attempts
  std::chrono::milliseconds max_retry{30000};
  int attempts_before_lost = 5;  // failed attempts in a row after which the state is "lost"
  bool read_plugs = true;        // read the plug controller after each full read
  // Logs one line per event (the daemon prints it to standard error).
  std::function<void(const std::string&)> log;
};

class Room {
 public:
  explicit Room(RoomOptions options);
  ~Room();  // stops
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  void Start();
  void Stop();

  // The whole state: link, model, command_set, mcu, dsp, mode ("M1".."M4"), input,
  // meters (six numbers), values (see above), plugs ([{node, name, type, value}]),
  // scenes ([{scene: 1..6, name}]), values_known (false until the first full read: the
  // values are then defaults, not the processor's), and "version": a counter raised by each
  // published change.
  nlohmann::json Snapshot() const;
  LinkPhase Phase() const;

  // One named write: checked (type, range, limits; 400 with nothing sent), sent, and
  // answered after the processor acknowledged. Writes to the same name are coalesced in the
  // link's write queue: the last value always reaches the processor.
  RoomResult Write(const std::string& name, const nlohmann::json& value);
  // Whether Write takes this name (one of the names above or of the catalogue).
  bool Knows(const std::string& name) const;
  // M1..M4 as 1..4. Load answers after the full read that follows it.
  RoomResult LoadMode(int mode);
  RoomResult SaveMode(int mode);
  // Scenes 1..6; runs every step and reports {sent, done, timed_out, skipped}.
  RoomResult RunScene(int scene);
  // A plug's value: 0 off, 1..98 level, 99 or 255 on, 128+k emit key k.
  RoomResult SetPlug(int node, int value);
  // The current settings as a mode file (503 without a processor).
  RoomResult ModeFile(std::vector<uint8_t>& file) const;
  // Makes the processor hold the file's settings, sending only the records that differ;
  // value: {differs: what the processor holds unlike the file after the read-back, in the
  // editor's words ([] when it holds the file exactly), changed: how many values differed
  // before, records_sent}.
  RoomResult PushModeFile(const std::vector<uint8_t>& file);

  // Called with each published change; returns an id for Unsubscribe.
  int Subscribe(std::function<void(const nlohmann::json& change)> callback);
  void Unsubscribe(int id);

  // The port of the built-in simulated processor (--simulate), 0 otherwise; for tests.
  uint16_t SimulatorPort() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rb482::service
