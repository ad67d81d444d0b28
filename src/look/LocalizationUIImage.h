#pragma once
// Puts the picture of the device language into the UI image on its own object when it starts:
// `SpriteRU` when the language is Russian and it is set, `SpriteEN` in every other case. Once.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"

namespace ts {

struct Sprite;

class LocalizationUIImage final : public Component {
public:
    std::shared_ptr<Sprite> SpriteEN;  // designer setting: English and every language but Russian
    std::shared_ptr<Sprite> SpriteRU;  // designer setting: Russian; may be left empty

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "LocalizationUIImage"; }

protected:
    void Start() override;
};

}  // namespace ts
