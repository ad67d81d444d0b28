#pragma once
// Plays the AudioSource on its object each time the Button on its object is clicked: the click of a
// plain button, put together in a scene file from the two engine parts. It has no settings; the sound is
// the source's (its clip, volume, mixer group), and it stays quiet while it is disabled.
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class ClickSound final : public Component {
public:
    std::string_view KindName() const override { return "ClickSound"; }

protected:
    void Awake() override;
};

}  // namespace ts
