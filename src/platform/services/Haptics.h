#pragma once
// The device's vibration motor: a short buzz the player feels, where the device has one. Fire and
// forget; a device without one (a desktop) ignores it.
namespace ts {

class Haptics {
public:
    virtual ~Haptics() = default;
    // A buzz of about `milliseconds` (the device may round or cap it).
    virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace ts
