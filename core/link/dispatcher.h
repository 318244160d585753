// Every payload from the processor goes through DispatchPayload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/link/device.h"

namespace rb482 {

// buf: byte 0 channel byte (report id or 0x81), byte 1 command, arguments from byte 2; its
// size bounds every read. length: 61 on USB, the frame's length byte on the network; only
// 0x7F looks at it.
void DispatchPayload(Device& dev, std::span<const uint8_t> buf, size_t length);

}  // namespace rb482
