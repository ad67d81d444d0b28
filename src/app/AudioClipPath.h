#pragma once
// Gives the AudioSource on its object the clip at an asset path ("Audio/music") when it wakes, for
// scene files, whose loader does not read clips yet. Put it before the AudioSource on the object, so
// that a source that plays on awake already has its clip. A missing clip leaves the source silent.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

class AudioClipPath final : public Component {
public:
    std::string path;  // asset path without extension; empty: leaves the source's clip alone

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "AudioClipPath"; }

protected:
    void Awake() override;
};

}  // namespace ts
