// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/room_ops.h"

#include <bit>
#include <cmath>
#include <mutex>

#include "core/link/senders.h"
#include "core/model/byte_order.h"

namespace rb482 {

namespace {

// Applies room-page edits to the model image and sends them to the device. A speaker position is
// turned into a role and then into the output that currently has that role, whose level entry and
// distance filter are updated together. Image changes are made under model_mutex, and the sends
// follow after it is released.
constexpr int kSpeakerRoles[kSpeakerCount] = {0, 5, 1, 6, 4, 7, 2, 3};
constexpr uint8_t kRoleParam = 16;
constexpr uint8_t kDistanceFilterParam = 29;
constexpr uint8_t kLocateModule = 4, kLocateParam = 60;
constexpr uint8_t kLevelBlockSize = 32;

uint32_t Word(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

int SpeakerRole(int speaker) {
  return speaker >= 0 && speaker < kSpeakerCount ? kSpeakerRoles[speaker] : -1;
}

int OutputForRole(const Device& dev, int role) {
  // SpeakerRole returns -1 for an unknown speaker, which ends here as no output.
  if (role < 0) return -1;
  std::lock_guard lock(const_cast<Device&>(dev).model_mutex);
  for (int n = 0; n < 8; ++n) {
    if (DecodedInt(dev.param, uint8_t(kModuleFirstOutput + n), kRoleParam) == role) return n;
  }
  return -1;
}

float DistanceLevel(float lx, float ly, float sx, float sy) {
  const float dx = lx - sx, dy = ly - sy;
  // The level is 0 dB at 1 m and at most +3 dB at no distance; listener (0, 0) and speaker (3, 4)
  // are 5 m apart and give -12 dB.
  return 3.0f - 3.0f * std::sqrt(dx * dx + dy * dy);
}

std::array<uint32_t, 6> DistanceFilterWords(float g) {
  const float w0 = std::pow(10.0f, g / 20.0f);
  const float w1 = std::pow(10.0f, (0.0022594517f * g * g + 0.799902f * g) / 20.0f);
  // For g = -12, w0 is about 0.251 and w1 about 0.344.
  return {Word(w0), Word(w1), 0x3F7EFF25u, 0xBFFF7EF1u, Word(w0), Word(w1)};
}

void SetOutputDistanceLevel(Device& dev, int n, float g) {
  if (n < 0 || n >= 8) return;
  {
    std::lock_guard lock(dev.model_mutex);
    StoreBeFloat(dev.param.image.data() + kDistanceLevelAddr + 4 * size_t(n), g);
  }
  // The whole block of eight 4-byte levels is sent, though just one entry changed; output 3's
  // entry starts 12 bytes in.
  WriteImageRange(dev, uint16_t(kDistanceLevelAddr), kLevelBlockSize);
  const auto words = DistanceFilterWords(g);
  StoreDspWords(dev, uint8_t(kModuleFirstOutput + n), kDistanceFilterParam, words);
}

bool SetSpeakerLevel(Device& dev, int speaker, float g) {
  const int n = OutputForRole(dev, SpeakerRole(speaker));
  if (n < 0) return false;
  SetOutputDistanceLevel(dev, n, g);
  return true;
}

void SendRoomBlock(Device& dev) {
  {
    std::lock_guard lock(dev.model_mutex);
    EncodeRoomBlock(dev.param.decoded.room, dev.param.image.data() + kRoomAddr);
  }
  WriteImageRange(dev, uint16_t(kRoomAddr), uint8_t(kRoomSize));
}

void SetLocate(Device& dev, int role) {
  const uint8_t b = uint8_t(role < 0 || role > kLocateNone ? kLocateNone : role);
  {
    std::lock_guard lock(dev.model_mutex);
    dev.param.image[kLocateAddr] = b;
  }
  WriteImageRange(dev, uint16_t(kLocateAddr), 1);
  // The role travels as a plain integer, not as float bits like the filter words.
  const std::array<uint32_t, 1> word{b};
  WriteDspWords(dev, kLocateModule, kLocateParam, word);
}

void ResetRoom(Device& dev) {
  for (int n = 0; n < 8; ++n) SetOutputDistanceLevel(dev, n, 0.0f);
  {
    std::lock_guard lock(dev.model_mutex);
    DecodeRoomBlock(kDefaultRoomBlock.data(), dev.param.decoded.room);
  }
  // SendRoomBlock encodes from the decoded room, so the defaults must be decoded into it first,
  // and the lock released, since it locks again.
  SendRoomBlock(dev);
}

}  // namespace rb482
