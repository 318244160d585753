#include "core/link/device.h"

namespace rb482 {

Device::Device() : identity(DefaultIdentity()) {
  BuildDefaultBlock(param);
  DecodeDeviceBlock(param);
  // Until a settings record arrives, both volume maxima are 99.
  settings.received[kSettingsMicMax] = 99;
  settings.received[kSettingsMusicMax] = 99;
}

}  // namespace rb482
