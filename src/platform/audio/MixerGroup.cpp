/*
 * Limits a group's volume and notifies the device only when the stored value really changes.
 */
#include "platform/audio/MixerGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace ts {

void MixerGroup::SetVolume(float value) {
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (value == volume) return;
    volume = value;
    device->GroupVolumeChanged(*this);
}

}  // namespace ts
