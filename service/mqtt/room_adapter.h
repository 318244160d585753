// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's view of rb482d's room: the room's JSON snapshot read as named values with
// their ranges, and its operations with their result codes.
#pragma once

#include "service/mqtt/room_port.h"
#include "service/room.h"

namespace rb482::mqtt {

// The snapshot of service::Room read as the bridge's (exposed for the tests).
RoomSnapshot ReadRoomSnapshot(const nlohmann::json& s);
WriteResult FromRoomResult(const service::RoomResult& r);

class RoomAdapter : public RoomPort {
 public:
  explicit RoomAdapter(service::Room& room) : room_(room) {}
  RoomSnapshot Snapshot() override { return ReadRoomSnapshot(room_.Snapshot()); }
  WriteResult Write(const std::string& name, const nlohmann::json& value) override;
  WriteResult LoadMode(int mode) override;
  WriteResult RunScene(int scene) override;
  WriteResult SetPlug(int node, int value) override;
  std::vector<uint8_t> ModeFile() override;
  int Subscribe(std::function<void()> changed) override;
  void Unsubscribe(int handle) override;

 private:
  service::Room& room_;
};

}  // namespace rb482::mqtt
