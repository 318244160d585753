/*
 * Gives a new device its default identity and a decoded default block.
 */
#include "link/device.h"

namespace rb482 {

Device::Device() : identity(DefaultIdentity()) {
  BuildDefaultBlock(param);
  DecodeDeviceBlock(param);
}

}  // namespace rb482
