// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/identity.h"

#include <algorithm>
#include <cstring>

#include "core/model/byte_order.h"

namespace rb482 {

namespace {

// A text field of the record: up to `size` bytes, ending at the first zero byte.
std::string ReadText(const std::array<uint8_t, kIdentitySize>& bytes, size_t offset, size_t size) {
  const uint8_t* begin = bytes.data() + offset;
  // If the field holds no zero byte, find returns begin + size, so a completely filled field gives
  // all its bytes and the read never runs into the next field.
  const uint8_t* end = std::find(begin, begin + size, uint8_t{0});
  return std::string(begin, end);
}

// Clears the field, then copies at most size - 1 characters so a zero always ends it.
void WriteText(std::array<uint8_t, kIdentitySize>& bytes, size_t offset, size_t size,
               const std::string& s) {
  // Clearing the whole field first keeps the tail of a longer earlier text out of the record.
  std::memset(bytes.data() + offset, 0, size);
  // strlen stops at a zero inside s, so anything after it is dropped. With size 11, "2016-10-03"
  // has 10 characters and just fits, leaving the last byte as its terminator.
  const size_t n = std::min(size - 1, std::strlen(s.c_str()));
  std::memcpy(bytes.data() + offset, s.data(), n);
}

}  // namespace

int32_t Identity::CommandSetVersion() const {
  return LoadLe32(bytes.data() + kIdentityVersionOffset);
}

void Identity::SetCommandSetVersion(int32_t v) {
  StoreLe32(bytes.data() + kIdentityVersionOffset, v);
}

std::string Identity::ModelName() const {
  return ReadText(bytes, kIdentityModelOffset, kIdentityModelSize);
}

std::string Identity::McuVersion() const {
  return ReadText(bytes, kIdentityMcuOffset, kIdentityVersionTextSize);
}

std::string Identity::DspVersion() const {
  return ReadText(bytes, kIdentityDspOffset, kIdentityVersionTextSize);
}

void Identity::SetModelName(const std::string& s) {
  WriteText(bytes, kIdentityModelOffset, kIdentityModelSize, s);
}

void Identity::SetMcuVersion(const std::string& s) {
  WriteText(bytes, kIdentityMcuOffset, kIdentityVersionTextSize, s);
}

void Identity::SetDspVersion(const std::string& s) {
  WriteText(bytes, kIdentityDspOffset, kIdentityVersionTextSize, s);
}

Identity DefaultIdentity() {
  Identity id;
  // 17 differs from kAcceptedCommandSet, so FormatDeviceInfo shows command version 00 for this
  // record. The extra bytes stay zero, so the model is not taken as self-describing.
  id.SetCommandSetVersion(17);
  id.SetModelName("Unknown");
  id.SetMcuVersion("2016-10-03");
  id.SetDspVersion("2016-11-30");
  return id;
}

}  // namespace rb482
