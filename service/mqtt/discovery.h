// SPDX-License-Identifier: GPL-3.0-or-later
// Home Assistant MQTT discovery: one device per room, with an entity for each volume, mute,
// the mode, every scene, every plug and the input format.
#pragma once

#include <map>
#include <string>

#include "service/mqtt/room_port.h"

namespace rb482::mqtt {

inline constexpr const char* kDiscoveryPrefix = "homeassistant";

// "rb482_ROOM": the device's identifier and the node id of its discovery topics.
std::string DiscoveryNodeId(const std::string& room);

// Every discovery config for the room's snapshot: topic ("homeassistant/number/rb482_ROOM/
// mic/config") to its JSON payload. Unique ids are made of the room name and the entity's
// name (a plug's of its node id), so they stay the same across restarts.
std::map<std::string, std::string> DiscoveryConfigs(const std::string& prefix,
                                                    const std::string& room,
                                                    const RoomSnapshot& snapshot);

// True for a topic of this room's discovery configs ("PREFIX/+/rb482_ROOM/+/config").
bool IsOwnDiscoveryTopic(const std::string& prefix, const std::string& room,
                         const std::string& topic);

}  // namespace rb482::mqtt
